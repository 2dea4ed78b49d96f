// timerHasEffect says exactly when a refresh tick changes something: on every screen, held or
// running, and with the instrument off, a tick presents a frame if and only if it says so.
#include <gtest/gtest.h>

#include <string>

#include "core/power.h"
#include "host_fixture.h"
#include "screen_cases.h"

namespace {

class TimerEffect : public HostTest {
protected:
    // Each refresh tick delivered once, directly, against the prediction made just before it.
    void expectPredictionsHold(SimHost& host, const std::string& where) {
        for (int id : {measureTickFast, measureTickSlow, spectrumTick}) {
            const bool predicted = timerHasEffect(id);
            const uint64_t before = host.presentCount();
            onTimer(id);
            EXPECT_EQ(host.presentCount() != before, predicted) << where << ", timer " << id;
        }
    }
};

TEST_F(TimerEffect, EveryTickDoesWhatItsPredictionSays) {
    {
        SimHost off;
        expectPredictionsHold(off, "instrument off");
    }
    for (const ScreenCase& c : kScreenCases) {
        for (const char* extra : {"", "tap f1\n"}) {  // F1 holds the measurement on a chart
            resetInstrument();
            SimHost host;
            ASSERT_EQ(run(host, std::string(c.script) + extra), 0) << c.name;
            expectPredictionsHold(host, std::string(c.name) + (*extra ? " after F1" : ""));
        }
    }
}

// Refresh ticks with no effect never set the time of the next wake-up; the long press does.
TEST_F(TimerEffect, TheNextEffectiveDeadlineSkipsIdleTicks) {
    SimHost host;
    ASSERT_EQ(run(host, "hold power 1000\n"), 0);  // the Modes list: every refresh tick is idle
    EXPECT_NE(host.nextDeadline(), TimerSet::kNever);
    EXPECT_EQ(host.nextEffectiveDeadline(), TimerSet::kNever);
    host.pressKey(KeyDown);
    EXPECT_EQ(host.nextEffectiveDeadline(), host.now() + kLongPressMs);
    host.releaseKey(KeyDown);
    ASSERT_EQ(run(host, "tap down\ntap enter\ntap enter\n"), 0);  // the return analyzer
    EXPECT_EQ(host.nextEffectiveDeadline(), host.nextDeadline());
}

}  // namespace
