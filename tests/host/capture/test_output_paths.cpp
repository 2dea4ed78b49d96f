// Every output a script writes (`lcd` as PNG and raw, `window`, `state`, `record` as GIF and APNG)
// against every kind of path: a new file, a file replaced, a write-protected one, links (to a file,
// dangling, a chain of relative ones, a loop), a pipe and a name of 255 bytes. Each output must
// treat each kind alike: links followed and kept, modes as an ordinary open or the old file had
// them, refusals in one line, and never a temporary file left beside the target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "decoded_animation.h"
#include "host/common/composed_host.h"
#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned modeOf(const fs::path& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

struct Output {
    const char* name;
    const char* ending;
    const char* script;  // PATH stands for the path written
};
const Output kOutputs[] = {
    {"lcd as PNG", ".png", "lcd PATH\n"},
    {"lcd as raw", ".raw", "lcd PATH\n"},
    {"window", ".png", "window PATH\n"},
    {"state", ".json", "state PATH\n"},
    {"record as GIF", ".gif", "record PATH\nwait 100\nstop\n"},
    {"record the window as APNG", ".apng", "record PATH window\nwait 100\nstop\n"},
};

// One kind of path, made in its own empty folder: `name` is what the script is given, `file` the
// file that must end up written (or stay as it was), `links` the links that must stay.
struct Made {
    fs::path name, file;
    std::vector<std::pair<fs::path, fs::path>> links;  // link, what it pointed to
    std::string old;                                    // the file's content before, "" when new
    unsigned oldMode = 0;
    std::string refusal;  // the reason when refused, "" when written
};

constexpr mode_t kUmask = 027;  // a new file: 0640
constexpr unsigned kOldMode = 0604;

struct Kind {
    const char* what;
    Made (*make)(const fs::path& folder, const std::string& ending);
};

Made existing(const fs::path& folder, const std::string& ending, unsigned mode) {
    Made m;
    m.name = m.file = folder / ("old" + ending);
    m.old = "the file that was there";
    std::ofstream(m.file) << m.old;
    fs::permissions(m.file, fs::perms(mode));
    m.oldMode = mode;
    return m;
}

const Kind kKinds[] = {
    {"a new file",
     [](const fs::path& folder, const std::string& ending) {
         Made m;
         m.name = m.file = folder / ("new" + ending);
         return m;
     }},
    {"a file replaced", [](const fs::path& f, const std::string& e) { return existing(f, e, kOldMode); }},
    {"a write-protected file",
     [](const fs::path& f, const std::string& e) {
         Made m = existing(f, e, 0444);
         m.refusal = "write-protected";
         return m;
     }},
    {"a link to a file",
     [](const fs::path& folder, const std::string& ending) {
         Made m = existing(folder, ending, kOldMode);
         m.name = folder / ("link" + ending);
         fs::create_symlink(m.file.filename(), m.name);
         m.links = {{m.name, m.file.filename()}};
         return m;
     }},
    {"a dangling link",
     [](const fs::path& folder, const std::string& ending) {
         Made m;
         m.file = folder / ("made" + ending);
         m.name = folder / ("link" + ending);
         fs::create_symlink(m.file, m.name);
         m.links = {{m.name, m.file}};
         return m;
     }},
    {"a chain of relative links through a sub-folder",
     [](const fs::path& folder, const std::string& ending) {
         // link -> sub/inner (from folder), inner -> ../old (from sub): each from its own folder.
         Made m = existing(folder, ending, kOldMode);
         fs::create_directories(folder / "sub");
         m.name = folder / ("link" + ending);
         fs::create_symlink(fs::path("sub") / ("inner" + ending), m.name);
         fs::create_symlink(fs::path("..") / m.file.filename(), folder / "sub" / ("inner" + ending));
         m.links = {{m.name, fs::path("sub") / ("inner" + ending)},
                    {folder / "sub" / ("inner" + ending), fs::path("..") / m.file.filename()}};
         return m;
     }},
    {"a loop of links",
     [](const fs::path& folder, const std::string& ending) {
         Made m;
         m.name = m.file = folder / ("a" + ending);
         fs::create_symlink("b" + ending, m.name);
         fs::create_symlink("a" + ending, folder / ("b" + ending));
         m.links = {{m.name, "b" + ending}};
         m.refusal = "Too many levels of symbolic links";
         return m;
     }},
    {"a pipe",
     [](const fs::path& folder, const std::string& ending) {
         Made m;
         m.name = m.file = folder / ("pipe" + ending);
         ::mkfifo(m.name.c_str(), 0644);
         m.refusal = "not a regular file";
         return m;
     }},
    {"a name of 255 bytes",
     [](const fs::path& folder, const std::string& ending) {
         Made m;
         m.name = m.file = folder / (std::string(255 - ending.size(), 'n') + ending);
         return m;
     }},
};

class OutputPaths : public ProgramTest {};

TEST_F(OutputPaths, EveryOutputTreatsEveryKindOfPathAlike) {
    const mode_t savedUmask = ::umask(kUmask);
    for (const Output& out : kOutputs) {
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(std::string(out.name) + ", " + kind.what);
            resetInstrument();
            const fs::path folder = dir / "case";
            fs::remove_all(folder);
            fs::create_directories(folder);
            const Made m = kind.make(folder, out.ending);
            // A reader on the pipe, so that a writer that opened it would not wait for ever but
            // be seen writing into it.
            std::error_code ec;
            const int reader = fs::is_fifo(m.name, ec) ? ::open(m.name.c_str(), O_RDONLY | O_NONBLOCK) : -1;

            std::string script = out.script;
            script.replace(script.find("PATH"), 4, m.name.string());
            ComposedHost host((dir / "data" / "bmp").string() + "/", 1);
            std::istringstream in("hold power 1000\n" + script);
            std::ostringstream err;
            const int status = runScript(in, host, err, host.scriptHooks());

            if (m.refusal.empty()) {
                EXPECT_EQ(status, 0) << err.str();
                EXPECT_EQ(err.str(), "");
                ASSERT_TRUE(fs::is_regular_file(m.file));
                EXPECT_NE(fileText(m.file), m.old);
                EXPECT_GT(fs::file_size(m.file), 0u);
                EXPECT_EQ(modeOf(m.file), m.old.empty() ? 0666u & ~unsigned(kUmask) : m.oldMode);
            } else {
                EXPECT_EQ(status, 2);
                EXPECT_EQ(err.str(), "script line 2: cannot write " + m.name.string() + " (" + m.refusal + ")\n");
                if (!m.old.empty()) {
                    EXPECT_EQ(fileText(m.file), m.old);
                    EXPECT_EQ(modeOf(m.file), m.oldMode);
                }
            }
            for (const auto& [link, to] : m.links) {
                EXPECT_TRUE(fs::is_symlink(link)) << link << " stays a link";
                EXPECT_EQ(fs::read_symlink(link), to) << link;
            }
            if (reader >= 0) {
                EXPECT_TRUE(fs::is_fifo(m.name)) << "the pipe stays";
                char byte;
                EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into the pipe";
                ::close(reader);
            }
            for (const auto& e : fs::recursive_directory_iterator(folder))
                EXPECT_FALSE(isTempName(e.path())) << e.path() << " left behind";
            EXPECT_FALSE(partFileLeft(m.file));
        }
    }
    ::umask(savedUmask);
}

}  // namespace
