// What a key script's lines may hold: a line is at most 64 KiB and is given up at the first byte
// past that, so an input without newlines never fills the memory; a NUL byte makes a bad line
// instead of cutting it short.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <streambuf>

#include "program_fixture.h"

namespace {

// `prefix`, then `filler` bytes of 'a' with no newline, handed out in chunks; counts what the
// reader took.
class EndlessLine : public std::streambuf {
public:
    EndlessLine(std::string prefix, size_t filler) : prefix_(std::move(prefix)), left_(filler) {}
    size_t taken() const { return taken_; }

protected:
    int_type underflow() override {
        if (!prefix_.empty()) {
            chunk_.swap(prefix_);
            prefix_.clear();
        } else if (left_ > 0) {
            chunk_.assign(std::min<size_t>(left_, 4096), 'a');
            left_ -= chunk_.size();
        } else {
            return traits_type::eof();
        }
        taken_ += chunk_.size();
        setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    std::string prefix_, chunk_;
    size_t left_;
    size_t taken_ = 0;
};

using ScriptLines = ProgramTest;

TEST_F(ScriptLines, ALineOfAtMost64KiBIsRead) {
    SimHost host;
    const auto png = dir / "f.png";
    // 65,536 bytes before the newline: a comment, and a command whose words are padded by blanks.
    const std::string comment = "#" + std::string(65535, 'c');
    const std::string padded = "lcd " + png.string() + std::string(65536 - 4 - png.string().size(), ' ');
    std::string err;
    EXPECT_EQ(run(host, comment + "\n" + padded + "\n", &err), 0) << err;
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_EQ(run(host, padded, &err), 0) << "the last line, without its newline: " << err;
}

TEST_F(ScriptLines, ALongerLineIsABadLineAndNoMoreOfItIsRead) {
    struct Case {
        const char* name;
        std::string prefix;
        size_t filler;
        int line;
    };
    const Case cases[] = {
        {"one byte over", "wait 5\n#", 65536, 2},
        {"a word with no end", "hold power 1000\n\ntap ", 8u << 20, 3},
        {"a stream with no newline at all", "", 64u << 20, 1},
    };
    for (const Case& c : cases) {
        resetInstrument();
        SimHost host;
        EndlessLine source(c.prefix, c.filler);
        std::istream in(&source);
        std::ostringstream err;
        EXPECT_EQ(runScript(in, host, err), 2) << c.name;
        EXPECT_EQ(err.str(), "script line " + std::to_string(c.line) + ": line longer than 65536 bytes\n") << c.name;
        // What was read is the limit and at most one chunk of the source beyond it.
        EXPECT_LE(source.taken(), c.prefix.size() + 65536 + 1 + 4096) << c.name;
    }
}

// The program reading a 60 MB line from a pipe stops at the limit and stays small.
TEST_F(ScriptLines, ASixtyMegabyteLineFromAPipeIsRefusedInLittleMemory) {
    const auto errFile = dir / "stderr.txt", rssFile = dir / "rss.txt";
    const std::string cmd =
        "head -c 60000000 /dev/zero | tr '\\0' a | '" SIM_EXE "' " + dataArg() + " 2> '" + errFile.string() + "'";
    // A small process of its own runs the pipeline and takes its peak memory: a process forked from
    // this test program would count the test program's own pages (a fork's peak, kept through its
    // exec) instead of the pipeline's alone.
    const char* const measure =
        "import os, resource, sys\n"
        "s = os.system(sys.argv[1])\n"
        "open(sys.argv[2], 'w').write(str(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))\n"
        "sys.exit(os.waitstatus_to_exitcode(s))\n";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl("/usr/bin/python3", "python3", "-c", measure, cmd.c_str(), rssFile.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream e(errFile);
    const std::string err{std::istreambuf_iterator<char>(e), {}};
    EXPECT_EQ(err, "script line 1: line longer than 65536 bytes\n");
    long peakKiB = 0;
    std::ifstream(rssFile) >> peakKiB;
    EXPECT_GT(peakKiB, 0);
    EXPECT_LT(peakKiB, 40 * 1024) << "far below the 60 MB of the line";
}

TEST_F(ScriptLines, ANulByteMakesABadLine) {
    struct Case {
        const char* name;
        std::string line;
    };
    const std::string state = (dir / "a").string();
    const Case cases[] = {
        {"after a command", std::string("tap f2\0junk", 11)},
        {"inside a path", "state " + state + std::string("\0.json", 6)},
        {"in a comment", std::string("# \0", 3)},
        {"alone", std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        resetInstrument();
        SimHost host;
        const auto after = dir / "after.raw";
        std::string err;
        EXPECT_EQ(run(host, "hold power 1000\n" + c.line + "\nlcd " + after.string() + "\n", &err), 2) << c.name;
        EXPECT_EQ(err, "script line 2: line holds a NUL byte\n") << c.name;
        EXPECT_EQ(dev.topTab, 0) << c.name << ": the line does not run cut short";
        EXPECT_FALSE(std::filesystem::exists(state)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(after)) << c.name << ": later lines do not run";
    }
}

}  // namespace
