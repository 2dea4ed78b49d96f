// What the commands of a key script share while it runs: the host, where reasons go, the hooks,
// the recording in progress and the expectations that failed. Each command is one handler in the
// table of host/common/script.cpp; a new command is a handler and a row there.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "host/capture/record_command.h"
#include "host/common/script.h"

class SimHost;

// One line of a script, split into words.
struct ScriptLine {
    int number = 0;
    std::vector<std::string> words;
    std::string rest;  // the text after the first word, trimmed (a path may hold spaces)
};

struct ScriptRun {
    SimHost& host;
    std::ostream& err;
    const ScriptHooks& hooks;
    ScriptRecording recording;
    int failedExpectations = 0;
    int commands = 0;  // lines that held a command, comments and blank lines not counted

    // An expectation that did not hold: "script line N: <what>" to err; the script runs on and
    // ends with status 1.
    void expectationFailed(const ScriptLine& line, const std::string& what);
    // Where a rebaselined file is listed.
    void rebaselined(const std::string& path);
};

// A command: true when it ran; false, with the reason in `error`, for a bad line, which stops the
// script with status 2.
using ScriptCommand = bool (*)(ScriptRun& run, const ScriptLine& line, std::string& error);

// The longest wait, as the `wait` and `hold` commands give it: MS checked, with the reason in
// `error` naming `command`.
bool scriptMillis(const std::string& command, const std::string& text, long long& ms, std::string& error);
