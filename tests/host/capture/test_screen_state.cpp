// The screen state as JSON: known screens of every mode, reached by the scripts of the golden
// frames, each against a hand-checked document in tests/host/state/<case>.json (its read-outs read
// off tests/golden/<case>.png); the selected row of every screen case against the texts its screen
// draws; the path rules of the state command; the JSON texts themselves.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "core/dispatch.h"
#include "core/screen_table.h"
#include "host/capture/json_value.h"
#include "host/capture/png_io.h"
#include "host/capture/screen_state.h"
#include "host_fixture.h"
#include "lcd/text.h"
#include "screen_cases.h"

namespace {

const std::filesystem::path kStateDir = std::filesystem::path(GOLDEN_DIR) / ".." / "host" / "state";

std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ScreenState : public HostTest {
protected:
    // Runs the golden case's script and checks that it ends on the golden frame, so the expected
    // document describes that very picture.
    void reachGoldenScreen(const std::string& name) {
        SimHost host;
        std::string err;
        ASSERT_EQ(run(host, readText(std::filesystem::path(GOLDEN_DIR) / (name + ".script")), &err), 0) << err;
        int w = 0, h = 0;
        std::vector<uint32_t> reference;
        ASSERT_TRUE(readPng((std::filesystem::path(GOLDEN_DIR) / (name + ".png")).string(), w, h, reference));
        ASSERT_TRUE(std::equal(reference.begin(), reference.end(), dev.LcdFrame)) << "not the golden frame";
    }
};

TEST_F(ScreenState, KnownScreensOfEveryMode) {
    const char* const cases[] = {
        "powered_off",                   // off: only the settings
        "modes_list_third_row",          // a tab page and its selected row
        "shutdown_dialog_yes",           // the dialog over the Modes list
        "page_general_edit_standard",    // a settings page while a value is edited
        "page_password_partial",         // the access code entered so far, the digit under edit
        "page_calibration_edit_level",   // a digit editor on a calibration row
        "sa_chooser_rtn",                // a chooser's answer
        "fwd_channel_levels",            // list markers and their difference
        "fwd_range_popup_editing",       // the channel range pop-up, editing
        "fwd_channel_table",             // the table's rows as shown
        "fwd_channel_spectrum",          // the spectrum markers and their delta
        "rtn_max_hold_noise",            // the return analyzer's traces
        "rtn_marker_popup_editing",      // the Marker pop-up, editing
        "tdr_trace_normal_marker_feet",  // the TDR marker moved by hand, distance in feet
        "tdr_return_settings_tx_level",  // the return view of the TDR with its Settings pop-up
        "leakage_setup_edit_f2",         // a frequency edited digit by digit
        "leakage_held_f2",               // the leakage chart held, on F1
        "cpd_warning_yes",               // the attention question
        "cpd_active_tx_popup",           // the active radar's TX level pop-up
        "cpd_passive_averaging",         // the passive radar averaging sweeps
    };
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        resetInstrument();
        reachGoldenScreen(name);
        const std::string actual = screenStateJson();
        const std::filesystem::path expectedFile = kStateDir / (std::string(name) + ".json");
        const std::string expected = readText(expectedFile);
        if (actual != expected) {
            const std::filesystem::path out = std::filesystem::path(GOLDEN_OUT_DIR) / "state";
            std::filesystem::create_directories(out);
            std::ofstream(out / (std::string(name) + ".actual.json"), std::ios::binary) << actual;
            ADD_FAILURE() << "differs from " << expectedFile << "; see " << (out / name).string() << ".actual.json";
        }
    }
}

// The texts lcdDrawText draws while `draw` runs, as the document would name them.
std::vector<std::string> drawnTexts(void (*draw)()) {
    static std::vector<std::string>* sink;
    std::vector<std::string> texts;
    sink = &texts;
    setDrawnTextHook([](const char* t) { sink->push_back(shownText(t)); });
    draw();
    setDrawnTextHook(nullptr);
    return texts;
}

// The string value of `field` in the object at `key` of the document, or "" where the key holds
// null.
std::string stringIn(const std::string& doc, const std::string& key, const std::string& field) {
    const JsonDoc parsed = JsonDoc::parse(doc);
    const JsonDoc& object = parsed.at(key);
    return object.is_null() ? "" : object.at(field).get<std::string>();
}

// A row the screen drew: the whole text, or the label of a labelled value (" F1: 133.250 MHz ").
bool drewRow(const std::vector<std::string>& drawn, const std::string& text) {
    return std::any_of(drawn.begin(), drawn.end(), [&](const std::string& d) {
        return d == text || (d.size() > text.size() && d.compare(0, text.size(), text) == 0 && d[text.size()] == ':');
    });
}

TEST_F(ScreenState, TheSelectedRowIsOneTheScreenDraws) {
    int withRows = 0;
    for (const ScreenCase& c : kScreenCases) {
        SCOPED_TRACE(c.name);
        resetInstrument();
        SimHost host;
        ASSERT_EQ(run(host, c.script), 0);
        const ScreenId id = currentScreenId();
        ASSERT_NE(id, kNoScreen);
        const ScreenRow& row = screenRow(id);
        const std::string doc = screenStateJson();
        const std::string selected = stringIn(doc, "selected", "text");
        if (row.rows.selected && row.rows.selected() <= screenRowCount(row)) {
            ++withRows;
            ASSERT_NE(selected, "") << "a screen with rows reports its selected one";
            EXPECT_TRUE(drewRow(drawnTexts(row.draw), selected)) << "\"" << selected << "\" is not drawn";
        } else {
            EXPECT_EQ(selected, "") << "a screen without a selected row reports none";
        }
        if (dev.shutdownOpen) {
            const std::string answer = stringIn(doc, "dialog", "selected");
            ASSERT_NE(answer, "");
            EXPECT_TRUE(drewRow(drawnTexts(drawShutdownDialog), answer)) << answer;
        }
    }
    EXPECT_GT(withRows, 0);
}

// Each screen of the table is reached by one of the screen cases, so the frames, the benchmarks
// and the checks above see every screen.
TEST_F(ScreenState, TheScreenCasesReachEveryScreen) {
    std::set<ScreenId> reached;
    for (const ScreenCase& c : kScreenCases) {
        resetInstrument();
        SimHost host;
        ASSERT_EQ(run(host, c.script), 0) << c.name;
        reached.insert(currentScreenId());
    }
    for (size_t i = 0; i < kScreenCount; ++i)
        EXPECT_TRUE(reached.count(ScreenId(i)))
            << "no case in screen_cases.h reaches " << screenRow(ScreenId(i)).view << " / "
            << (screenRow(ScreenId(i)).page ? screenRow(ScreenId(i)).page : "-");
}

TEST_F(ScreenState, TheCommandWritesTheDocumentAndReplacesAnOlderFile) {
    SimHost host;
    const auto path = dir / "s.json";
    std::ofstream(path) << std::string(100000, 'x');  // longer than the document
    ASSERT_EQ(run(host, "hold power 1000\ntap f2\nstate " + path.string() + "\n"), 0);
    EXPECT_EQ(readText(path), screenStateJson());
    EXPECT_NE(readText(path).find("\"tab\": \"Settings\""), std::string::npos);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data", "s.json"})) << "no temporary file left";
}

TEST_F(ScreenState, BadPathsStopTheScript) {
    std::filesystem::create_directories(dir / "taken.json");  // a folder where the file would go
    std::ofstream(dir / "taken.json" / "inside") << "kept";
    struct Case {
        std::string line, reason;
    };
    const std::string missing = (dir / "no-such-folder" / "s.json").string();
    const std::string folder = (dir / "taken.json").string();
    const Case cases[] = {
        {"state", "state takes a path"},
        {"state s.txt", "state path must end in .json: s.txt"},
        {"state .json", "state path must end in .json: .json"},
        {"state " + missing, "cannot write " + missing + " (No such file or directory)"},
        {"state " + folder, "cannot write " + folder + " (a folder)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        resetInstrument();
        SimHost host;
        const auto after = dir / "after.json";
        std::string err;
        EXPECT_EQ(run(host, "wait 10\n" + c.line + "\nstate " + after.string() + "\n", &err), 2);
        EXPECT_EQ(err, "script line 2: " + c.reason + "\n");
        EXPECT_FALSE(std::filesystem::exists(after)) << "later lines do not run";
    }
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) entries += e.path().filename() != "data";
    EXPECT_EQ(entries, 1) << "only the folder: no temporary file left beside it";
    EXPECT_EQ(readText(dir / "taken.json" / "inside"), "kept");
}

// Screen texts are bytes: each byte is its own character, the document stays plain ASCII.
TEST(JsonText, StringsAreEscaped) {
    struct Case {
        std::string text, literal;
    };
    const Case cases[] = {
        {"Ch. min", "\"Ch. min\""},
        {"a\"b", "\"a\\\"b\""},
        {"C:\\serv", "\"C:\\\\serv\""},
        {"two\nlines\ttab\r", "\"two\\nlines\\ttab\\r\""},
        {std::string("\x01s\x05", 3), "\"\\u0001s\\u0005\""},
        {std::string("nul\0end", 7), "\"nul\\u0000end\""},
        {"\x7f\xe9\xff", "\"\\u007f\\u00e9\\u00ff\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printJson(jsonText(c.text)), c.literal) << c.literal;
        // Read back, the text is the same characters.
        EXPECT_EQ(JsonDoc::parse(c.literal), jsonText(c.text)) << c.literal;
    }
    // Text read from a file may hold any character: beyond the first 256 it is escaped too, as a
    // surrogate pair beyond U+FFFF.
    EXPECT_EQ(printJson(JsonDoc("\u00b5s \u20ac \U0001F600")), "\"\\u00b5s \\u20ac \\ud83d\\ude00\"");
    // As UTF-8 they stay what they are; control characters and DEL are still escaped.
    EXPECT_EQ(printJson(JsonDoc("\u00b5s \u20ac \U0001F600 \x7f\t"), nullptr, 0, JsonChars::Utf8),
              "\"\u00b5s \u20ac \U0001F600 \\u007f\\t\"");
}

TEST(JsonText, NumbersAreReadFromTheirTextOrRefused) {
    struct Case {
        const char* text;
        const char* printed;
    };
    const Case cases[] = {
        {"-12.3", "-12.3"}, {"0.000", "0.0"},  {"-0", "0"},    {"133.250", "133.25"}, {"5", "5"},
        {"-20.0", "-20.0"}, {"nan", "null"},   {"-inf", "null"}, {"01", "null"},      {"1.", "null"},
        {".5", "null"},     {"1e5", "null"},   {"-", "null"},  {"", "null"},          {" 5", "null"},
        {"5dB", "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(printJson(jsonNumber(c.text)), c.printed) << c.text;
    EXPECT_TRUE(jsonNumber("5").is_number_integer());
    EXPECT_TRUE(jsonNumber("5.0").is_number_float());
}

TEST(JsonText, LayoutIsFixed) {
    JsonDoc doc = JsonDoc::object();
    doc["b"] = JsonDoc::array({1, -2});
    doc["a"] = JsonDoc::object();
    doc["a"]["value"] = 1.5;
    doc["a"]["unit"] = "us";
    doc["c"] = JsonDoc::array({JsonDoc::object()});
    doc["c"][0]["x"] = nullptr;
    doc["c"][0]["y"] = false;
    doc["d"] = JsonDoc::object();
    doc["e"] = JsonDoc::array();
    const JsonOneLine quantities = [](std::string_view, const JsonDoc& o) { return o.contains("unit"); };
    EXPECT_EQ(printJson(doc, quantities),
              "{\n"
              "  \"b\": [1, -2],\n"
              "  \"a\": {\"value\": 1.5, \"unit\": \"us\"},\n"
              "  \"c\": [\n"
              "    {\n"
              "      \"x\": null,\n"
              "      \"y\": false\n"
              "    }\n"
              "  ],\n"
              "  \"d\": {},\n"
              "  \"e\": []\n"
              "}");
    // The key of an array's elements is the array's.
    const JsonOneLine rows = [](std::string_view key, const JsonDoc&) { return key == "c"; };
    EXPECT_EQ(printJson(doc["c"], rows, 0), "[\n  {\n    \"x\": null,\n    \"y\": false\n  }\n]");
    JsonDoc list = JsonDoc::object();
    list["c"] = doc["c"];
    EXPECT_EQ(printJson(list, rows), "{\n  \"c\": [\n    {\"x\": null, \"y\": false}\n  ]\n}");
}

// Channel names come from the plan file as bytes: quotes, backslashes and bytes above 127 reach
// the document escaped.
TEST_F(ScreenState, ChannelNamesFromThePlanAreEscaped) {
    // Two records: name (3 bytes), vision carrier kHz (i32), one byte not interpreted.
    const unsigned char plan[] = {2,    0,   0, 0,    '"',  '\\', 'x', 0x22, 0xd8, 0, 0, 0,  // 55,330 kHz
                                  0xe9, 'z', 0, 0x52, 0xf1, 0,    0,   0};                   // 61,778 kHz
    std::ofstream(dir / "data" / "serv" / "NTSC", std::ios::binary)
        .write(reinterpret_cast<const char*>(plan), sizeof plan);
    SimHost host;
    ASSERT_EQ(run(host, "hold power 1000\ntap down\ntap down\ntap enter\ntap left\ntap enter\n"), 0);
    ASSERT_EQ(dev.channelCount, 2);
    const std::string json = screenStateJson();
    EXPECT_NE(json.find("\"first\": {\"index\": 0, \"label\": \"\\\"\\\\x/57 MHz\"}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"last\": {\"index\": 1, \"label\": \"\\u00e9z/63 MHz\"}"), std::string::npos) << json;
}

}  // namespace
