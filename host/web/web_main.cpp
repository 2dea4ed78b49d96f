// The instrument in a web page: the functions the page's script calls. The page writes the data
// files into the in-memory file system under data/ before web_start, hands in the time with every
// call, and draws the window picture's changed rectangle from web_rgba() after each one.
#include <emscripten/emscripten.h>

#include <memory>

#include "core/power.h"
#include "host/common/hotspots.h"
#include "host/web/web_host.h"
#include "storage/file_report.h"
#include "storage/settings.h"

namespace {

// The page shows each file problem on its console (a warning: the instrument goes on).
EM_JS(void, tellPage, (const char* line), { Module.onFileProblem(UTF8ToString(line)); });

void fileProblem(const char* line) { tellPage(line); }

std::unique_ptr<WebHost> gHost;
int gChanged[4];  // x, y, w, h of the last web_frame

}  // namespace

// The host, for the scenario functions (web_scenario.cpp) of the page's scenario program.
WebHost& webHost() { return *gHost; }

extern "C" {

// Starts the host on data/ (pictures from data/bmp/) at time 0. virtualClock: time moves only as
// the page says (for tests); otherwise it is real milliseconds.
EMSCRIPTEN_KEEPALIVE void web_start(int virtualClock) {
    setFileProblemSink(fileProblem);
    setDataDir("data");
    gHost = std::make_unique<WebHost>("data/bmp/", "data/serv/settings");
    gHost->setVirtualClock(virtualClock != 0);
    for (const std::string& note : gHost->picture().problems()) reportFileProblem("%s", note.c_str());
}

EMSCRIPTEN_KEEPALIVE int web_width() { return gHost->picture().width(); }
EMSCRIPTEN_KEEPALIVE int web_height() { return gHost->picture().height(); }
EMSCRIPTEN_KEEPALIVE const uint8_t* web_rgba() { return gHost->rgba(); }
EMSCRIPTEN_KEEPALIVE const uint8_t* web_lcd_rgba() { return gHost->lcdRgba(); }

// Brings the RGBA picture up to date; returns where x, y, w, h of what changed are (w 0: nothing).
EMSCRIPTEN_KEEPALIVE const int* web_frame() {
    const Rect r = gHost->takeChanges();
    gChanged[0] = r.x, gChanged[1] = r.y, gChanged[2] = r.w, gChanged[3] = r.h;
    return gChanged;
}

// Every timer expiry up to tMs, in time order.
EMSCRIPTEN_KEEPALIVE void web_advance_to(double tMs) { gHost->advanceTo(int64_t(tMs)); }
EMSCRIPTEN_KEEPALIVE double web_now() { return double(gHost->now()); }
// When the next expiry that changes something is due, or -1 when none is.
EMSCRIPTEN_KEEPALIVE double web_next_deadline() {
    const int64_t due = gHost->nextEffectiveDeadline();
    return due == TimerSet::kNever ? -1 : double(due);
}

// The pointer at window pixel (x, y), through the hit test; a key pressed or released directly.
EMSCRIPTEN_KEEPALIVE void web_pointer(int down, int x, int y) {
    if (down)
        gHost->mouseDown(x, y);
    else
        gHost->mouseUp(x, y);
}
EMSCRIPTEN_KEEPALIVE void web_key(int down, int key) {
    if (down)
        gHost->pressKey(key);
    else
        gHost->releaseKey(key);
}
EMSCRIPTEN_KEEPALIVE int web_hit_test(int x, int y) { return hitTestKey(x, y); }
// The pointer state the instrument keeps: the key under the last press or release (-1 none), and
// whether it is down.
EMSCRIPTEN_KEEPALIVE int web_held_key() { return input.heldKey; }
EMSCRIPTEN_KEEPALIVE int web_key_down() { return input.keyDown; }

// 1 when data/serv/settings changed since the last call: a save point was passed.
EMSCRIPTEN_KEEPALIVE int web_settings_changed() { return gHost->settingsChanged() ? 1 : 0; }

}  // extern "C"
