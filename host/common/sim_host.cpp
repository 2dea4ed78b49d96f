#include "host/common/sim_host.h"

#include <algorithm>

#include "core/power.h"
#include "host/common/hotspots.h"

namespace {
int (*runEnding)() = nullptr;
}  // namespace

void SimHost::setRunEndingCheck(int (*ending)()) { runEnding = ending; }

SimHost::SimHost() { setHost(this); }

SimHost::~SimHost() { setHost(nullptr); }

void SimHost::presentLcd() {
    ++presents_;
    showLcd();
    if (observer_) observer_->framePresented(true, nowMs_);
}

void SimHost::drawKey(int key, bool pressed) {
    if (key < 0 || key >= 11) return;
    keyPressed_[key] = pressed;
    showKey(key, pressed);
    if (observer_) observer_->framePresented(false, nowMs_);
}

void SimHost::setHandCursor() { showHandCursor(); }

void SimHost::startTimer(int id, int periodMs) { timers_.start(id, periodMs, nowMs_); }

void SimHost::stopTimer(int id) { timers_.stop(id); }

void SimHost::keyEvent(bool press, int key) {
    if (!events_) {
        press ? onKeyPress(key) : onKeyRelease(key);
        return;
    }
    if (press && key >= 0 && key < 11) events_->keyPressed(key, nowMs_);
    const uint64_t before = presents_;
    press ? onKeyPress(key) : onKeyRelease(key);
    if (presents_ != before) events_->screenChanged(nowMs_);
}

void SimHost::pressKey(int key) { keyEvent(true, key); }

void SimHost::releaseKey(int key) { keyEvent(false, key); }

void SimHost::mouseDown(int x, int y) { keyEvent(true, hitTestKey(x, y)); }

void SimHost::mouseUp(int x, int y) { keyEvent(false, hitTestKey(x, y)); }

void SimHost::advanceTo(int64_t tMs) {
    const bool realTime = skipMissedTicks();
    int id;
    int64_t due;
    for (;;) {
        // On the virtual clock, expiries that would change nothing (a refresh tick on a screen no
        // generator feeds, or while held) are passed over in one step, up to just before the
        // next expiry that would: then a day's wait on an idle screen costs what a second's does.
        // During a wait only an expiry changes the state they depend on, so the prediction holds
        // up to there.
        if (!realTime) {
            const int64_t effective = timers_.nextDue(timerHasEffect);
            timers_.passOver(effective == TimerSet::kNever ? tMs : std::min(tMs, effective - 1), timerHasEffect);
        }
        if (!timers_.popDue(tMs, realTime, id, due)) break;
        if (due > nowMs_) nowMs_ = due;
        if (runEnding && runEnding()) return;  // the run is ending: the clock stops where it is
        const uint64_t before = presents_;
        onTimer(id);
        if (events_ && presents_ != before) events_->screenChanged(nowMs_);
    }
    if (tMs > nowMs_) nowMs_ = tMs;
}

void SimHost::repaintKeys() {
    for (bool& p : keyPressed_) p = false;
}
