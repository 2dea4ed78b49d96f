// The JUnit report, read back by a parser the simulator did not write (Python's), against what the
// JUnit schema requires: a failed expectation is a <failure>, a bad line an <error>, each with its
// first line as the message and every line as its text, whatever characters the lines hold.
#include "host/common/junit_report.h"
#include "runner_fixture.h"

namespace {

TEST_F(RunnerTest, JunitReportReadsBackWithEveryCaseAndItsLines) {
    write("suite/pass.script", "hold power 1000\n");
    write("suite/expect.script", "hold power 1000\nexpect selected.row 3\nexpect view \"TDR trace\"\n");
    // A line with XML's own characters, a control character and a byte that is no UTF-8.
    write("suite/odd/bad.script", "hold power 1000\n<&\"'>\x01\xff\n");
    const Outcome o = sim("--test suite --junit report.xml");
    ASSERT_EQ(o.status, 1) << o.err;
    const std::string cmd = "python3 '" + std::string(TESTS_DIR) + "/host/runner/check_junit.py' " +
                            quoted(dir / "report.xml") + " > " + quoted(dir / "cases.txt") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << fileText(dir / "cases.txt");
    EXPECT_EQ(fileText(dir / "cases.txt"),
              "suite|expect.script|failure|\"script line 2: selected.row is 1, expected 3\"|"
              "\"script line 2: selected.row is 1, expected 3\\nscript line 3: view is \\\"Modes list\\\", expected "
              "\\\"TDR trace\\\"\\n\"\n"
              "suite/odd|bad.script|error|\"script line 2: unknown command '<&\\\"'>\\ufffd\\ufffd'\"|"
              "\"script line 2: unknown command '<&\\\"'>\\ufffd\\ufffd'\\n\"\n"
              "suite|pass.script|passed|\"\"|\"\"\n");
}

TEST(JunitText, EscapesWhatXmlGivesAMeaningAndReplacesWhatItCannotHold) {
    const struct {
        std::string text, inText, inAttribute;
    } cases[] = {
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&apos;", "a&lt;b&gt;&amp;&quot;c&apos;"},
        {"two\nlines\tand\r", "two\nlines\tand&#13;", "two&#10;lines&#9;and&#13;"},
        {"\x01\x7f", "\xEF\xBF\xBD\x7f", "\xEF\xBF\xBD\x7f"},
        {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},                       // é € and an emoji kept
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // an overlong '/'
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xmlEscaped(c.text, false), c.inText) << c.text;
        EXPECT_EQ(xmlEscaped(c.text, true), c.inAttribute) << c.text;
    }
}

}  // namespace
