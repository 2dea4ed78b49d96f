// runWindow as main calls it, on SDL's dummy driver, with the display's usable area handed in. A
// quit is queued before it starts (SDL counts initialisations, so the queue survives runWindow's
// own SDL_Init): a window that opens closes at its first event.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/common/options.h"
#include "host/window/window.h"
#include "host_fixture.h"

class RunWindowTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        const char* v = std::getenv("SDL_VIDEODRIVER");
        savedDriver = v ? v : "";
        setenv("SDL_VIDEODRIVER", "dummy", 1);  // runWindow's own SDL_Init, after SDL_Quit cleared every hint
    }
    void TearDown() override {
        SDL_Quit();
        if (savedDriver.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
        HostTest::TearDown();
    }
    // Runs the window with `opt` on a display whose usable area is areaW x areaH; returns the
    // status, with standard error in err and the number of windows shown in shown.
    int runOnce(const Options& opt, int areaW, int areaH, std::string& err, int& shown) {
        EXPECT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();  // runWindow ends with SDL_Quit
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        EXPECT_EQ(SDL_PushEvent(&quit), 1);
        shown = 0;
        SDL_AddEventWatch(windowsShown, &shown);
        testing::internal::CaptureStderr();
        const int status = runWindow(opt, [&](int& w, int& h) {
            w = areaW;
            h = areaH;
            return true;
        });
        err = testing::internal::GetCapturedStderr();
        SDL_DelEventWatch(windowsShown, &shown);
        return status;
    }

private:
    static int windowsShown(void* count, SDL_Event* e) {
        if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_SHOWN) ++*static_cast<int*>(count);
        return 1;
    }
    std::string savedDriver;
};
