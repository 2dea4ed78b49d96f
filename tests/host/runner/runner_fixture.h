// The built tavrix-sim run over the fixture's data copy, its standard output and error kept, and
// key scripts written into the test's folder.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "host_fixture.h"

class RunnerTest : public HostTest {
protected:
    struct Outcome {
        int status = -1;  // the exit status, or 128 + the signal that ended it
        std::string out, err;
    };
    static std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }
    static std::string fileText(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Writes `text` into dir/name, making its folders.
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        const std::filesystem::path p = dir / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // tavrix-sim with --data on the copy and `args`, in the test's folder, standard input empty.
    Outcome sim(const std::string& args) const {
        const std::string cmd = "cd " + quoted(dir) + " && '" SIM_EXE "' --data " + quoted(dir / "data") + " " + args +
                                " < /dev/null > " + quoted(dir / "out.txt") + " 2> " + quoted(dir / "err.txt");
        const int raw = std::system(cmd.c_str());
        Outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = fileText(dir / "out.txt");
        o.err = fileText(dir / "err.txt");
        return o;
    }
    // Every file under `folder` and its bytes.
    static std::map<std::string, std::string> tree(const std::filesystem::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file()) files[e.path().lexically_relative(folder).string()] = fileText(e.path());
        return files;
    }
};
