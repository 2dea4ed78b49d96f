// The host's timers: periodic, by id, with absolute deadlines so that ticks never drift.
// The same set runs on a virtual clock (scripts, tests) and on real time (the window).
#pragma once
#include <cstdint>

class TimerSet {
public:
    static constexpr int kMaxTimers = 8;
    static constexpr int64_t kNever = INT64_MAX;

    // Starts or restarts timer `id`: due at now + period, now + 2 period, ...
    void start(int id, int periodMs, int64_t nowMs);
    void stop(int id);
    bool running(int id) const;
    // The earliest deadline of a running timer, or kNever; with `wanted`, of those it accepts.
    int64_t nextDue(bool (*wanted)(int id) = nullptr) const;
    // Takes the earliest timer due at or before `untilMs` (the lower id first at the same instant)
    // and moves its deadline on by one period. With `skipMissed` a timer that fell more than a
    // period behind moves on to its first deadline after untilMs, so a stalled clock does not
    // replay every missed tick. Returns false when nothing is due.
    bool popDue(int64_t untilMs, bool skipMissed, int& id, int64_t& dueMs);
    // Moves every running timer that `keep` refuses and that is due at or before `untilMs` on to
    // its first deadline after untilMs: the same deadlines as taking each of its expiries up to
    // untilMs with popDue, in one step. For expiries known to do nothing.
    void passOver(int64_t untilMs, bool (*keep)(int id));

private:
    struct Timer {
        bool running = false;
        int periodMs = 0;
        int64_t dueMs = 0;
    };
    Timer timers_[kMaxTimers];
};
