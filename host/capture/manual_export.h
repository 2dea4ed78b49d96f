// A manual made by a key script (--export DIR): each `shot CAPTION`, `shot window CAPTION` and
// `clip CAPTION` ... `stop` is the next step of a numbered series, DIR/NN-slug.png (or .gif for a
// clip of the LCD, .apng for one of the window), and at the end of the run DIR/index.md and
// DIR/index.html list every step in order: its picture, its caption and the keys pressed since
// the step before, in words (host/capture/key_words.h). `title`, `section` and `note` lines put a
// page heading, a section heading and a paragraph where they stand. Nothing in the pages depends
// on the time or on where DIR is, so the same script writes the same bytes.
//
// NN is two digits from 01; a series holds at most kMaxSteps steps, so the names sort in order.
// The slug is the caption's ASCII letters and digits, lowercase, every other run of characters one
// '-', none at either end, at most kMaxSlugBytes long; a caption that gives no slug is refused.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/capture/key_words.h"

class Recorder;
class SimHost;
struct ScriptHooks;

class ManualExport {
public:
    static constexpr int kMaxSteps = 99;
    static constexpr size_t kMaxSlugBytes = 48;

    explicit ManualExport(std::string dir);
    ~ManualExport();
    ManualExport(const ManualExport&) = delete;
    ManualExport& operator=(const ManualExport&) = delete;

    KeyWords& keys() { return keys_; }

    // The lines, given the text after their command. False, with one line saying why, when the
    // line is refused or its picture cannot be written.
    bool title(const std::string& text, std::string& error);
    bool section(const std::string& text, std::string& error);
    bool note(const std::string& text, std::string& error);
    // `shot CAPTION` (the LCD at the hooks' scale, pixels repeated) or `shot window CAPTION`.
    bool shot(const std::string& args, const ScriptHooks& hooks, std::string& error);
    // `clip CAPTION` or `clip window CAPTION`: records from here until stopClip.
    bool clip(const std::string& args, SimHost& host, const ScriptHooks& hooks, std::string& error);
    bool clipRunning() const { return clip_ != nullptr; }
    bool stopClip(std::string& error);
    // False, with the reason, once a frame of the running clip could not be stored.
    bool healthy(std::string& error) const;
    // The end of the run: a clip still running is stopped, then index.md and index.html written.
    bool finish(std::string& error);

    // The pages as they stand (what finish writes).
    std::string markdown() const;
    std::string html() const;

private:
    struct Block {
        enum Kind { Title, Section, Note, Step } kind = Note;
        std::string text;  // the heading or paragraph; a step's caption
        int number = 0;
        std::string file;
        int width = 0, height = 0;
        std::vector<std::string> keys, clipKeys;  // before the step; during a clip
    };
    static Block makeBlock(Block::Kind kind, const std::string& text);
    // The next step's file name for `caption` with `ending`, and the folder made; false with why.
    bool nextFile(const std::string& caption, const char* ending, std::string& file, std::string& error);
    bool makeFolder(std::string& error);
    std::string path(const std::string& file) const;
    std::string heading() const;  // the title's text, or "Steps"

    std::string dir_;
    bool folderMade_ = false;
    KeyWords keys_;
    std::vector<Block> blocks_;
    int steps_ = 0;
    std::unique_ptr<Recorder> clip_;
};

// The slug of a caption as the series names its file; empty when it has no letter or digit.
std::string captionSlug(const std::string& caption);

// The name of the screen shown, as a caption: the screen state's view, and its pop-up or question
// ("Return spectrum: Marker pop-up", "Settings: General", "Modes list: shut-down question");
// "Switched off" while the instrument is off.
std::string shownScreenName();
