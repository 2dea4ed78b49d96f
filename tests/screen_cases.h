// Every screen the instrument has, each with the keys that reach it from power-on and the event
// that exercises it there: a key, or (KeyRefresh) the refresh tick that regenerates its trace.
// The benchmarks time these events; the allocation test runs the ticks. (The channel table has no
// tick: the measurement holds while it is open.) Every screen and pop-up of the screen table
// (core/screen_table.h) is reached by at least one case, and a test holds that.
#pragma once
#include "core/keys.h"

enum class ScreenKind {
    Page,         // a menu, page, chooser, dialog or overlay: a key and its redraw
    ReturnTick,   // the return analyzer's 100 ms tick: generator and redraw
    Measurement,  // any other measurement event of the analyzers: a tick, or a key on a chart
    ModeEvent,    // a tick (its generator) or a key of the TDR trace, leakage detector or CPD radar
};

struct ScreenCase {
    const char* name;
    ScreenKind kind;
    const char* script;  // key script from program start
    KeyCode event;       // KeyRefresh: the screen's refresh tick
};

#define TAVRIX_ON "hold power 1000\n"
#define TAVRIX_FWD TAVRIX_ON "tap down\ntap down\ntap enter\ntap left\ntap enter\n"
#define TAVRIX_RTN TAVRIX_ON "tap down\ntap down\ntap enter\ntap enter\n"
#define TAVRIX_CODE "tap f2\ntap up\ntap enter\n" \
    "tap up\ntap up\ntap up\ntap up\ntap right\ntap up\ntap up\ntap up\ntap right\n" \
    "tap up\ntap up\ntap right\ntap up\ntap enter\n"
#define TAVRIX_CPD_ACTIVE TAVRIX_ON "tap enter\ntap left\ntap enter\ntap enter\nwait 500\n"
#define TAVRIX_CPD_PASSIVE TAVRIX_ON "tap enter\ntap enter\nwait 500\n"
#define TAVRIX_CPD_HIGH "tap f4\ntap up\ntap enter\ntap up\ntap enter\n"  // Settings, last row, High

inline constexpr ScreenCase kScreenCases[] = {
    {"Modes list", ScreenKind::Page, TAVRIX_ON, KeyDown},
    {"Settings list", ScreenKind::Page, TAVRIX_ON "tap f2\n", KeyDown},
    {"Brightness/volume overlay", ScreenKind::Page, TAVRIX_ON "tap f3\n", KeyDown},
    {"Info page", ScreenKind::Page, TAVRIX_ON "tap f4\n", KeyEnter},
    {"Shut-down dialog", ScreenKind::Page, TAVRIX_ON "hold power 1000\n", KeyRight},
    {"Spectrum analyzer chooser", ScreenKind::Page, TAVRIX_ON "tap down\ntap down\ntap enter\n", KeyLeft},
    {"TDR device chooser", ScreenKind::Page, TAVRIX_ON "tap down\ntap enter\n", KeyLeft},
    {"General page", ScreenKind::Page, TAVRIX_ON "tap f2\ntap enter\n", KeyDown},
    {"Bluetooth page", ScreenKind::Page, TAVRIX_ON "tap f2\ntap down\ntap enter\n", KeyDown},
    {"Password page", ScreenKind::Page, TAVRIX_ON "tap f2\ntap up\ntap enter\n", KeyRight},
    {"Calibration page", ScreenKind::Page, TAVRIX_ON TAVRIX_CODE, KeyDown},

    {"Channel levels", ScreenKind::Measurement, TAVRIX_FWD, KeyRefresh},
    {"Channel levels, marker key", ScreenKind::Measurement, TAVRIX_FWD, KeyRight},
    {"Channel levels, range pop-up", ScreenKind::Measurement, TAVRIX_FWD "tap f4\n", KeyRefresh},
    {"Channel range pop-up key", ScreenKind::Measurement, TAVRIX_FWD "tap f4\n", KeyDown},
    {"Channel table, row key", ScreenKind::Measurement, TAVRIX_FWD "tap f1\n", KeyDown},
    {"Channel spectrum", ScreenKind::Measurement, TAVRIX_FWD "tap f1\ntap f1\n", KeyRefresh},
    {"Channel spectrum, marker key", ScreenKind::Measurement, TAVRIX_FWD "tap f1\ntap f1\n", KeyRight},
    {"Channel spectrum, Marker pop-up", ScreenKind::Measurement, TAVRIX_FWD "tap f1\ntap f1\ntap f2\n",
     KeyRefresh},
    {"Marker pop-up key", ScreenKind::Measurement, TAVRIX_FWD "tap f1\ntap f1\ntap f2\n", KeyDown},

    {"Return spectrum", ScreenKind::ReturnTick, TAVRIX_RTN, KeyRefresh},
    {"Return spectrum, Marker pop-up", ScreenKind::ReturnTick, TAVRIX_RTN "tap f2\n", KeyRefresh},
    {"Return spectrum, Trace pop-up", ScreenKind::ReturnTick, TAVRIX_RTN "tap f3\n", KeyRefresh},
    {"Return spectrum, Settings pop-up", ScreenKind::ReturnTick, TAVRIX_RTN "tap f4\n", KeyRefresh},
    {"Return spectrum, shut-down dialog", ScreenKind::ReturnTick, TAVRIX_RTN "hold power 1000\n", KeyRefresh},
    {"Return spectrum, marker key", ScreenKind::Measurement, TAVRIX_RTN, KeyRight},

    // NTC TDR
#define TAVRIX_TDR_PROBE TAVRIX_ON "tap down\ntap enter\ntap left\ntap enter\n"
#define TAVRIX_TDR_AMP TAVRIX_ON "tap down\ntap enter\ntap enter\n"
    {"TDR trace, Probe", ScreenKind::ModeEvent, TAVRIX_TDR_PROBE, KeyRefresh},
    {"TDR trace, Amplifier", ScreenKind::ModeEvent, TAVRIX_TDR_AMP, KeyRefresh},
    {"TDR trace, 1 us span", ScreenKind::ModeEvent, TAVRIX_TDR_AMP "tap f4\n", KeyRefresh},
    {"TDR trace, Max marker key", ScreenKind::ModeEvent, TAVRIX_TDR_AMP "wait 500\n", KeyRight},
    {"TDR trace, Normal marker key", ScreenKind::ModeEvent, TAVRIX_TDR_AMP "wait 500\ntap f2\ntap down\ntap enter\n",
     KeyRight},
    {"TDR trace, span key", ScreenKind::ModeEvent, TAVRIX_TDR_AMP "wait 500\n", KeyF4},
    {"TDR trace, Marker pop-up", ScreenKind::ModeEvent, TAVRIX_TDR_PROBE "tap f2\n", KeyRefresh},
    {"TDR Marker pop-up key", ScreenKind::ModeEvent, TAVRIX_TDR_PROBE "tap f2\n", KeyDown},
    {"TDR return view", ScreenKind::ReturnTick, TAVRIX_TDR_PROBE "tap f3\n", KeyRefresh},
    {"TDR return view, max hold", ScreenKind::ReturnTick, TAVRIX_TDR_PROBE "tap f3\ntap f3\n", KeyRefresh},
    {"TDR return view, Marker pop-up", ScreenKind::ReturnTick, TAVRIX_TDR_PROBE "tap f3\ntap f2\n", KeyRefresh},
    {"TDR return view, Settings pop-up", ScreenKind::ReturnTick, TAVRIX_TDR_PROBE "tap f3\ntap f4\n", KeyRefresh},
    {"TDR return view, marker key", ScreenKind::ModeEvent, TAVRIX_TDR_PROBE "tap f3\nwait 300\n", KeyRight},
#undef TAVRIX_TDR_PROBE
#undef TAVRIX_TDR_AMP

    // Leakage detector
    {"Leakage set-up", ScreenKind::Page, TAVRIX_ON "tap up\ntap enter\n", KeyDown},
    {"Leakage set-up, editing", ScreenKind::Page, TAVRIX_ON "tap up\ntap enter\ntap f3\n", KeyUp},
    {"Leakage measurement", ScreenKind::ModeEvent, TAVRIX_ON "tap up\ntap enter\ntap enter\n", KeyRefresh},
    {"Leakage measurement, max hold", ScreenKind::ModeEvent, TAVRIX_ON "tap up\ntap enter\ntap enter\ntap f3\n",
     KeyRefresh},
    {"Leakage measurement, F1/F2 key", ScreenKind::ModeEvent, TAVRIX_ON "tap up\ntap enter\ntap enter\n", KeyF2},
    {"Leakage measurement, Max Hold key", ScreenKind::ModeEvent, TAVRIX_ON "tap up\ntap enter\ntap enter\n", KeyF3},

    // CPD radar
    {"CPD radar chooser", ScreenKind::Page, TAVRIX_ON "tap enter\n", KeyLeft},
    {"CPD attention question", ScreenKind::Page, TAVRIX_ON "tap enter\ntap left\ntap enter\n", KeyLeft},
    {"Active CPD radar", ScreenKind::ModeEvent, TAVRIX_CPD_ACTIVE, KeyRefresh},
    {"Active CPD radar, 1 us span", ScreenKind::ModeEvent, TAVRIX_CPD_ACTIVE "tap f3\n", KeyRefresh},
    {"Active CPD radar, marker key", ScreenKind::ModeEvent, TAVRIX_CPD_ACTIVE "tap f2\ntap down\ntap enter\n",
     KeyRight},
    {"Active CPD radar, Marker pop-up", ScreenKind::ModeEvent, TAVRIX_CPD_ACTIVE "tap f2\n", KeyRefresh},
    {"Active CPD Marker pop-up key", ScreenKind::ModeEvent, TAVRIX_CPD_ACTIVE "tap f2\n", KeyDown},
    {"Active CPD radar, TX level pop-up", ScreenKind::ModeEvent, TAVRIX_CPD_ACTIVE "tap f4\n", KeyRefresh},
    {"Active CPD TX level pop-up key", ScreenKind::ModeEvent, TAVRIX_CPD_ACTIVE "tap f4\n", KeyDown},
    {"Passive CPD radar", ScreenKind::ModeEvent, TAVRIX_CPD_PASSIVE, KeyRefresh},
    {"Passive CPD radar, marker key", ScreenKind::ModeEvent, TAVRIX_CPD_PASSIVE "tap f2\ntap down\ntap enter\n",
     KeyRight},
    // The pop-ups of the passive radar hold it, and High noise suppression holds after seven
    // sweeps: keys, not ticks, there.
    {"Passive CPD Marker pop-up key", ScreenKind::ModeEvent, TAVRIX_CPD_PASSIVE "tap f2\n", KeyDown},
    {"Passive CPD Settings pop-up key", ScreenKind::ModeEvent, TAVRIX_CPD_PASSIVE "tap f4\n", KeyDown},
    {"Passive CPD Settings, editing key", ScreenKind::ModeEvent, TAVRIX_CPD_PASSIVE "tap f4\ntap down\ntap enter\n",
     KeyUp},
    {"Passive CPD averaging, Run key", ScreenKind::ModeEvent, TAVRIX_CPD_PASSIVE TAVRIX_CPD_HIGH "wait 4000\n", KeyF1},
    {"Passive CPD zoom", ScreenKind::ModeEvent, TAVRIX_CPD_PASSIVE "tap f3\n", KeyRefresh},
    {"Passive CPD zoom, noise key", ScreenKind::ModeEvent, TAVRIX_CPD_PASSIVE "tap f3\nwait 2000\n", KeyF4},
};

#undef TAVRIX_ON
#undef TAVRIX_FWD
#undef TAVRIX_RTN
#undef TAVRIX_CODE
#undef TAVRIX_CPD_ACTIVE
#undef TAVRIX_CPD_PASSIVE
#undef TAVRIX_CPD_HIGH
