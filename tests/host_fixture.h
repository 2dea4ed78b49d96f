// A fresh instrument behind the headless host, over a temporary copy of the shipped data.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "core/device_state.h"
#include "core/keys.h"
#include "core/power.h"
#include "host/common/script.h"
#include "host/common/sim_host.h"
#include "lcd/framebuffer.h"
#include "storage/settings.h"

class HostTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        resetInstrument();
        // Saves into serv/settings and power-ons from it, whatever an earlier test's run set.
        setSettingsSavesToFile(true);
        startSettingsFrom(nullptr, "");
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path() / ("tavrix-host-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::copy(DATA_DIR, dir / "data", std::filesystem::copy_options::recursive);
        setDataDir((dir / "data").c_str());
    }
    void TearDown() override {
        setDataDir(".");
        std::filesystem::remove_all(dir);
    }
    // Runs script text on `host`; returns the exit status, error text in `err`.
    static int run(SimHost& host, const std::string& text, std::string* err = nullptr) {
        std::istringstream in(text);
        std::ostringstream e;
        const int status = runScript(in, host, e);
        if (err) *err = e.str();
        return status;
    }
};
