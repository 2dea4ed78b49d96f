/*
 * Builds an illustrated page of steps from a key script and writes it as Markdown and as HTML.
 * Titles, sections, notes and steps are collected in order as blocks. shot and clip check their
 * arguments, get a numbered file name from nextFile, write the picture or start the recorder, and
 * only then add a step with the key actions told since the last take. A clip runs until stopClip,
 * which gives the last block the keys pressed meanwhile. finish ends a running clip, tells
 * leftover keys and renders both pages from the same blocks.
 */
#include "host/capture/manual_export.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/device_state.h"
#include "core/screen_table.h"
#include "host/capture/output_file.h"
#include "host/capture/png_io.h"
#include "host/capture/recorder.h"
#include "host/common/script.h"
#include "host/skin/window_picture.h"

namespace {

// The caption after an optional leading word "window": whether it was there.
bool splitWindow(const std::string& args, std::string& caption) {
    static const std::string kWindow = "window";
    // The word counts only before a blank or the end: "window Main" is a window picture captioned
    // "Main", while "windows" is an ordinary caption.
    const bool window = args.compare(0, kWindow.size(), kWindow) == 0 &&
                        (args.size() == kWindow.size() || args[kWindow.size()] == ' ' || args[kWindow.size()] == '\t');
    caption = window ? args.substr(kWindow.size()) : args;
    const size_t a = caption.find_first_not_of(" \t");
    // A caption of blanks alone becomes empty, which shot and clip refuse.
    caption = a == std::string::npos ? std::string() : caption.substr(a);
    return window;
}

// Markdown text: every character that could start markup is escaped, so a caption or a note reads
// as written.
std::string mdText(const std::string& s) {
    std::string out;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) out += '\\';  // not a list item
    for (const char c : s) {
        // The backslash is in the list too, so that one in the text cannot cancel the escape that
        // follows it.
        if (std::string_view("\\`*_[]<>#|~").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// HTML text; a control character, which no HTML or XML page may hold, is shown as a blank.
std::string htmlText(const std::string& s) {
    std::string out;
    for (const char c : s) {
        // Where char is signed, the bytes of UTF-8 text above 127 are negative; the test for c >=
        // 0 lets them through unchanged.
        if ((c >= 0 && c < ' ' && c != '\t') || c == '\x7f') {
            out += ' ';
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // Needed because captions also stand inside quoted attributes, such as an image's alt
        // text.
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The actions as sentences: "Press Down 2 times. Press Enter."
std::string sentences(const std::vector<std::string>& actions) {
    std::string out;
    // Adds the full stops, which the actions come without.
    for (const std::string& a : actions) out += (out.empty() ? "" : " ") + a + ".";
    return out;
}

constexpr const char* kMadeBy = "made by tavrix-sim from a key script (its export): edit the script, not this page";

// Some properties are given twice. A browser keeps the last value it knows, so pixelated wins over
// crisp-edges where both are known, and the page-break names serve browsers without the newer
// break ones. In print, a step is kept on one page and a heading with what follows it.
constexpr const char* kStyle =
    "body { font-family: sans-serif; line-height: 1.45; color: #111; max-width: 50em; margin: 2em auto; "
    "padding: 0 1em; }\n"
    "h1, h2, h3 { line-height: 1.2; }\n"
    ".step { margin: 1.5em 0; }\n"
    ".keys { font-weight: bold; }\n"
    ".clip-keys { font-style: italic; }\n"
    "img { image-rendering: crisp-edges; image-rendering: pixelated; max-width: 100%; height: auto; "
    "border: 1px solid #999; }\n"
    "@media print {\n"
    "  body { max-width: none; margin: 0; padding: 0; font-size: 11pt; color: #000; }\n"
    "  .step { break-inside: avoid; page-break-inside: avoid; }\n"
    "  h2, h3 { break-after: avoid; page-break-after: avoid; }\n"
    "}\n";

}  // namespace

// Lower-cases ASCII letters, keeps digits and turns each stretch of other characters between them
// into one hyphen: "Main Screen (2)" gives "main-screen-2". A caption with no ASCII letter or
// digit gives an empty slug, which nextFile refuses.
std::string captionSlug(const std::string& caption) {
    std::string slug;
    bool gap = false;
    for (const unsigned char c : caption) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        const bool upper = c >= 'A' && c <= 'Z';
        if (!letter && !upper) {
            gap = true;
            continue;
        }
        // The hyphen is written only when another letter or digit follows, so a slug neither
        // starts nor ends with one.
        if (gap && !slug.empty()) slug += '-';
        gap = false;
        slug += upper ? char(c - 'A' + 'a') : char(c);
    }
    // The cut may fall just behind a hyphen, so trailing hyphens are removed again. The slug is
    // plain ASCII, so no character can be split.
    if (slug.size() > ManualExport::kMaxSlugBytes) {
        slug.resize(ManualExport::kMaxSlugBytes);
        while (!slug.empty() && slug.back() == '-') slug.pop_back();
    }
    return slug;
}

std::string shownScreenName() {
    if (!dev.poweredOn) return "Switched off";
    const ScreenId id = currentScreenId();
    const ScreenRow& row = screenRow(id);
    std::string name = row.view ? row.view : "Unknown screen";
    // Relies on the order of ScreenId: the settings pages must stay together between GeneralPage
    // and CalibrationPage.
    if (id >= ScreenId::GeneralPage && id <= ScreenId::CalibrationPage) name = "Settings: " + name;
    // An open shut-down question is named instead of the row's pop-up, not together with it.
    if (dev.shutdownOpen == 1) return name + ": shut-down question";
    if (row.page) name += std::string(": ") + row.page + " pop-up";
    return name;
}

// Sets only the kind and the text; shot and clip fill in the number, file, size and keys of a
// step.
ManualExport::Block ManualExport::makeBlock(Block::Kind kind, const std::string& text) {
    Block b;
    b.kind = kind;
    b.text = text;
    return b;
}

ManualExport::ManualExport(std::string dir) : dir_(std::move(dir)) {}

ManualExport::~ManualExport() = default;

std::string ManualExport::path(const std::string& file) const {
    return (std::filesystem::path(dir_) / file).string();
}

// Called for each step and again by finish. The flag is set on success only, so after a failure
// the next call tries again.
bool ManualExport::makeFolder(std::string& error) {
    if (folderMade_) return true;
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec || !std::filesystem::is_directory(dir_, ec)) {
        error = "cannot make the export folder " + dir_ + " (" + (ec ? ec.message() : "not a folder") + ")";
        return false;
    }
    folderMade_ = true;
    return true;
}

bool ManualExport::title(const std::string& text, std::string& error) {
    if (text.empty()) {
        error = "title takes the page's heading";
        return false;
    }
    // A title may come anywhere among the blocks, as heading() searches for it, but there can be
    // only one.
    for (const Block& b : blocks_)
        if (b.kind == Block::Title) {
            error = "the page has a title already";
            return false;
        }
    blocks_.push_back(makeBlock(Block::Title, text));
    return true;
}

bool ManualExport::section(const std::string& text, std::string& error) {
    if (text.empty()) {
        error = "section takes a heading";
        return false;
    }
    blocks_.push_back(makeBlock(Block::Section, text));
    return true;
}

bool ManualExport::note(const std::string& text, std::string& error) {
    if (text.empty()) {
        error = "note takes a paragraph of text";
        return false;
    }
    blocks_.push_back(makeBlock(Block::Note, text));
    return true;
}

// Names the next step's file without counting the step: the caller raises steps_ once its picture
// or recording has succeeded, so a failure leaves no gap in the numbers. With steps_ at 4, the
// caption "Main menu" and ".png" give "05-main-menu.png". The number also keeps steps with equal
// captions apart.
bool ManualExport::nextFile(const std::string& caption, const char* ending, std::string& file, std::string& error) {
    const std::string slug = captionSlug(caption);
    if (slug.empty()) {
        error = "the caption '" + caption + "' makes no file name: it needs an ASCII letter or digit";
        return false;
    }
    if (steps_ == kMaxSteps) {
        error = "an export holds at most " + std::to_string(kMaxSteps) + " steps (split the script)";
        return false;
    }
    // Comes after the checks, so a refused caption does not create the folder.
    if (!makeFolder(error)) return false;
    char number[16];
    std::snprintf(number, sizeof number, "%02d-", steps_ + 1);
    file = number + slug + ending;
    return true;
}

bool ManualExport::shot(const std::string& args, const ScriptHooks& hooks, std::string& error) {
    std::string caption;
    const bool window = splitWindow(args, caption);
    if (caption.empty()) {
        error = window ? "shot window takes a caption" : "shot takes a caption";
        return false;
    }
    // Both are needed: writeWindow makes the file and windowPicture gives the size noted in the
    // step.
    if (window && (!hooks.writeWindow || !hooks.windowPicture)) {
        error = "this host has no window picture";
        return false;
    }
    std::string file;
    if (!nextFile(caption, ".png", file, error)) return false;
    const int n = hooks.windowScale;
    Block step = makeBlock(Block::Step, caption);
    if (window) {
        if (!hooks.writeWindow(path(file), error)) return false;
        step.width = hooks.windowPicture->width() * n;
        step.height = hooks.windowPicture->height() * n;
    } else {
        step.width = kLcdWidth * n;
        step.height = kLcdHeight * n;
        std::vector<uint32_t> px(size_t(step.width) * step.height);
        // Each screen pixel becomes a block of n by n: with n at 3, columns 0 to 2 of the picture
        // read screen column 0.
        for (int y = 0; y < step.height; ++y)
            for (int x = 0; x < step.width; ++x) px[size_t(y) * step.width + x] = dev.LcdFrame[(y / n) * kLcdWidth + x / n];
        std::string why;
        if (!writePng(path(file), step.width, step.height, px.data(), why)) {
            error = cannotWrite(path(file), why);
            return false;
        }
    }
    // From here on nothing fails. Had the picture failed above, the number would be free for the
    // next step and the keys would stay in keys_ to be told there.
    step.number = ++steps_;
    step.file = file;
    step.keys = keys_.take();
    blocks_.push_back(std::move(step));
    return true;
}

bool ManualExport::clip(const std::string& args, SimHost& host, const ScriptHooks& hooks, std::string& error) {
    std::string caption;
    const bool window = splitWindow(args, caption);
    // clip_ holds the one running recorder, and starting another would replace it.
    if (clip_) {
        error = "a clip is running already (stop it first)";
        return false;
    }
    if (caption.empty()) {
        error = window ? "clip window takes a caption" : "clip takes a caption";
        return false;
    }
    if (window && !hooks.windowPicture) {
        error = "this host has no window picture";
        return false;
    }
    std::string file;
    if (!nextFile(caption, window ? ".apng" : ".gif", file, error)) return false;
    const int n = hooks.windowScale;
    clip_ = Recorder::start(host, path(file), window ? hooks.windowPicture : nullptr, n, error);
    if (!clip_) return false;
    // The step is added as soon as the recording starts, with the keys that led up to it; those
    // pressed during the clip are added by stopClip.
    Block step = makeBlock(Block::Step, caption);
    step.number = ++steps_;
    step.file = file;
    step.width = (window ? hooks.windowPicture->width() : kLcdWidth) * n;
    step.height = (window ? hooks.windowPicture->height() : kLcdHeight) * n;
    step.keys = keys_.take();
    blocks_.push_back(std::move(step));
    return true;
}

// Needs a running clip whose step is still the last block, since clip_ is used untested and the
// keys go to blocks_.back(). The recorder is released and the keys are taken even when stopping
// fails; the result is returned after that.
bool ManualExport::stopClip(std::string& error) {
    const bool ok = clip_->stop(error);
    clip_.reset();
    blocks_.back().clipKeys = keys_.take();
    return ok;
}

bool ManualExport::healthy(std::string& error) const {
    // With no clip running there is nothing that can have failed. A running one reports its
    // failure here, before it is stopped.
    if (!clip_ || clip_->failure().empty()) return true;
    error = clip_->failure();
    return false;
}

bool ManualExport::finish(std::string& error) {
    // Must come before the take below, or the keys pressed during the clip would end up in the
    // closing note instead of at the clip's step.
    if (clip_ && !stopClip(error)) return false;
    // Keys pressed after the last step are told at the end.
    if (const std::vector<std::string> rest = keys_.take(); !rest.empty())
        blocks_.push_back(makeBlock(Block::Note, "Then: " + sentences(rest)));
    // An export without any step has not made its folder yet.
    if (!makeFolder(error)) return false;
    // Both pages are rendered before the first is written. If index.html fails, index.md is
    // already in the folder.
    for (const auto& [name, text] : {std::pair{"index.md", markdown()}, std::pair{"index.html", html()}}) {
        std::string why;
        if (!writeOutputFile(path(name), text.data(), text.size(), why)) {
            error = cannotWrite(path(name), why);
            return false;
        }
    }
    return true;
}

std::string ManualExport::heading() const {
    for (const Block& b : blocks_)
        if (b.kind == Block::Title) return b.text;
    // The heading of a page whose script gave no title.
    return "Steps";
}

std::string ManualExport::markdown() const {
    std::string out = std::string("<!-- ") + kMadeBy + " -->\n# " + mdText(heading()) + "\n";
    for (const Block& b : blocks_) {
        switch (b.kind) {
        // Already printed at the top through heading(), wherever it stands among the blocks.
        case Block::Title: break;
        case Block::Section: out += "\n## " + mdText(b.text) + "\n"; break;
        case Block::Note: out += '\n' + mdText(b.text) + '\n'; break;
        case Block::Step:
            out += "\n### " + std::to_string(b.number) + ". " + mdText(b.text) + "\n\n";
            if (!b.keys.empty()) out += "**" + sentences(b.keys) + "**\n\n";
            // The file name needs no escaping: it is made of digits, lower-case letters, hyphens
            // and a fixed ending.
            out += "![" + mdText(b.text) + "](" + b.file + ")\n";
            if (!b.clipKeys.empty()) out += "\n*In the clip: " + sentences(b.clipKeys) + "*\n";
            break;
        }
    }
    return out;
}

std::string ManualExport::html() const {
    const std::string heading = this->heading();
    std::string out = std::string("<!DOCTYPE html>\n<!-- ") + kMadeBy +
                      " -->\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\" />\n<title>" + htmlText(heading) +
                      "</title>\n<style>\n" + kStyle + "</style>\n</head>\n<body>\n<h1>" + htmlText(heading) +
                      "</h1>\n";
    for (const Block& b : blocks_) {
        switch (b.kind) {
        case Block::Title: break;
        case Block::Section: out += "<h2>" + htmlText(b.text) + "</h2>\n"; break;
        case Block::Note: out += "<p>" + htmlText(b.text) + "</p>\n"; break;
        case Block::Step:
            // Step numbers only go up, so each id is unique and a link can point at a single step.
            out += "<div class=\"step\" id=\"step-" + std::to_string(b.number) + "\">\n<h3>" +
                   std::to_string(b.number) + ". " + htmlText(b.text) + "</h3>\n";
            if (!b.keys.empty()) out += "<p class=\"keys\">" + htmlText(sentences(b.keys)) + "</p>\n";
            // The size lets a browser keep the room free before the picture has loaded; the style
            // sheet still shrinks a picture wider than the page, in proportion.
            out += "<p><img src=\"" + htmlText(b.file) + "\" alt=\"" + htmlText(b.text) + "\" width=\"" +
                   std::to_string(b.width) + "\" height=\"" + std::to_string(b.height) + "\" /></p>\n";
            if (!b.clipKeys.empty())
                out += "<p class=\"clip-keys\">In the clip: " + htmlText(sentences(b.clipKeys)) + "</p>\n";
            out += "</div>\n";
            break;
        }
    }
    return out + "</body>\n</html>\n";
}
