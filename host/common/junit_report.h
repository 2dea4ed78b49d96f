// The JUnit XML report of the test runner, the form CI dashboards read: one <testsuites> holding
// one <testsuite>, one <testcase> per key script. A script whose expectation failed has a
// <failure>, one that could not run to its end (a bad line or file, a crash) an <error>; either
// carries the first line of what it said as its message and every line as its text.
#pragma once
#include <string>
#include <vector>

struct TestCaseResult {
    std::string path;     // the script, as the runner names it
    enum class Outcome { Passed, Failed, Error } outcome = Outcome::Passed;
    std::string message;  // the lines that say why, one a line; empty when it passed
    std::string output;   // what it wrote on standard output and error besides
    double seconds = 0;   // its wall time
};

// What the report says of the whole run.
struct JunitRun {
    double seconds = 0;     // its wall time
    std::string timestamp;  // when it started, local time as YYYY-MM-DDTHH:MM:SS
    std::string hostname;
};

// Text with the five characters XML gives a meaning (& < > " ') and the carriage return written
// as references, newlines and tabs too inside an attribute, and every character XML 1.0 cannot
// hold (control characters, bytes that are no UTF-8) as U+FFFD: any script output gives a
// well-formed document that reads back as it was.
std::string xmlEscaped(const std::string& text, bool inAttribute);
// The whole document.
std::string junitReport(const std::vector<TestCaseResult>& cases, const JunitRun& run);
