// A wait passes over the timer expiries that would change nothing in one step: the frames shown,
// their times and the whole state are those of stepping the clock a millisecond at a time, and
// every timer stays on its grid of deadlines however long the wait.
#include <cstring>
#include <vector>

#include "host_fixture.h"

namespace {

#define ON "hold power 1000\n"
#define RTN ON "tap down\ntap down\ntap enter\ntap enter\n"
#define FWD ON "tap down\ntap down\ntap enter\ntap left\ntap enter\n"
#define CPD_PASSIVE ON "tap enter\ntap enter\nwait 500\n"

// Every frame presented, with its time and (for the LCD) a hash of its pixels.
struct FrameLog : FrameObserver {
    struct Frame {
        bool lcd;
        int64_t tMs;
        uint64_t hash;
        bool operator==(const Frame&) const = default;
    };
    std::vector<Frame> frames;
    void framePresented(bool lcd, int64_t tMs) override {
        uint64_t h = 1469598103934665603u;
        if (lcd)
            for (uint32_t p : dev.LcdFrame) h = (h ^ p) * 1099511628211u;
        frames.push_back({lcd, tMs, h});
    }
};

struct Outcome {
    std::vector<FrameLog::Frame> frames;
    std::vector<uint8_t> state;
    int64_t now, nextDue, nextEffective;
};

class LongWait : public HostTest {
protected:
    // `before`, a wait of `ms` (at once, or a millisecond at a time), then `after`.
    Outcome runWith(const char* before, int64_t ms, const char* after, bool stepped) {
        resetInstrument();
        SimHost host;
        FrameLog log;
        host.setFrameObserver(&log);
        EXPECT_EQ(run(host, before), 0);
        const int64_t end = host.now() + ms;
        if (stepped)
            for (int64_t t = host.now() + 1; t <= end; ++t) host.advanceTo(t);
        else
            host.advanceTo(end);
        if (*after) {
            EXPECT_EQ(run(host, after), 0);
        }
        Outcome o{log.frames, {}, host.now(), host.nextDeadline(), host.nextEffectiveDeadline()};
        const auto* bytes = reinterpret_cast<const uint8_t*>(&dev);
        o.state.assign(bytes, bytes + sizeof dev);
        host.setFrameObserver(nullptr);
        return o;
    }
};

TEST_F(LongWait, OneStepGivesTheFramesAndStateOfSteppingEachMillisecond) {
    struct Case {
        const char* name;
        const char* before;
        int64_t ms;
        const char* after;  // where an idle timer's phase shows
    };
    const Case cases[] = {
        {"Modes list, then the return analyzer", ON, 25037, "tap down\ntap down\ntap enter\ntap enter\nwait 1234\n"},
        {"Modes list, then the forward analyzer", ON, 25037,
         "tap down\ntap down\ntap enter\ntap left\ntap enter\nwait 4321\n"},
        {"return analyzer", RTN, 3037, ""},
        {"return analyzer held, then run", RTN "tap f1\n", 10037, "tap f1\nwait 777\n"},
        {"channel levels", FWD, 6037, ""},
        {"slow refresh", FWD "tap f2\ntap up\ntap enter\n", 9037, ""},
        {"power-on during the wait", "press power\n", 5037, "release power\n" RTN "wait 555\n"},
        {"a key held on the Modes list", ON "press down\n", 3037, "release down\n"},
        {"shut-down dialog over the return analyzer", RTN "press power\n", 2537, "release power\n"},
        {"passive radar holding itself after seven sweeps",
         CPD_PASSIVE "tap f4\ntap up\ntap enter\ntap up\ntap enter\n", 20037, "tap f1\nwait 2100\n"},
    };
    for (const Case& c : cases) {
        const Outcome once = runWith(c.before, c.ms, c.after, false);
        const Outcome stepped = runWith(c.before, c.ms, c.after, true);
        EXPECT_EQ(once.frames, stepped.frames)
            << c.name << ": " << once.frames.size() << " frames, stepped " << stepped.frames.size();
        EXPECT_TRUE(once.state == stepped.state) << c.name;
        EXPECT_EQ(once.now, stepped.now) << c.name;
        EXPECT_EQ(once.nextDue, stepped.nextDue) << c.name;
        EXPECT_EQ(once.nextEffective, stepped.nextEffective) << c.name;
    }
}

// A day on the Modes list presents nothing, and the ticks are still on the grid of power-on: the
// first return spectrum comes on the next 100 ms, the first channel levels on the next 500 ms.
TEST_F(LongWait, ADayOnAnIdleScreenKeepsTheTicksOnTheirGrid) {
    SimHost host;
    ASSERT_EQ(run(host, "hold enter 86400000\nwait 86400000\n" ON), 0) << "the longest wait and hold";
    ASSERT_EQ(host.now(), 2 * 86400000LL + 1000);
    const int64_t on = host.now();
    const uint64_t shown = host.presentCount();
    ASSERT_EQ(run(host, "wait 86399950\n"), 0);
    EXPECT_EQ(host.presentCount(), shown);
    ASSERT_EQ(run(host, "tap down\ntap down\ntap enter\ntap enter\nwait 49\n"), 0);
    const uint64_t entered = host.presentCount();
    ASSERT_EQ(run(host, "wait 1\n"), 0);
    EXPECT_EQ(host.presentCount(), entered + 1) << "a spectrum tick at " << host.now() - on << " ms after power-on";
    ASSERT_EQ(run(host, "tap exit\ntap exit\nwait 86399999\ntap enter\ntap left\ntap enter\n"), 0);
    ASSERT_EQ(dev.saView, 1) << "the channel levels";
    ASSERT_EQ((host.now() - on) % 500, 499);
    const uint64_t levels = host.presentCount();
    ASSERT_EQ(run(host, "wait 1\n"), 0);
    EXPECT_EQ(host.presentCount(), levels + 1) << "a measurement tick on the 500 ms grid";
}

#undef ON
#undef RTN
#undef FWD
#undef CPD_PASSIVE

}  // namespace
