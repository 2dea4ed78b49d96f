// Key scripts: one command a line, run against a host on its virtual clock.
//
//   press KEY | release KEY     pointer down or up at the key's hotspot centre
//   mouse down X Y | mouse up X Y   the same at client pixel (X, Y), through the hit test
//   tap KEY                     press and release at the same instant
//   hold KEY MS                 press, wait MS, release
//   wait MS                     advance the clock, delivering every timer expiry on the way
//                               (MS at most kMaxScriptWaitMs for both)
//   lcd PATH                    the LCD as .raw (161,472 bytes: blue, green, red, 0) or .png
//   window PATH                 the composed window picture as .png (where the host has one)
//   state PATH                  the meaning of the screen shown as .json (host/capture/screen_state.h)
//   record PATH [window]        from here on, every presented frame of the LCD (or of the window
//                               picture) into an animated .gif, or .apng / .png
//   stop                        ends the recording (or the clip) and writes its file; a script
//                               that ends while recording stops it there
//   shot [window] CAPTION       with an export folder (--export DIR): the next step of the
//                               manual, the LCD at the hooks' scale or the window picture
//   clip [window] CAPTION       the same as an animated step, up to `stop`
//   title TEXT | section TEXT | note TEXT
//                               the manual's heading, a section heading, a paragraph; without an
//                               export folder they write nothing (host/capture/manual_export.h)
//   expect lcd|window FILE.png | expect state FILE.json | expect PATH VALUE [TOLERANCE]
//   wait until PATH VALUE [TOLERANCE] max MS
//                               checks of what is shown (host/common/script_checks.h); a failed one
//                               is reported and the script runs on, ending with status 1
//   settings FILE | settings factory
//                               the first command only: the power-on reads these settings
// KEY is power exit enter left right down up f1 f2 f3 f4, or an index 0..10. Blank lines and
// lines starting with '#' are skipped. A line longer than kMaxScriptLineBytes or holding a NUL
// byte is a bad line.
#pragma once
#include <cstddef>
#include <functional>
#include <fstream>
#include <iosfwd>
#include <string>

// The longest line, in bytes without its newline. A valid line is a command and a path, well
// under 5 kB; the limit is what reading one line may hold in memory.
inline constexpr size_t kMaxScriptLineBytes = 64 * 1024;
// The longest `wait` or `hold`: 24 hours of virtual time, in ms.
inline constexpr long long kMaxScriptWaitMs = 24LL * 60 * 60 * 1000;

// Opens the key script file `path` for reading. False, with the reason in `why`, when it cannot
// be read: a folder is refused, as reading one would run no line at all and pass. A named pipe or
// a terminal is read as it comes.
bool openScriptFile(const std::string& path, std::ifstream& in, std::string& why);
// The folder of the script file `path`, which relative expect files are in; empty for a bare name
// (the current folder).
std::string scriptFolder(const std::string& path);

class SimHost;
class WindowPicture;

struct ScriptHooks {
    // Writes the window picture; empty when the host has none.
    std::function<bool(const std::string& path, std::string& error)> writeWindow;
    // The window picture `record PATH window` records, drawn windowScale times larger; null when
    // the host has none.
    const WindowPicture* windowPicture = nullptr;
    int windowScale = 1;
    // The folder that the FILE of an expect line is taken from when it is relative: the script
    // file's folder; empty (standard input) for the current folder.
    std::string scriptDir;
    // expect lcd, window and state FILE write what they see into FILE instead of comparing, and
    // name each file written on `report`.
    bool rebaseline = false;
    std::ostream* report = nullptr;
    // Where `shot` and `clip` write the manual's steps; empty: those lines are bad lines.
    std::string exportDir;
};

// Runs every line. Returns 0 when every line ran and every expectation held; 1 when every line
// ran but an expectation failed (each one said on err as "script line N: ..." when it failed,
// the script running on); 2 at the first bad line, said as "script line N: <reason>", or when the
// script holds no command at all.
int runScript(std::istream& in, SimHost& host, std::ostream& err, const ScriptHooks& hooks = {});

// Writes the LCD frame as raw bytes or PNG, chosen by the path's ending.
bool writeLcdPicture(const std::string& path, std::string& error);
