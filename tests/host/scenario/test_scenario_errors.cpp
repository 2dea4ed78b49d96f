// Bad scenario files, each with the one line its reader gives: the place of the offending value,
// key or table header, and what is wrong, for every kind of fault the format names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scenario/scenario.h"

namespace {

// Feeds faulty scenario texts to readScenario and compares the whole error string, place and
// wording together. The rows come from badCases, which builds them with repeat and task, and the
// first test runs them one after another with a new Scenario and error string for each. The rows
// leave out the "lab.toml:" prefix, which the test puts in front. That same test marks the
// Scenario before the read and checks the mark afterwards, so a failed read may not leave half a
// result behind. A second test covers control characters in a quoted value, which must not break
// the message into several lines.
struct BadCase {
    // Printed only when an expectation fails. It takes no part in the comparison, but it is what
    // tells one row from another in the output of a loop.
    const char* what;
    // The complete file content, owned as a std::string because most rows join it from pieces at
    // run time; a plain pointer would be left pointing at a destroyed temporary.
    std::string text;
    // Starts with line:column, both counted from 1, and is compared in full. Changing a limit, a
    // unit, the order of an "allowed" list or a single word of a message therefore means changing
    // the rows that quote it.
    std::string error;  // after "lab.toml:"
};

// Serves two kinds of row: texts that are too long and arrays with too many entries. An n of 0 or
// less gives an empty string. With "µ" and 61 the result is 61 characters but 122 bytes in UTF-8,
// so the row expecting "61 characters" would fail if the reader counted bytes.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A file with a name and one task holding `when`.
std::string task(const std::string& when) { return "name = \"x\"\n[[tasks]]\ntext = \"t\"\nwhen = [" + when + "]\n"; }

std::vector<BadCase> badCases() {
    // A valid first line, so that the missing-name error cannot hide the fault a row is about.
    // Rows that test the name itself, or its absence, write their text without it.
    const std::string n = "name = \"x\"\n";
    return {
        // The TOML itself.
        {"syntax error", n + "[tdr\n", "2:5: Error while parsing table header: expected ']', saw '\\n'"},
        {"key defined twice", n + "name = \"y\"\n",
         "2:8: Error while parsing key-value pair: cannot redefine existing string 'name'"},
        // Unknown keys, with the keys allowed there.
        {"unknown top-level key", n + "\nnmae = 3\n",
         "3:1: unknown key 'nmae' at the top level; allowed: name, description, tdr, leakage, cpd, return, forward, "
         "tasks"},
        {"unknown key in a table", n + "[tdr]\nunit = \"m\"\nnose_floor = -30\n",
         "4:1: unknown key 'nose_floor' in [tdr]; allowed: unit, reflections, noise_floor"},
        {"unknown key in an entry", n + "[[tdr.reflections]]\ndistance = 10\nsize = -3\n  gain = 1\n",
         "5:3: unknown key 'gain' in tdr.reflections[0]; allowed: distance, size"},
        {"unknown key in a condition", task("{ path = \"view\", is = 1, iss = 3 }"),
         "4:34: unknown key 'iss' in tasks[0].when[0]; allowed: path, is, within, from, to"},
        {"unknown key in a sub-table", n + "[return.ingress]\ncentre = 5\nlevel = 0\nwidth = 1\n",
         "5:1: unknown key 'width' in [return.ingress]; allowed: centre, level"},
        {"a key with a line break stays on one line", n + "\"a\\nb\" = 1\n",
         "2:1: unknown key 'a\\nb' at the top level; allowed: name, description, tdr, leakage, cpd, return, forward, "
         "tasks"},
        // Wrong types: what was expected.
        {"number expected", n + "[tdr]\nnoise_floor = \"low\"\n",
         "3:15: tdr.noise_floor is text \"low\"; expected a number"},
        {"whole number expected", n + "[leakage]\non_ms = \"1000\"\noff_ms = 500\n",
         "3:9: leakage.on_ms is text \"1000\"; expected a whole number"},
        {"text expected", "name = 5\n", "1:8: name is a whole number; expected text"},
        {"true or false expected", n + "[forward]\nchannels = [{ centre = 121, missing = 1 }]\n",
         "3:39: forward.channels[0].missing is a whole number; expected true or false"},
        {"table expected", n + "tdr = [1]\n", "2:7: tdr is an array; expected a table"},
        {"array expected", n + "[return]\ncarriers = { centre = 5 }\n",
         "3:12: return.carriers is a table; expected an array of tables"},
        {"entry not a table", n + "[tdr]\nreflections = [{ distance = 5, size = -1 }, 7]\n",
         "3:45: tdr.reflections[1] is a whole number; expected a table"},
        {"number or none expected", n + "[leakage]\nlevel = true\n",
         "3:9: leakage.level is true/false; expected a number or \"none\""},
        {"a text other than none", n + "[cpd]\ndelay = \"off\"\n", "3:9: cpd.delay is \"off\"; allowed: a number or \"none\""},
        {"a fraction where a whole number is", n + "[forward]\nchannels = [{ centre = 121.5, offset = 1 }]\n",
         "3:24: forward.channels[0].centre is 121.5; expected a whole number"},
        {"is of no value kind", task("{ path = \"view\", is = [1] }"),
         "4:31: tasks[0].when[0].is is an array; expected text, a number or true/false"},
        {"is not finite", task("{ path = \"view\", is = nan }"), "4:31: tasks[0].when[0].is is nan; expected a finite number"},
        {"a unit that is none", n + "[tdr]\nunit = \"km\"\n", "3:8: tdr.unit is \"km\"; allowed: \"m\" or \"ft\""},
        {"found_on of another word", n + "[leakage]\nfound_on = \"f1\"\n",
         "3:12: leakage.found_on is \"f1\"; allowed: \"F1\", \"F2\" or \"both\""},
        // Out of range, with the range and its unit.
        {"metres beyond the TDR's range", n + "[tdr]\nreflections = [\n  { distance = 900, size = -6 },\n]\n",
         "4:16: tdr.reflections[0].distance is 900 m; allowed: more than 0, at most 540 m"},
        {"feet limit per unit", n + "[tdr]\nunit = \"ft\"\nreflections = [{ distance = 1771, size = -6 }]\n",
         "4:29: tdr.reflections[0].distance is 1771 ft; allowed: more than 0, at most 1770 ft"},
        {"distance of zero", n + "[tdr]\nreflections = [{ distance = 0, size = -6 }]\n",
         "3:29: tdr.reflections[0].distance is 0 m; allowed: more than 0, at most 540 m"},
        {"reflection size", n + "[tdr]\nreflections = [{ distance = 5, size = 0.5 }]\n",
         "3:39: tdr.reflections[0].size is 0.5 dB; allowed: -60 to 0 dB"},
        {"noise floor", n + "[tdr]\nnoise_floor = -75\n", "3:15: tdr.noise_floor is -75 dB; allowed: -70 to -10 dB"},
        {"leak level", n + "[leakage]\nlevel = -80.5\n", "3:9: leakage.level is -80.5 dBmV/m; allowed: -80 to 0 dBmV/m"},
        {"leak level nan", n + "[leakage]\nlevel = nan\n", "3:9: leakage.level is nan dBmV/m; allowed: -80 to 0 dBmV/m"},
        {"on_ms range", n + "[leakage]\non_ms = 0\noff_ms = 500\n",
         "3:9: leakage.on_ms is 0 ms; allowed: 500 to 600000 ms"},
        {"echo delay", n + "[cpd]\ndelay = 25.5\n", "3:9: cpd.delay is 25.5 µs; allowed: more than 0, at most 25 µs"},
        {"echo distance in feet", n + "[cpd]\nunit = \"ft\"\ndistance = 11061\n",
         "4:12: cpd.distance is 11061 ft; allowed: more than 0, at most 11060 ft"},
        {"echo level", n + "[cpd]\nlevel = -61\n", "3:9: cpd.level is -61 dB; allowed: -60 to 0 dB"},
        {"carrier centre", n + "[[return.carriers]]\ncentre = 101\nlevel = 0\n",
         "3:10: return.carriers[0].centre is 101 MHz; allowed: 0 to 100 MHz"},
        {"carrier width", n + "[[return.carriers]]\ncentre = 30\nlevel = 0\nwidth = 0.1\n",
         "5:9: return.carriers[0].width is 0.1 MHz; allowed: 0.2 to 10 MHz"},
        {"ingress level", n + "[return.ingress]\ncentre = 5\nlevel = 61\n",
         "4:9: return.ingress.level is 61 dBmV; allowed: -40 to 60 dBmV"},
        {"tilt", n + "[forward]\ntilt = 21\n", "3:8: forward.tilt is 21 dB; allowed: -20 to 20 dB"},
        {"channel centre", n + "[forward]\nchannels = [{ centre = 0, offset = 1 }]\n",
         "3:24: forward.channels[0].centre is 0 MHz; allowed: 1 to 1000 MHz"},
        {"channel offset", n + "[forward]\nchannels = [{ centre = 55, offset = 21 }]\n",
         "3:37: forward.channels[0].offset is 21 dB; allowed: -40 to 20 dB"},
        {"time limit", n + "[[tasks]]\ntext = \"t\"\ntime_limit = 0.5\nwhen = [{ path = \"view\", is = 1 }]\n",
         "4:14: tasks[0].time_limit is 0.5 s; allowed: 1 to 86400 s"},
        {"negative tolerance", task("{ path = \"view\", is = 1, within = -0.1 }"),
         "4:43: tasks[0].when[0].within is -0.1; allowed: at least 0"},
        {"from not finite", task("{ path = \"view\", from = inf }"),
         "4:33: tasks[0].when[0].from is inf; allowed: a finite number"},
        // Texts of the wrong length, counted in characters.
        {"empty name", "name = \"\"\n", "1:8: name has 0 characters; allowed: 1 to 60"},
        {"name of 61 characters", "name = \"" + repeat("µ", 61) + "\"\n", "1:8: name has 61 characters; allowed: 1 to 60"},
        {"name on two lines", "name = \"\"\"\nLab\n2\"\"\"\n",
         "1:8: name holds a line break or control character; allowed: one line"},
        {"description too long", n + "description = \"" + repeat("d", 401) + "\"\n",
         "2:15: description has 401 characters; allowed: at most 400"},
        {"task text too long", n + "[[tasks]]\ntext = \"" + repeat("t", 121) + "\"\nwhen = [{ path = \"view\", is = 1 }]\n",
         "3:8: tasks[0].text has 121 characters; allowed: 1 to 120"},
        // Required keys: the place of their table.
        {"no name", "description = \"d\"\n", "1:1: the scenario has no 'name'"},
        {"task without when", n + "[[tasks]]\ntext = \"a\"\nwhen = [{ path = \"view\", is = 1 }]\n\n[[tasks]]\ntext = \"b\"\n",
         "6:1: tasks[1] has no 'when'"},
        {"task without text", n + "[[tasks]]\nwhen = [{ path = \"view\", is = 1 }]\n", "2:1: tasks[0] has no 'text'"},
        {"reflection without size", n + "[tdr]\nreflections = [{ distance = 5 }]\n",
         "3:16: tdr.reflections[0] has no 'size'"},
        {"carrier without level", n + "[return]\ncarriers = [{ centre = 5 }]\n", "3:13: return.carriers[0] has no 'level'"},
        {"ingress without centre", n + "[return]\n[return.ingress]\nlevel = 5\n", "3:1: [return.ingress] has no 'centre'"},
        {"noise band without to", n + "[return.noise_band]\nfrom = 5\nlevel = 5\n", "2:1: [return.noise_band] has no 'to'"},
        {"condition without path", task("{ is = 1 }"), "4:9: tasks[0].when[0] has no 'path'"},
        {"condition without a value", task("{ path = \"view\" }"), "4:9: tasks[0].when[0] has no 'is', 'from' or 'to'"},
        {"channel without a change", n + "[[forward.channels]]\ncentre = 121\n",
         "2:1: forward.channels[0] has neither 'offset' nor 'missing = true'"},
        {"channel missing = false without offset", n + "[forward]\nchannels = [{ centre = 121, missing = false }]\n",
         "3:13: forward.channels[0] has neither 'offset' nor 'missing = true'"},
        // Too many entries: the first one too many.
        {"nine reflections", n + "[tdr]\nreflections = [\n" + repeat("{ distance = 5, size = -1 },\n", 9) + "]\n",
         "12:1: tdr.reflections has 9 entries; allowed: at most 8"},
        {"nine carriers", n + repeat("[[return.carriers]]\ncentre = 5\nlevel = 1\n", 9),
         "26:1: return.carriers has 9 entries; allowed: at most 8"},
        {"151 channels", [&] {
             std::string s = n + "[forward]\nchannels = [\n";
             // The centres run from 1 to 151, all different and inside the allowed 1 to 1000 MHz.
             // A repeated or out-of-range centre would be a second fault in the text, and the row
             // is meant to show the count alone.
             for (int i = 1; i <= 151; ++i) s += "{ centre = " + std::to_string(i) + ", offset = 1 },\n";
             // The array has to be closed, since otherwise the text would be a TOML syntax error
             // and not a valid file with too many channels. The comma after the last entry is
             // allowed in a TOML array.
             return s + "]\n";
         }(),
         "154:1: forward.channels has 151 entries; allowed: at most 150"},
        {"21 tasks", n + repeat("[[tasks]]\ntext = \"t\"\nwhen = [{ path = \"view\", is = 1 }]\n", 21),
         "62:1: tasks has 21 entries; allowed: at most 20"},
        {"nine conditions", task(repeat("{ path = \"view\", is = 1 }, ", 9)),
         "4:225: tasks[0].when has 9 entries; allowed: 1 to 8"},
        {"no condition", task(""), "4:8: tasks[0].when has 0 entries; allowed: 1 to 8"},
        // Keys that exclude or need each other.
        {"delay and distance", n + "[cpd]\ndistance = 30\nlevel = -10\ndelay = 0.5\n",
         "5:1: [cpd] has both 'delay' and 'distance'; give one"},
        {"none and distance", n + "[cpd]\ndelay = \"none\"\ndistance = 30\n",
         "4:1: [cpd] has both 'delay' and 'distance'; give one"},
        {"on without off", n + "[leakage]\nlevel = -20\non_ms = 1000\n",
         "4:1: [leakage] has 'on_ms' without 'off_ms'; give both or neither"},
        {"off without on", n + "[leakage]\noff_ms = 1000\n",
         "3:1: [leakage] has 'off_ms' without 'on_ms'; give both or neither"},
        {"not a multiple of 500", n + "[leakage]\non_ms = 1000\noff_ms = 1250\n",
         "4:10: leakage.off_ms is 1250 ms; allowed: multiples of 500 ms"},
        {"a centre listed twice",
         n + "[forward]\nchannels = [\n  { centre = 121, offset = -3 },\n  { centre = 55, missing = true },\n"
             "  { centre = 121.0, offset = 2 },\n]\n",
         "6:14: forward.channels[2].centre 121 MHz is listed twice (first as forward.channels[0])"},
        {"noise band from above to", n + "[return.noise_band]\nfrom = 40\nto = 30\nlevel = 10\n",
         "3:8: return.noise_band.from is 40 MHz; allowed: below to (30 MHz)"},
        {"noise band from at to", n + "[return.noise_band]\nfrom = 30\nto = 30\nlevel = 10\n",
         "3:8: return.noise_band.from is 30 MHz; allowed: below to (30 MHz)"},
        {"condition from above to", task("{ path = \"markers.0.level.value\", from = -3, to = -5 }"),
         "4:50: tasks[0].when[0].from is -3; allowed: at most to (-5)"},
        {"within with a text", task("{ path = \"view\", is = \"TDR trace\", within = 1 }"),
         "4:44: tasks[0].when[0].within needs a number in 'is', not text \"TDR trace\""},
        {"within with true/false", task("{ path = \"measurement.held\", is = true, within = 1 }"),
         "4:49: tasks[0].when[0].within needs a number in 'is', not true/false"},
        {"within without is", task("{ path = \"markers.0.level.value\", from = 1, within = 1 }"),
         "4:53: tasks[0].when[0].within needs a number in 'is'"},
        {"is and from", task("{ path = \"markers.0.level.value\", is = 3, from = 1 }"),
         "4:51: tasks[0].when[0] has both 'is' and 'from'; give one"},
        {"to and is", task("{ path = \"markers.0.level.value\", to = 3, is = 1 }"),
         "4:51: tasks[0].when[0] has both 'is' and 'to'; give one"},
        // The path's own reason.
        {"empty path", task("{ path = \"\", is = 1 }"), "4:18: tasks[0].when[0].path: a path of the state is empty"},
        {"empty step", task("{ path = \"markers..level\", is = 1 }"),
         "4:18: tasks[0].when[0].path: empty step in the path 'markers..level'"},
        // Of several faults, the first in the file.
        {"the first fault in the file", n + "[tdr]\nnoise_floor = 0\n[cpd]\nlevel = 5\n[leakage]\nlevle = 1\n",
         "3:15: tdr.noise_floor is 0 dB; allowed: -70 to -10 dB"},
        {"the first fault, keys in any order", n + "[tdr]\nzzz = 1\naaa = 2\n",
         "3:1: unknown key 'zzz' in [tdr]; allowed: unit, reflections, noise_floor"},
    };
}

TEST(ScenarioErrors, EachBadFileGivesItsLine) {
    // The returned vector is kept alive by the range-for until the loop ends, so the reference c
    // stays valid although the table is a temporary.
    for (const BadCase& c : badCases()) {
        // A new object for each row, so nothing one read might have left behind can affect the
        // check of the next.
        Scenario sc;
        // A marker that no row uses as its name. Most rows hold the valid line name = "x" before
        // their fault, so a reader that filled sc while still checking would turn "kept" into "x".
        sc.name = "kept";
        // Starts empty for each row; a message left from the row before could otherwise stand in
        // for one that was not written.
        std::string error;
        // EXPECT and not ASSERT, so one wrong row does not keep the rest of the table from being
        // checked. The content is passed as a string; "lab.toml" is the name that comes back at
        // the front of the message.
        EXPECT_FALSE(readScenario(c.text, "lab.toml", sc, error)) << c.what;
        // Equality of the whole string, not a search for a part of it, so extra text such as a
        // second message or a closing line break fails too.
        EXPECT_EQ(error, "lab.toml:" + c.error) << c.what;
        EXPECT_EQ(sc.name, "kept") << c.what << ": a failed read leaves the scenario as it was";
    }
}

// The table above has a row for a line break in a key; this is the same rule for a value, with two
// other control characters besides.
TEST(ScenarioErrors, ControlCharactersInMessagesAreEscaped) {
    // A text value quoted in a message may hold any character TOML can escape.
    Scenario sc;
    // Outside the table because the message is checked twice, once for its exact text and once for
    // holding no real line break.
    std::string error;
    // The doubled backslashes leave the escapes for the TOML parser to decode, so the unit's value
    // is m, a carriage return, a line feed and the character 1. ASSERT stops here if the read
    // succeeds, as there would be no message to look at.
    ASSERT_FALSE(readScenario("name = \"x\"\n[tdr]\nunit = \"m\\r\\n\\u0001\"\n", "lab.toml", sc, error));
    // In this C++ string too the backslashes are doubled, so the message holds visible escapes:
    // the line feed appears as \n, and the other two as \x with two hex digits, 0D and 01.
    EXPECT_EQ(error, "lab.toml:3:8: tdr.unit is \"m\\x0D\\n\\x01\"; allowed: \"m\" or \"ft\"");
    // States the rule by itself, so that it still holds if the wording expected above is changed
    // one day.
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
