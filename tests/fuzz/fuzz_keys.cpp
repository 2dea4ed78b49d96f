// Key streams from power-on: presses and releases over the keys and off them, waits, raw key codes
// (also codes no screen knows), on a random settings file and one of several channel plans. The
// instrument is driven only through the host, as the headless runner drives it, so every screen
// reachable by keys is reached here without naming it. After every event, and after every frame
// presented in between (the ticks of a wait), the whole device state is checked; a pixel drawn
// outside the LCD stops the run in the primitive that drew it.
//
// Input layout:
//   byte 0       channel plan variant (modulo the number of variants)
//   byte 1       n: 0..200 a settings file of the next n bytes; above 200 no settings file
//   n bytes      the settings file
//   then events, one opcode byte each (high 3 bits the kind, low 5 bits its argument):
//     0 press key a % 11        1 release key a % 11       2 tap key a % 11 (press and release)
//     3 release off every key (a even) or press off every key (a odd)
//     4 wait ((a << 8) | next byte) % 3001 ms               5 wait 10 a ms
//     6 press (a odd: and release) the raw key code of the next byte, delivered as a key index
//     7 mouse down (a even) or up (a odd) at window pixel (2 next byte, 4 byte after)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "checking_host.h"
#include "core/device_state.h"
#include "core/keys.h"
#include "core/power.h"
#include "fuzz_support.h"
#include "host/common/composed_host.h"
#include "invariants.h"
#include "storage/settings.h"

namespace {

// Waits of one input add up to at most this much virtual time: a long stream must not turn into
// minutes of refresh ticks.
constexpr int64_t kMaxVirtualMs = 30000;

std::vector<PlanRecord> sequentialPlan(int n, int32_t firstKHz, int32_t stepKHz) {
    std::vector<PlanRecord> r;
    for (int i = 0; i < n; ++i) {
        PlanRecord p{
            {char('A' + i % 26), char('0' + i / 26 % 10), char('0' + i % 10)}, firstKHz + stepKHz * i, uint8_t(i)};
        r.push_back(p);
    }
    return r;
}

// Data folders that differ only in their channel plans; each gets its settings file per input.
std::vector<std::string> makePlanVariants() {
    const std::string src = sourceDataDir() + "/serv/";
    std::vector<std::vector<uint8_t>> plans;
    plans.push_back({});  // the committed plans, copied below
    plans.push_back({});  // no plan files at all
    plans.push_back(planFile(0, {}));
    plans.push_back(planFile(1, {{{'2', 0, 0}, 55250, 0}}));
    // More channels than the tables hold, carriers falling and reaching the ends of i32.
    std::vector<PlanRecord> many = sequentialPlan(200, 900000, -4500);
    many[3].carrierKHz = INT32_MAX;
    many[4].carrierKHz = INT32_MIN;
    many[5].carrierKHz = -40000000;
    plans.push_back(planFile(200, many));
    plans.push_back(planFile(100, sequentialPlan(10, 50000, 8000)));  // ends inside its records
    plans.push_back(planFile(-1, sequentialPlan(3, 50000, 8000)));
    plans.push_back(planFile(2, {{{'X', 'Y', 'Z'}, 100000, 0}, {{'Q', 0, 'Q'}, 100000, 0}}));  // no frequency span
    plans.push_back(planFile(INT32_MAX, sequentialPlan(5, 50000, 8000)));
    plans.push_back(planFile(150, sequentialPlan(150, 45000, 6000)));

    std::vector<std::string> dirs;
    for (size_t v = 0; v < plans.size(); ++v) {
        const std::string dir = makeTempDir("keys");
        std::filesystem::create_directory(dir + "/serv");
        for (const char* name : {"NTSC", "PAL_BG", "PAL_DK"}) {
            if (v == 0)
                writeFile(dir + "/serv/" + name, readFile(src + name));
            else if (v != 1)
                writeFile(dir + "/serv/" + name, plans[v]);
        }
        dirs.push_back(dir);
    }
    return dirs;
}

struct Session {
    std::vector<std::string> dataDirs = makePlanVariants();
    CheckingHost host{sourceDataDir() + "/bmp/"};
};

Session& session() {
    static Session s;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Session& s = session();
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };

    const std::string& dir = s.dataDirs[next() % s.dataDirs.size()];
    const std::string settingsPath = dir + "/serv/settings";
    const uint8_t n = next();
    std::filesystem::remove(dir + "/serv/settings.new");
    if (n <= kSettingsFileSize) {
        const size_t len = std::min<size_t>(n, size - at);
        writeFile(settingsPath, data + at, len);
        at += len;
    } else {
        std::filesystem::remove(settingsPath);
    }
    setDataDir(dir.c_str());

    resetInstrument();
    SimHost& host = s.host;
    s.host.startOver();
    // Power-on: the power key held for a second.
    host.pressKey(KeyPower);
    host.advanceTo(host.now() + 1000);
    host.releaseKey(KeyPower);
    need(dev.poweredOn == 1, "held power key powers on");
    checkDeviceState();

    int64_t waited = 0;
    auto wait = [&](int64_t ms) {
        ms = std::min(ms, kMaxVirtualMs - waited);
        waited += ms;
        host.advanceTo(host.now() + ms);
    };
    while (at < size) {
        const uint8_t op = next();
        const int a = op & 31;
        switch (op >> 5) {
        case 0: host.pressKey(a % kKeyCount); break;
        case 1: host.releaseKey(a % kKeyCount); break;
        case 2:
            host.pressKey(a % kKeyCount);
            host.releaseKey(a % kKeyCount);
            break;
        case 3:
            if (a & 1)
                host.pressKey(-1);
            else
                host.releaseKey(-1);
            break;
        case 4: wait(((a << 8) | next()) % 3001); break;
        case 5: wait(10 * a); break;
        case 6: {
            const int code = next();
            host.pressKey(code);
            if (a & 1) host.releaseKey(code);
            break;
        }
        default: {
            const int x = 2 * next(), y = 4 * next();
            if (a & 1)
                host.mouseUp(x, y);
            else
                host.mouseDown(x, y);
            break;
        }
        }
        checkDeviceState();
        s.host.picture().canvas();  // the window picture catches up with the frame
    }
    return 0;
}
