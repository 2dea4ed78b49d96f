// The built tavrix-sim run as a program, over the fixture's temporary data copy.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "host_fixture.h"

class ProgramTest : public HostTest {
protected:
    std::string errText;  // what the last run wrote on standard error
    std::string outText;  // and on standard output
    // Runs tavrix-sim with `args` and `script` on standard input; returns its exit status.
    int sim(const std::string& args, const std::string& script) { return runProgram(SIM_EXE, args, script); }
    // The same for the executable at `exe`, its environment changed by `env`: arguments of env(1)
    // such as "-u DISPLAY" or "NAME=VALUE".
    int runProgram(const std::string& exe, const std::string& args, const std::string& script,
                   const std::string& env = "") {
        const auto scriptFile = dir / "script.txt", errFile = dir / "stderr.txt", outFile = dir / "stdout.txt";
        std::ofstream(scriptFile) << script;
        const std::string cmd = "env " + env + " '" + exe + "' " + args + " < '" + scriptFile.string() + "' 2> '" +
                                errFile.string() + "' > '" + outFile.string() + "'";
        const int raw = std::system(cmd.c_str());
        std::ifstream e(errFile);
        errText.assign(std::istreambuf_iterator<char>(e), {});
        std::ifstream o(outFile);
        outText.assign(std::istreambuf_iterator<char>(o), {});
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string dataArg() const { return "--headless --data '" + (dir / "data").string() + "'"; }
};
