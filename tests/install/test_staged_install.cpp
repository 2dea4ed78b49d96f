// The installed layout, staged with DESTDIR by the install_staged test: where every file lands,
// the validators on the desktop files, and where the installed, portable and --data programs keep
// their data and settings. The staged share/ must stay byte for byte what was installed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "host/common/data_location.h"

namespace fs = std::filesystem;

namespace {

const fs::path kStage = fs::path(STAGE_DIR) / "usr";
const fs::path kShare = kStage / "share/tavrix-sim";
const std::string kAppId = "org.tavrix.simulator";

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file below `root`, by relative path, with its bytes.
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = fileText(e.path());
    return files;
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs `command` through the shell in `cwd`, with standard input from `input`.
Outcome shell(const fs::path& cwd, const std::string& command, const std::string& input = "") {
    const fs::path in = cwd / ".in", out = cwd / ".out", err = cwd / ".err";
    std::ofstream(in) << input;
    const std::string line = "cd '" + cwd.string() + "' && " + command + " < '" + in.string() + "' > '" +
                             out.string() + "' 2> '" + err.string() + "'";
    const int raw = std::system(line.c_str());
    Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileText(out), fileText(err)};
    fs::remove(in), fs::remove(out), fs::remove(err);
    return r;
}

// The user-facing environment of a run: a home of the test's own, no XDG folders but the given.
std::string env(const fs::path& home, const std::string& more = "") {
    return "env -u XDG_DATA_HOME -u XDG_PICTURES_DIR HOME='" + home.string() + "' " + more;
}

class StagedInstall : public ::testing::Test {
protected:
    fs::path dir, home;
    void SetUp() override {
        ASSERT_TRUE(fs::is_regular_file(kStage / "bin/tavrix-sim")) << "no staged install at " << STAGE_DIR;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("tavrix-install-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        home = dir / "home";
        fs::create_directories(home);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(StagedInstall, EveryFileIsWhereTheDesktopLooksForIt) {
    std::vector<std::string> expected = {
        "bin/tavrix-sim",
        "share/applications/" + kAppId + ".desktop",
        "share/metainfo/" + kAppId + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
        "share/man/man1/tavrix-sim.1.gz",
        "share/doc/tavrix-sim/copyright",
        "share/doc/tavrix-sim/changelog.gz",
    };
#ifdef WINDOW_PROGRAM
    expected.push_back("bin/tavrix-sim-window");
    expected.push_back("share/man/man1/tavrix-sim-window.1.gz");
#endif
    for (const std::string& f : expected) EXPECT_TRUE(fs::exists(kStage / f)) << f;
    // Each PNG icon is the size its folder says (the PNG header's width and height).
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string n = std::to_string(size);
        const std::string png = fileText(kStage / ("share/icons/hicolor/" + n + "x" + n + "/apps/" + kAppId + ".png"));
        ASSERT_GE(png.size(), 24u) << n;
        auto be32 = [&](size_t at) {
            return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
                   uint32_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
        };
        EXPECT_EQ(png.substr(1, 3), "PNG") << n;
        EXPECT_EQ(be32(16), uint32_t(size)) << n;
        EXPECT_EQ(be32(20), uint32_t(size)) << n;
    }
    // The data is the shipped data, file for file.
    EXPECT_EQ(tree(kShare), tree(DATA_DIR));
    EXPECT_TRUE(tree(kStage / "bin").size() <= 2) << "no tool or test program is installed";
}

TEST_F(StagedInstall, TheDesktopEntryAndAppStreamFilePassTheirValidators) {
    const struct {
        const char* tool;
        std::string file;
    } cases[] = {
        {"desktop-file-validate", "share/applications/" + kAppId + ".desktop"},
        {"appstreamcli validate --no-net --pedantic", "share/metainfo/" + kAppId + ".metainfo.xml"},
    };
    for (const auto& c : cases) {
        const std::string program = std::string(c.tool).substr(0, std::string(c.tool).find(' '));
        ASSERT_EQ(shell(dir, "command -v " + program).status, 0)
            << program << " is not installed (tools/deps.sh test installs it)";
        const Outcome r = shell(dir, std::string(c.tool) + " '" + (kStage / c.file).string() + "'");
        EXPECT_EQ(r.status, 0) << c.tool << ":\n" << r.out << r.err;
        if (std::string(c.tool) == "desktop-file-validate") {
            EXPECT_EQ(r.out + r.err, "") << "not even a hint";
        } else {
            EXPECT_EQ(r.out.find("P:"), std::string::npos) << "not even a pedantic note:\n" << r.out;
        }
    }
    // The menu entry starts the installed program with the installed icon.
    const std::string entry = fileText(kStage / ("share/applications/" + kAppId + ".desktop"));
    EXPECT_NE(entry.find("\nExec=tavrix-sim\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=" + kAppId + "\n"), std::string::npos);
}

// The manual page and --help list the same options, and the page names the program's version.
TEST_F(StagedInstall, TheManualPageHasEveryOptionOfHelp) {
    const Outcome page = shell(dir, "gzip -dc '" + (kStage / "share/man/man1/tavrix-sim.1.gz").string() + "'");
    ASSERT_EQ(page.status, 0) << page.err;
    const Outcome help = shell(dir, env(home, "'" + (kStage / "bin/tavrix-sim").string() + "' --help"));
    const Outcome version = shell(dir, "'" + (kStage / "bin/tavrix-sim").string() + "' --version");
    ASSERT_EQ(help.status, 0) << help.err;
    auto options = [](const std::string& text, const std::regex& re) {
        std::vector<std::string> found;
        for (std::sregex_iterator i(text.begin(), text.end(), re), end; i != end; ++i) found.push_back((*i)[1]);
        return found;
    };
    // In --help an option starts its line; in the page it follows a .TP.
    const auto inHelp = options(help.out, std::regex(R"(\n  (--[a-z-]+))"));
    std::string roff = page.out;
    roff = std::regex_replace(roff, std::regex(R"(\\-)"), "-");
    const auto inPage = options(roff, std::regex(R"(\.TP\n\\fB(--[a-z-]+)\\fR)"));
    EXPECT_EQ(inPage, inHelp);
    EXPECT_GE(inHelp.size(), 8u);
    EXPECT_NE(page.out.find("\"tavrix\\-sim " + version.out.substr(11, version.out.size() - 12) + "\""),
              std::string::npos)
        << version.out;
}

// A key script that changes VOP from 87 to 88 on the General page and saves (F4 on the tabs; a
// headless run given --save), and one that writes what a later start loaded.
const char* const kEditAndSave =
    "hold power 1000\ntap f2\ntap enter\ntap down\ntap enter\ntap up\ntap enter\ntap exit\ntap f4\n";
const char* const kShowState = "hold power 1000\nstate state.json\n";

struct LocationCase {
    const char* name;
    const char* layout;  // "installed": the staged bin/; "portable": a copy of it beside a data/ copy
    std::string environment;  // NAME=VALUE words; {home} and {dir} stand for the test's folders
    std::string options;
    std::string settings;  // the folder whose serv/settings the runs must use
};

void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

std::string expand(std::string s, const fs::path& home, const fs::path& dir) {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{home}", home.string()}, {"{dir}", dir.string()}})
        for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size()))
            s.replace(at, key.size(), value);
    return s;
}

class WhereTheDataIs : public StagedInstall, public ::testing::WithParamInterface<LocationCase> {};

const LocationCase kLocations[] = {
    {"installed, first start", "installed", "", "", "{home}/.local/share/tavrix-sim"},
    {"installed, XDG_DATA_HOME", "installed", "XDG_DATA_HOME={dir}/xdg", "", "{dir}/xdg/tavrix-sim"},
    {"installed, relative XDG_DATA_HOME ignored", "installed", "XDG_DATA_HOME=xdg", "", "{home}/.local/share/tavrix-sim"},
    {"installed with --data", "installed", "XDG_DATA_HOME={dir}/xdg", "--data {dir}/mine", "{dir}/mine"},
    {"portable", "portable", "XDG_DATA_HOME={dir}/xdg", "", "{dir}/portable/data"},
};

// Each start keeps the data where it was decided: the edit saved by one run is what the next run
// loads, nothing is made anywhere else, and the installed data is never written.
TEST_P(WhereTheDataIs, SettingsAreSavedAndLoadedWhereTheLayoutSays) {
    const LocationCase& c = GetParam();
    fs::path exe = kStage / "bin/tavrix-sim";
    if (std::string(c.layout) == "portable") {
        fs::create_directories(dir / "portable");
        fs::copy_file(exe, dir / "portable/tavrix-sim");
        fs::copy(DATA_DIR, dir / "portable/data", fs::copy_options::recursive);
        exe = dir / "portable/tavrix-sim";
    }
    if (!c.options.empty()) fs::copy(DATA_DIR, dir / "mine", fs::copy_options::recursive);
    const std::string envPart = expand(c.environment, home, dir), options = expand(c.options, home, dir);
    const std::string command = env(home, envPart) + " '" + exe.string() + "' --headless " + options;
    const auto shareBefore = tree(kShare);

    const Outcome edit = shell(dir, command + " --save", kEditAndSave);
    ASSERT_EQ(edit.status, 0) << edit.err;
    EXPECT_EQ(edit.err, "") << "a first start says nothing";
    const Outcome show = shell(dir, command, kShowState);
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_NE(fileText(dir / "state.json").find("\"vopPercent\": 88"), std::string::npos)
        << "the second start loaded the first one's save";

    const fs::path settings = expand(c.settings, home, dir) + "/serv/settings";
    const std::string saved = fileText(settings);
    ASSERT_EQ(saved.size(), 200u) << settings;
    EXPECT_NE(saved, fileText(fs::path(DATA_DIR) / "serv/settings"));
    EXPECT_EQ(tree(kShare), shareBefore) << "the installed data was written";
    // No other settings folder was made.
    for (const fs::path& other : {home / ".local", dir / "xdg"}) {
        if (!settings.string().starts_with(other.string())) {
            EXPECT_FALSE(fs::exists(other)) << other;
        }
    }

    // --help says where this run's data and settings are.
    const Outcome help = shell(dir, env(home, envPart) + " '" + exe.string() + "' --help " + options);
    const std::string said = help.out.substr(help.out.rfind("This run: "));
    EXPECT_NE(said.find(expand(c.settings, home, dir)), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Layouts, WhereTheDataIs, ::testing::ValuesIn(kLocations), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

// What a start refuses, with one line and status 2, and what it leaves alone.
TEST_F(StagedInstall, AStartThatCannotKeepTheSettingsSaysWhereAndWhy) {
    // A plain file where the user's folder would go.
    fs::create_directories(dir / "xdg");
    std::ofstream(dir / "xdg/tavrix-sim") << "mine";
    const std::string exe = (kStage / "bin/tavrix-sim").string();
    Outcome r = shell(dir, env(home, "XDG_DATA_HOME='" + (dir / "xdg").string() + "'") + " '" + exe + "' --headless",
                  "hold power 1000\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tavrix-sim: cannot make the settings folder " + (dir / "xdg/tavrix-sim/serv").string() + ": " +
                         (dir / "xdg/tavrix-sim").string() + " is in the way (not a folder)\n");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(fileText(dir / "xdg/tavrix-sim"), "mine");

    // A program with neither a data folder beside it nor an installed one.
    fs::create_directories(dir / "lone/bin");
    fs::copy_file(exe, dir / "lone/bin/tavrix-sim");
    r = shell(dir, env(home) + " '" + (dir / "lone/bin/tavrix-sim").string() + "' --headless", "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tavrix-sim: no data folder at " + (dir / "lone/bin/data").string() + ", nor an installed one at " +
                         (dir / "lone/share/tavrix-sim").string() + " (it needs serv/ and bmp/)\n");

    // No home folder at all (neither HOME nor the password database gives one).
    DataLocation location;
    std::string error;
    EXPECT_FALSE(locateData("", {(kStage / "bin").string(), "", ""}, location, error));
    EXPECT_EQ(error, "no home folder to keep the settings in (HOME is not set); give one with --data DIR");
    EXPECT_EQ(tree(kShare), tree(DATA_DIR));
}

// The user's own settings file is never replaced by the factory copy, whatever it holds.
TEST_F(StagedInstall, AUsersSettingsFileIsKeptAsItIs) {
    fs::create_directories(home / ".local/share/tavrix-sim/serv");
    std::ofstream(home / ".local/share/tavrix-sim/serv/settings") << "short";
    const Outcome r = shell(dir, env(home) + " '" + (kStage / "bin/tavrix-sim").string() + "' --headless", "wait 10\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fileText(home / ".local/share/tavrix-sim/serv/settings"), "short");
    // --help looks and makes nothing.
    fs::remove_all(home / ".local");
    shell(dir, env(home) + " '" + (kStage / "bin/tavrix-sim").string() + "' --help");
    EXPECT_FALSE(fs::exists(home / ".local"));
    EXPECT_EQ(tree(kShare), tree(DATA_DIR));
}

// Installed into the user's own ~/.local, the data folder is also the settings folder: a save goes
// there, and installing again keeps it.
TEST_F(StagedInstall, AnInstallIntoTheUsersOwnFolderKeepsTheSavedSettings) {
    const std::string install = "'" CMAKE_EXE "' --install '" BUILD_DIR "' --prefix '" + (home / ".local").string() + "'";
    ASSERT_EQ(shell(dir, install).status, 0);
    const std::string exe = " '" + (home / ".local/bin/tavrix-sim").string() + "'";
    const fs::path folder = home / ".local/share/tavrix-sim";
    Outcome r = shell(dir, env(home) + exe + " --headless --save", kEditAndSave);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string saved = fileText(folder / "serv/settings");
    EXPECT_NE(saved, fileText(fs::path(DATA_DIR) / "serv/settings"));
    r = shell(dir, env(home) + exe + " --help");
    EXPECT_NE(r.out.find("This run: the data and settings in " + folder.string() + " (installed into the user's own folder).\n"),
              std::string::npos)
        << r.out;

    const Outcome again = shell(dir, install);
    ASSERT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("Kept: " + (folder / "serv/settings").string()), std::string::npos) << again.out;
    EXPECT_EQ(fileText(folder / "serv/settings"), saved);
    r = shell(dir, env(home) + exe + " --headless", kShowState);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(fileText(dir / "state.json").find("\"vopPercent\": 88"), std::string::npos);
}

// A relative HOME would put the user's settings below whatever folder the program started in; it
// is ignored as a relative XDG_DATA_HOME is, and the password database's home is used instead.
TEST_F(StagedInstall, ARelativeHomeIsIgnored) {
    struct Case {
        const char* homeVariable;
        const char* passwordHome;
        std::string home;
    };
    const Case cases[] = {
        {"/h", "/pw", "/h"}, {"h", "/pw", "/pw"}, {"", "/pw", "/pw"}, {nullptr, "/pw", "/pw"},
        {"./h", nullptr, ""}, {"h", "pw", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.homeVariable ? c.homeVariable : "(unset)") + ", " +
                     (c.passwordHome ? c.passwordHome : "(none)"));
        EXPECT_EQ(homeFolder(c.homeVariable, c.passwordHome), c.home);
    }

    // With no home from the password database either, the start is refused and says why.
    DataLocation location;
    std::string error;
    EXPECT_FALSE(locateData("", {(kStage / "bin").string(), "", "", "home"}, location, error));
    EXPECT_EQ(error, "no home folder to keep the settings in (HOME is 'home', not an absolute path); give one with "
                     "--data DIR");

    // The program itself: --help (which makes nothing) names a settings folder that is not below
    // the folder it was started in.
    const std::string exe = (kStage / "bin/tavrix-sim").string();
    const Outcome r = shell(dir, "env -u XDG_DATA_HOME HOME=home '" + exe + "' --help");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string said = r.out.substr(r.out.rfind("This run: "));
    EXPECT_EQ(said.find("settings in home/"), std::string::npos) << said;
    EXPECT_NE(said.find("settings in /"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(dir / "home" / ".local")) << "made below the current folder";
}

}  // namespace
