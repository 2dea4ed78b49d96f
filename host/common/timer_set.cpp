/*
 * Keeps the timers in a fixed table indexed by id and finds deadlines by scanning it. No clock is
 * read here: callers pass the time, and one that wants every expiry repeats popDue until it
 * returns false.
 */
#include "host/common/timer_set.h"

void TimerSet::start(int id, int periodMs, int64_t nowMs) {
    // popDue and passOver divide by the period, so zero must not get into a running timer.
    if (id < 0 || id >= kMaxTimers || periodMs <= 0) return;
    timers_[id] = {true, periodMs, nowMs + periodMs};
}

void TimerSet::stop(int id) {
    if (id >= 0 && id < kMaxTimers) timers_[id].running = false;
}

bool TimerSet::running(int id) const { return id >= 0 && id < kMaxTimers && timers_[id].running; }

int64_t TimerSet::nextDue(bool (*wanted)(int id)) const {
    int64_t best = kNever;
    for (int i = 0; i < kMaxTimers; ++i)
        if (timers_[i].running && timers_[i].dueMs < best && (!wanted || wanted(i))) best = timers_[i].dueMs;
    return best;
}

bool TimerSet::popDue(int64_t untilMs, bool skipMissed, int& id, int64_t& dueMs) {
    int best = -1;
    for (int i = 0; i < kMaxTimers; ++i)
        if (timers_[i].running && timers_[i].dueMs <= untilMs && (best < 0 || timers_[i].dueMs < timers_[best].dueMs))
            best = i;
    if (best < 0) return false;
    Timer& t = timers_[best];
    id = best;
    dueMs = t.dueMs;
    t.dueMs += t.periodMs;
    // With period 100, a deadline already moved to 200 and untilMs 450, this adds 200 + 100 and
    // gives 500, strictly after untilMs.
    if (skipMissed && t.dueMs <= untilMs) t.dueMs += (untilMs - t.dueMs) / t.periodMs * t.periodMs + t.periodMs;
    return true;
}

void TimerSet::passOver(int64_t untilMs, bool (*keep)(int id)) {
    for (int i = 0; i < kMaxTimers; ++i) {
        Timer& t = timers_[i];
        if (t.running && t.dueMs <= untilMs && !keep(i)) t.dueMs += ((untilMs - t.dueMs) / t.periodMs + 1) * t.periodMs;
    }
}
