// The host logic shared by the window and the headless runner: timers on a clock that is handed
// in, the pointer turned into key presses, and what each key picture shows. Only presentation and
// the source of time differ between hosts.
#pragma once
#include <cstdint>

#include "core/host.h"
#include "core/power.h"
#include "host/common/timer_set.h"

// Told of every frame the host presents, at the clock's time: the LCD, or (lcd false) a key
// picture drawn or the whole window repainted. Recordings watch through it; a host with none pays one pointer test.
class FrameObserver {
public:
    virtual void framePresented(bool lcd, int64_t tMs) = 0;

protected:
    ~FrameObserver() = default;
};

// Told of the instrument's input and of each event that changed what it shows: a key pressed (at
// a key, or the pointer down on one), before the instrument sees it; and after a key event or a
// timer expiry whose handling presented the LCD. A running scenario checks its tasks through it,
// so that a task is done at the first frame that shows it, whichever host delivers the events; a
// host with none pays one pointer test per event.
class EventObserver {
public:
    virtual void keyPressed(int key, int64_t tMs) = 0;
    virtual void screenChanged(int64_t tMs) = 0;

protected:
    ~EventObserver() = default;
};

class SimHost : public Host {
public:
    SimHost();
    ~SimHost() override;

    void presentLcd() override;
    void drawKey(int key, bool pressed) override;
    void setHandCursor() override;
    void startTimer(int id, int periodMs) override;
    void stopTimer(int id) override;

    // Pointer input, at a key or at a client pixel (through the hit test).
    void pressKey(int key);
    void releaseKey(int key);
    void mouseDown(int x, int y);
    void mouseUp(int x, int y);

    // Moves the clock to t, delivering every expiry on the way in time order; stops early, the
    // clock at the last expiry delivered, once the run is ending (see setRunEndingCheck).
    void advanceTo(int64_t tMs);
    // What says that the run is ending, so that a long advance stops where it is: the programs
    // give it their signal flag (host/common/end_signal.h); the browser, where nothing ends a run
    // from outside, gives none. One for the whole process.
    static void setRunEndingCheck(int (*ending)());
    int64_t now() const { return nowMs_; }
    int64_t nextDeadline() const { return timers_.nextDue(); }
    // The next deadline of a timer whose expiry would change something now.
    int64_t nextEffectiveDeadline() const { return timers_.nextDue(timerHasEffect); }
    bool timerRunning(int id) const { return timers_.running(id); }

    // What the window shows of key k: its pressed picture until a release over it, or a repaint.
    bool keyShownPressed(int k) const { return k >= 0 && k < 11 && keyPressed_[k]; }
    void repaintKeys();  // after a full repaint every key looks as the skin shows it
    uint64_t presentCount() const { return presents_; }
    // The one observer of presented frames, or null; it is told after the frame is shown.
    void setFrameObserver(FrameObserver* o) { observer_ = o; }
    FrameObserver* frameObserver() const { return observer_; }
    // The one observer of input and screen changes, or null.
    void setEventObserver(EventObserver* o) { events_ = o; }
    EventObserver* eventObserver() const { return events_; }

protected:
    // Presentation hooks of a real window; the headless host draws nothing.
    virtual void showLcd() {}
    virtual void showKey(int /*key*/, bool /*pressed*/) {}
    virtual void showHandCursor() {}
    // Whether a late clock skips missed periods (real time) or replays them (virtual time).
    virtual bool skipMissedTicks() const { return false; }

private:
    // A key press or release, at a key or at no key (-1), told to the event observer.
    void keyEvent(bool press, int key);

    TimerSet timers_;
    int64_t nowMs_ = 0;
    bool keyPressed_[11] = {};
    uint64_t presents_ = 0;
    FrameObserver* observer_ = nullptr;
    EventObserver* events_ = nullptr;
};
