#include "host/window/window.h"

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include "core/device_state.h"
#include "host/common/end_signal.h"
#include "host/common/options.h"
#include "host/common/scenario_host.h"
#include "host/common/script.h"
#include "host/window/script_recorder.h"
#include "host/window/sdl_setup.h"
#include "host/window/sdl_window.h"
#include "storage/file_report.h"
#include "storage/settings.h"

#if defined(__SANITIZE_ADDRESS__)
// libdbus, which SDL uses on X11, keeps process-wide allocations until dbus_shutdown(); SDL leaves
// that call to the application, and it is unsafe while anything else may use D-Bus. Not a leak of
// this program, so the leak checker of sanitizer builds is told to pass over it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace {

bool haveDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* s = std::getenv(v);
        if (s && *s) return true;
    }
    return false;
}

// Whether windows of this video driver are seen: SDL's offscreen and dummy drivers show nothing,
// and are taken only when SDL_VIDEODRIVER names them (as the tests do).
bool shownDriver(const char* driver) {
    if (!driver) return false;
    const std::string d = driver;
    if (d != "offscreen" && d != "dummy") return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && d == asked;
}

int noWindow(const std::string& why) {
    std::cerr << "tavrix-sim: " << why << "; use --headless to run a key script without a window\n";
    return 2;
}

}  // namespace

bool displayUsableArea(int& w, int& h) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return false;  // the window opens centred on display 0
    w = r.w;
    h = r.h;
    return true;
}

int largestFittingScale(int w, int h, int areaW, int areaH) {
    for (int n = 4; n >= 1; --n)
        if (w * n <= areaW && h * n <= areaH) return n;
    return 0;
}

namespace {

std::string size(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

}  // namespace

std::string wholeWindowDoesNotFit(int windowW, int windowH, int areaW, int areaH) {
    return "the whole window, " + size(windowW, windowH) + " at scale 1, does not fit the display's usable " +
           size(areaW, areaH);
}

WindowLayout chooseWindowLayout(bool viewGiven, bool lcdView, int askedScale, int windowW, int windowH, int areaW,
                                int areaH) {
    WindowLayout l;
    if (areaW <= 0 || areaH <= 0) {
        l.lcdView = viewGiven && lcdView;
        l.scale = l.otherScale = askedScale > 0 ? askedScale : 1;
        return l;
    }
    const int wholeFit = largestFittingScale(windowW, windowH, areaW, areaH);
    const int lcdFit = largestFittingScale(kLcdWidth, kLcdHeight, areaW, areaH);
    l.lcdView = (viewGiven && lcdView) || (wholeFit == 0 && lcdFit > 0);
    if (l.lcdView && !(viewGiven && lcdView))
        l.note = wholeWindowDoesNotFit(windowW, windowH, areaW, areaH) +
                 "; the LCD is shown alone, as --view lcd shows it (V switches views)";
    // The scale asked for, lowered to the largest that fits; 0 when nothing fits.
    auto scaleFor = [&](int fit) { return fit == 0 ? 0 : askedScale > 0 ? std::min(askedScale, fit) : fit; };
    const int fit = l.lcdView ? lcdFit : wholeFit;
    l.scale = std::max(scaleFor(fit), 1);
    l.otherScale = scaleFor(l.lcdView ? wholeFit : lcdFit);
    if (l.note.empty() && askedScale > l.scale) {
        const int w = l.lcdView ? kLcdWidth : windowW, h = l.lcdView ? kLcdHeight : windowH;
        l.note = "--scale " + std::to_string(askedScale) + " makes the " + (l.lcdView ? "LCD view " : "window ") +
                 size(w * askedScale, h * askedScale) + ", larger than the display's usable " + size(areaW, areaH) +
                 (fit > 0 ? "; drawn at scale " + std::to_string(l.scale) + ", the largest that fits"
                          : "; drawn at scale 1");
    }
    return l;
}

int runWindow(const Options& opt, const UsableArea& usableArea) {
    // The script file is opened first: a wrong name costs no display.
    std::ifstream file;
    std::istream* script = nullptr;
    if (opt.script == "-") {
        script = &std::cin;
    } else if (!opt.script.empty()) {
        std::string why;
        if (!openScriptFile(opt.script, file, why)) {
            std::cerr << "tavrix-sim: cannot read script " << opt.script << " (" << why << ")\n";
            return 2;
        }
        script = &file;
    }
    // A recording begins with the start script's lines, so that its replay starts from the same
    // state and clock; the script is read whole first (the recording may even replace its file).
    std::istringstream startScript;
    if (script && !opt.recordScript.empty()) {
        startScript.str(std::string(std::istreambuf_iterator<char>(*script), {}));
        script = &startScript;
    }
    if (!haveDisplay()) return noWindow("no display to open the window on (DISPLAY is not set)");
    prepareSdlVideo();
    // Any thread SDL starts takes the end signals blocked, so they reach the thread whose loops
    // look at them.
    sigset_t endSignals, before;
    sigemptyset(&endSignals);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&endSignals, sig);
    pthread_sigmask(SIG_BLOCK, &endSignals, &before);
    const int init = SDL_Init(SDL_INIT_VIDEO);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (init != 0) return noWindow(std::string("cannot open a window: ") + SDL_GetError());
    // When the display named cannot be reached, SDL falls back on a driver that shows nothing; the
    // simulator would then run unseen until killed. Such a driver is used only when asked for.
    if (!shownDriver(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        const char* display = std::getenv("DISPLAY");
        return noWindow(std::string("cannot reach the display") +
                        (display && *display ? std::string(" ") + display : ""));
    }
    SDL_StopTextInput();
    std::error_code ec;
    SdlWindow::Config config;
    config.bmpDir = std::string(dataDir()) + "/bmp/";
    config.scale = opt.scale;
    config.shotsDir =
        std::filesystem::absolute(shotsFolder(opt.shotsDir, std::getenv("XDG_PICTURES_DIR")), ec).lexically_normal().string();
    int status;
    {
        SdlWindow window(config, SdlWindow::Opening::Later);
        window.reportPictureProblems();
        int areaW = 0, areaH = 0;
        if (!usableArea || !usableArea(areaW, areaH)) areaW = areaH = 0;
        const WindowLayout layout = chooseWindowLayout(opt.viewGiven, opt.lcdView, opt.scaleGiven ? opt.scale : 0,
                                                       window.picture().width(), window.picture().height(), areaW, areaH);
        if (!layout.note.empty()) std::cerr << "tavrix-sim: " << layout.note << "\n";
        window.setLayout(layout.lcdView, layout.scale, layout.otherScale);
        if (areaW > 0) window.setDisplayArea(areaW, areaH);
        // A scenario starts before the start script's first key, and its progress is in the
        // window's title; its report is written as it goes and once more when the window closes.
        std::unique_ptr<ScenarioWatch> scenario;
        if (opt.loadedScenario) {
            ScenarioOutputs outputs{nullptr, opt.report, &std::cerr, {}};
            outputs.changed = [&](const std::vector<int>&, const std::vector<int>&) {
                window.setTitle({scenario->run().scenario().name, scenario->run().progressText()});
            };
            scenario = std::make_unique<ScenarioWatch>(window, *opt.loadedScenario, std::move(outputs));
            window.setTitle({scenario->run().scenario().name, scenario->run().progressText()});
        }
        status = script ? window.runScript(*script, std::cerr, opt.script == "-" ? std::string() : scriptFolder(opt.script),
                                            opt.exportDir)
                        : 0;
        // A signal during the start script ends the run there, before any window.
        const bool ending = endSignalCaught() != 0;
        // The recording starts in a file of its own, which takes its name once the window is on
        // the screen: a bad script, or a window that cannot open, leaves a file of that name as
        // it was.
        ScriptRecorder recorder;
        std::string error;
        if (status == 0 && !ending && !opt.recordScript.empty()) {
            if (!recorder.open(opt.recordScript, window.now(), error)) {
                std::cerr << "tavrix-sim: " << error << "\n";
                status = 2;
            } else {
                if (script)
                    recorder.copyStartScript(opt.script == "-" ? "(standard input)" : opt.script, startScript.str());
                window.recordTo(&recorder);
            }
        }
        if (status == 0 && !ending && !window.open()) status = noWindow(std::string("cannot open a window: ") + SDL_GetError());
        if (window.ok() && recorder.recording() && !recorder.place(error)) {
            std::cerr << "tavrix-sim: " << error << "\n";
            status = 2;
        } else if (window.ok()) {
            if (!window.cursorProblem().empty()) reportFileProblem("%s", window.cursorProblem().c_str());
            status = window.run();
            recorder.finish(window.now());
        }
        if (scenario && !scenario->finish()) status = 2;
    }
    SDL_Quit();
    return status;
}
