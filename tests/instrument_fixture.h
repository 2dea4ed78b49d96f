// An instrument at program start over a temporary data folder holding a copy of the shipped
// settings and channel plans.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/device_state.h"
#include "core/dispatch.h"
#include "core/power.h"
#include "fake_host.h"
#include "storage/settings.h"

class InstrumentTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    FakeHost fake;

    void SetUp() override {
        resetInstrument();
        dir =
            std::filesystem::temp_directory_path() / ("tavrix-test-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "serv");
        std::filesystem::copy(std::filesystem::path(DATA_DIR) / "serv", dir / "serv",
                              std::filesystem::copy_options::recursive);
        setDataDir(dir.c_str());
    }
    void TearDown() override {
        setDataDir(".");
        std::filesystem::remove_all(dir);
    }
    // Holds power for a second from off: the power-on sequence runs.
    void powerOn() {
        onKeyPress(KeyPower);
        onTimer(longPressTimer);
        onKeyRelease(KeyPower);
    }
    // Press and release of a key while on.
    void tap(int key) {
        onKeyPress(key);
        onKeyRelease(key);
    }
    std::vector<uint32_t> frame() const { return {dev.LcdFrame, dev.LcdFrame + kLcdPixels}; }
    std::filesystem::path settingsFile() const { return dir / "serv" / "settings"; }
};
