// The manual a key script writes with --export: the series of steps, the keys in words, the two
// index pages, a second run writing the same bytes, and the lines that are refused.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/capture/manual_export.h"
#include "host/capture/png_io.h"
#include "host/common/composed_host.h"
#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ManualExportTest : public ProgramTest {
protected:
    // Runs `text` with the export folder `out` on a composed host at `scale`.
    int exportRun(const std::string& text, const fs::path& out, int scale = 1, std::string* err = nullptr) {
        ComposedHost host((dir / "data" / "bmp").string() + "/", scale);
        ScriptHooks hooks = host.scriptHooks();
        hooks.exportDir = out.string();
        std::istringstream in(text);
        std::ostringstream e;
        const int status = runScript(in, host, e, hooks);
        if (err) *err = e.str();
        return status;
    }
};

// Each case: the key lines before one shot, and what its step says of them.
TEST_F(ManualExportTest, TheKeysSinceTheStepBeforeInWords) {
    struct Case {
        const char* lines;
        const char* words;
    };
    const Case cases[] = {
        {"tap enter\n", "Press Enter."},
        {"hold power 1000\n", "Hold power for 1 s."},
        {"tap down\ntap down\ntap down\n", "Press Down 3 times."},
        {"tap down\nwait 300\ntap down\n", "Press Down 2 times."},  // a short pause is a person's pace
        {"tap down\nwait 1500\ntap down\n", "Press Down. Wait 1.5 s. Press Down."},
        {"tap enter\ntap down\ntap down\ntap enter\n", "Press Enter. Press Down 2 times. Press Enter."},
        // A recorded press and release under the long press is one press; at it or over, a hold.
        {"press up\nwait 200\nrelease up\nwait 150\npress up\nwait 90\nrelease up\n", "Press Up 2 times."},
        {"press f1\nwait 999\nrelease f1\n", "Press F1."},
        {"press f1\nwait 2500\nrelease f1\n", "Hold F1 for 2.5 s."},
        {"wait 600000\n", "Wait 10 min."},
        {"wait 250\n", ""},
        // The pointer on a key is that key; off every key it ends the press held, or is told.
        {"mouse down 199 494\nwait 100\nmouse up 199 494\n", "Press Enter."},
        {"press down\nwait 500\nmouse up -2 850\n", "Press Down."},
        {"mouse down 10 10\nmouse up 10 10\n",
         "Put the pointer down at 10, 10 (on no key). Lift the pointer at 10, 10 (on no key)."},
        {"press exit\n", "Press and hold Exit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        resetInstrument();
        const fs::path out = dir / "words";
        fs::remove_all(out);
        std::string err;
        ASSERT_EQ(exportRun(std::string(c.lines) + "shot The step\n", out, 1, &err), 0) << err;
        const std::string md = fileText(out / "index.md");
        const std::string expected = *c.words ? std::string("\n**") + c.words + "**\n\n![The step]" : "\n![The step]";
        EXPECT_NE(md.find("### 1. The step\n" + expected), std::string::npos) << md;
    }
    // A key held over a step is released in the next one.
    resetInstrument();
    std::string err;
    ASSERT_EQ(exportRun("press exit\nshot Held\nwait 3000\nrelease exit\nshot Let go\n", dir / "held", 1, &err), 0)
        << err;
    EXPECT_NE(fileText(dir / "held" / "index.md").find("### 2. Let go\n\n**Release Exit.**\n"), std::string::npos);
}

TEST(CaptionSlug, LowercaseLettersAndDigitsWithOneDashForEveryOtherRun) {
    const std::pair<std::string, std::string> cases[] = {
        {"The Modes list", "the-modes-list"},
        {"  Return spectrum: Marker pop-up!", "return-spectrum-marker-pop-up"},
        {"F1..F4 -- 5 dB/div", "f1-f4-5-db-div"},
        {"Pr\xc3\xbc" "fung \xc3\xa4 2", "pr-fung-2"},  // letters beyond ASCII are gaps
        {"???", ""},
        {"", ""},
        {std::string(47, 'a') + " bc", std::string(47, 'a')},  // cut at 48, no '-' at the end
    };
    for (const auto& [caption, slug] : cases) EXPECT_EQ(captionSlug(caption), slug) << caption;
}

// A series of every kind of step at scale 2: the names sort in the script's order, the LCD is its
// pixels repeated, the window the window picture, the clip an animation; the pages list the steps
// with their captions, the notes and headings where they stand, and the HTML parses as XML.
TEST_F(ManualExportTest, TheSeriesAndItsPages) {
    const fs::path out = dir / "out";
    const std::string script =
        "title Switching on & the <tabs>\n"
        "note The instrument starts switched off.\n"
        "hold power 1000\n"
        "shot The Modes list\n"
        "note A control character \x01 is no HTML.\n"
        "section Settings\n"
        "tap f2\n"
        "shot window The *Settings* list\n"
        "tap f1\n"
        "clip The Modes list again\n"
        "tap down\n"
        "wait 1000\n"
        "stop\n"
        "tap down\n";
    std::string err;
    ASSERT_EQ(exportRun(script, out, 2, &err), 0) << err;
    EXPECT_EQ(filesIn(out), (std::vector<std::string>{"01-the-modes-list.png", "02-the-settings-list.png",
                                                      "03-the-modes-list-again.gif", "index.html", "index.md"}));
    EXPECT_EQ(fileText(out / "index.md"),
              "<!-- made by tavrix-sim from a key script (its export): edit the script, not this page -->\n"
              "# Switching on & the \\<tabs\\>\n"
              "\n"
              "The instrument starts switched off.\n"
              "\n"
              "### 1. The Modes list\n"
              "\n"
              "**Hold power for 1 s.**\n"
              "\n"
              "![The Modes list](01-the-modes-list.png)\n"
              "\n"
              "A control character \x01 is no HTML.\n"
              "\n"
              "## Settings\n"
              "\n"
              "### 2. The \\*Settings\\* list\n"
              "\n"
              "**Press F2.**\n"
              "\n"
              "![The \\*Settings\\* list](02-the-settings-list.png)\n"
              "\n"
              "### 3. The Modes list again\n"
              "\n"
              "**Press F1.**\n"
              "\n"
              "![The Modes list again](03-the-modes-list-again.gif)\n"
              "\n"
              "*In the clip: Press Down. Wait 1 s.*\n"
              "\n"
              "Then: Press Down.\n");

    // The LCD of the first step, pixels repeated: the same picture as the Modes list drawn again.
    resetInstrument();
    SimHost plain;
    ASSERT_EQ(run(plain, "hold power 1000\n"), 0);
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(readPng((out / "01-the-modes-list.png").string(), w, h, px));
    ASSERT_EQ(w, 2 * kLcdWidth);
    ASSERT_EQ(h, 2 * kLcdHeight);
    bool repeated = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) repeated = repeated && px[size_t(y) * w + x] == dev.LcdFrame[(y / 2) * kLcdWidth + x / 2];
    EXPECT_TRUE(repeated) << "every LCD pixel a 2 x 2 block";
    ComposedHost window((dir / "data" / "bmp").string() + "/", 2);
    ASSERT_TRUE(readPng((out / "02-the-settings-list.png").string(), w, h, px));
    EXPECT_EQ(w, window.picture().width() * 2);
    EXPECT_EQ(fileText(out / "03-the-modes-list-again.gif").substr(0, 6), "GIF89a");

    const std::string html = fileText(out / "index.html");
    size_t at = 0;
    for (const char* part :
         {"<title>Switching on &amp; the &lt;tabs&gt;</title>", "@media print", "<h1>Switching on &amp; the &lt;tabs&gt;</h1>",
          "<p>The instrument starts switched off.</p>", "<h3>1. The Modes list</h3>",
          "<p class=\"keys\">Hold power for 1 s.</p>",
          "<img src=\"01-the-modes-list.png\" alt=\"The Modes list\" width=\"464\" height=\"348\" />",
          "<h2>Settings</h2>", "<h3>2. The *Settings* list</h3>", "<img src=\"02-the-settings-list.png\"",
          "<h3>3. The Modes list again</h3>", "<img src=\"03-the-modes-list-again.gif\"",
          "In the clip: Press Down. Wait 1 s.", "<p>Then: Press Down.</p>", "</html>\n"}) {
        const size_t next = html.find(part, at);
        EXPECT_NE(next, std::string::npos) << part << " after offset " << at << " in\n" << html;
        if (next != std::string::npos) at = next;
    }
    const std::string check = "python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' '" +
                              (out / "index.html").string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << "index.html is well-formed";
}

// The program twice on the same script into two folders: the same files, byte for byte, and no
// trace of where they were written.
TEST_F(ManualExportTest, ASecondRunWritesTheSameBytes) {
    const std::string script =
        "hold power 1000\nshot Modes\ntap down\ntap down\ntap enter\ntap enter\nclip Sweep\nwait 1500\nstop\n"
        "shot window Return spectrum\n";
    for (const char* name : {"first", "second"}) {
        fs::remove_all(dir / "data");
        fs::copy(DATA_DIR, dir / "data", fs::copy_options::recursive);
        ASSERT_EQ(sim(dataArg() + " --scale 2 --export '" + (dir / name).string() + "'", script), 0) << errText;
    }
    const std::vector<std::string> names = filesIn(dir / "first");
    EXPECT_EQ(names, filesIn(dir / "second"));
    EXPECT_EQ(names.size(), 5u);
    for (const std::string& n : names) EXPECT_EQ(fileText(dir / "first" / n), fileText(dir / "second" / n)) << n;
    EXPECT_EQ(fileText(dir / "first" / "index.html").find(dir.string()), std::string::npos);
    EXPECT_EQ(fileText(dir / "first" / "index.md").find(dir.string()), std::string::npos);
}

TEST_F(ManualExportTest, BadLinesSayWhatAndWhere) {
    struct Case {
        const char* script;
        bool exporting;
        const char* error;
    };
    const Case cases[] = {
        {"shot The Modes list\n", false, "script line 1: shot writes a step of a manual: it needs --export DIR\n"},
        {"tap enter\nclip window Sweep\n", false, "script line 2: clip writes a step of a manual: it needs --export DIR\n"},
        {"shot ?!\n", true, "script line 1: the caption '?!' makes no file name: it needs an ASCII letter or digit\n"},
        {"shot\n", true, "script line 1: shot takes a caption\n"},
        {"shot window\n", true, "script line 1: shot window takes a caption\n"},
        {"clip A\nclip B\n", true, "script line 2: a clip is running already (stop it first)\n"},
        {"title A\ntitle B\n", true, "script line 2: the page has a title already\n"},
        {"note\n", true, "script line 1: note takes a paragraph of text\n"},
        {"section\n", true, "script line 1: section takes a heading\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        resetInstrument();
        fs::remove_all(dir / "out");
        std::string err;
        if (c.exporting) {
            EXPECT_EQ(exportRun(c.script, dir / "out", 1, &err), 2);
        } else {
            SimHost host;
            EXPECT_EQ(run(host, c.script, &err), 2);
        }
        EXPECT_EQ(err, c.error);
        EXPECT_FALSE(fs::exists(dir / "out" / "index.md")) << "a run that stops at a bad line writes no index";
    }
    // Without --export the prose lines write nothing and pass.
    SimHost host;
    EXPECT_EQ(run(host, "title T\nsection S\nnote N\n"), 0);

    // The 100th step, and an export folder that is a file.
    std::string many;
    for (int i = 1; i <= ManualExport::kMaxSteps + 1; ++i) many += "shot Step " + std::to_string(i) + "\n";
    std::string err;
    EXPECT_EQ(exportRun(many, dir / "many", 1, &err), 2);
    EXPECT_EQ(err, "script line 100: an export holds at most 99 steps (split the script)\n");
    EXPECT_TRUE(fs::exists(dir / "many" / "99-step-99.png"));
    std::ofstream(dir / "file") << "x";
    EXPECT_EQ(exportRun("shot A\n", dir / "file", 1, &err), 2);
    EXPECT_EQ(err.rfind("script line 1: cannot make the export folder " + (dir / "file").string() + " (", 0), 0u) << err;
    EXPECT_EQ(fileText(dir / "file"), "x");

    // The option needs a folder.
    EXPECT_EQ(sim(dataArg() + " --export", ""), 2);
    EXPECT_EQ(errText, "tavrix-sim: --export needs a value\ntry 'tavrix-sim --help'\n");
}

// The window's F12 captions: the screen state's view, with its pop-up or question.
TEST_F(ManualExportTest, TheScreenShownByName) {
    EXPECT_EQ(shownScreenName(), "Switched off");
    const std::pair<const char*, const char*> cases[] = {
        {"hold power 1000\n", "Modes list"},
        {"hold power 1000\ntap down\ntap down\ntap enter\ntap enter\ntap f2\n", "Return spectrum: Marker pop-up"},
        {"hold power 1000\ntap f2\ntap enter\n", "Settings: General"},
        {"hold power 1000\nhold power 1000\n", "Modes list: shut-down question"},
        {"hold power 1000\ntap f4\n", "Info"},
    };
    for (const auto& [script, name] : cases) {
        resetInstrument();
        SimHost host;
        ASSERT_EQ(run(host, script), 0);
        EXPECT_EQ(shownScreenName(), name) << script;
    }
}

}  // namespace
