/*
 * Checks TimerSet alone, with plain numbers for the clock: callers pass the time in, and popDue
 * hands out one expiry per call up to a given time. Deadlines lie on a grid of start time plus
 * whole periods, and the tests hold that grid fixed through late clocks and skipped expiries.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/common/timer_set.h"

namespace {

using Expiry = std::pair<int64_t, int>;  // due time, id

// Takes expiries until popDue finds none due at or before `until`, keeping the order they came in.
std::vector<Expiry> drain(TimerSet& t, int64_t until, bool skip = false) {
    std::vector<Expiry> out;
    int id;
    int64_t due;
    while (t.popDue(until, skip, id, due)) out.push_back({due, id});
    return out;
}

TEST(TimerSet, PeriodicTimersFireOnAbsoluteDeadlinesInOrder) {
    TimerSet t;
    t.start(6, 100, 0);
    t.start(4, 500, 0);
    t.start(5, 2000, 0);
    auto fired = drain(t, 1000);
    std::vector<Expiry> expected;
    for (int ms = 100; ms <= 1000; ms += 100) {
        if (ms % 500 == 0) expected.push_back({ms, 4});  // the lower id first at the same instant
        expected.push_back({ms, 6});
    }
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(t.nextDue(), 1100);
}

// Starting a running id replaces its deadline: 600 + 1000 gives 1600, and the old one at 1000 is
// gone.
TEST(TimerSet, RestartingRestartsThePeriod) {
    TimerSet t;
    t.start(1, 1000, 0);
    t.start(1, 1000, 600);
    EXPECT_EQ(t.nextDue(), 1600);
    t.stop(1);
    EXPECT_EQ(t.nextDue(), TimerSet::kNever);
    EXPECT_TRUE(drain(t, 5000).empty());
}

TEST(TimerSet, LateRealTimeClockSkipsMissedPeriods) {
    TimerSet t;
    t.start(6, 100, 0);
    // Ten deadlines, 100 to 1000, have passed by 1050, but only the first is reported; the next is
    // 1100, not 1150.
    auto fired = drain(t, 1050, true);
    EXPECT_EQ(fired, (std::vector<Expiry>{{100, 6}}));
    EXPECT_EQ(t.nextDue(), 1100) << "back on the same grid of deadlines";
    fired = drain(t, 1100, true);
    EXPECT_EQ(fired, (std::vector<Expiry>{{1100, 6}}));
}

// Passing over the expiries of the timers a filter refuses leaves every deadline where taking
// them one by one would, and leaves the accepted and the stopped timers alone.
TEST(TimerSet, PassingOverIdleExpiriesEqualsTakingThemOneByOne) {
    struct Case {
        int periodMs;
        int64_t startMs, untilMs;
    };
    // The end time falls before, on and just after a first deadline, exactly on one a day later,
    // and before or at the start itself.
    const Case cases[] = {
        {100, 0, 99}, {100, 0, 100}, {100, 0, 101}, {100, 37, 86400037}, {2000, 1000, 86401000}, {500, 3, 2}, {7, 5, 5},
    };
    // Returns true for the ids to leave alone, so odd timers are the ones passed over.
    const auto refusesOdd = [](int id) { return id % 2 == 0; };
    const auto timer1 = [](int id) { return id == 1; };
    const auto timer2 = [](int id) { return id == 2; };
    for (const Case& c : cases) {
        // The same timers go into both sets; one is moved in a single call, the other expiry by
        // expiry until timer 1 is past the end time. That loop takes timer 2's expiries too, so
        // timer 2 is checked against its first deadline instead.
        TimerSet passed, taken;
        for (TimerSet* t : {&passed, &taken}) {
            t->start(1, c.periodMs, c.startMs);  // refused: passed over
            t->start(2, 300, c.startMs);         // accepted: left alone
            t->start(3, 50, c.startMs);
            t->stop(3);
        }
        passed.passOver(c.untilMs, refusesOdd);
        int id;
        int64_t due;
        while (taken.nextDue(timer1) <= c.untilMs) ASSERT_TRUE(taken.popDue(c.untilMs, false, id, due));
        EXPECT_EQ(passed.nextDue(timer1), taken.nextDue(timer1))
            << c.periodMs << " ms from " << c.startMs << " until " << c.untilMs;
        EXPECT_EQ(passed.nextDue(timer2), c.startMs + 300) << "accepted: not moved";
        EXPECT_FALSE(passed.running(3));
    }
}

// Id 3 is within the set; its start is ignored because the period is zero.
TEST(TimerSet, IgnoresIdsOutsideTheSet) {
    TimerSet t;
    t.start(-1, 100, 0);
    t.start(TimerSet::kMaxTimers, 100, 0);
    t.start(3, 0, 0);
    EXPECT_EQ(t.nextDue(), TimerSet::kNever);
}

}  // namespace
