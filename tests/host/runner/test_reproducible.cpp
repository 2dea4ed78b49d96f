// A headless run reads the data folder's settings and writes nothing there unless --save, so the
// same script gives the same frames however often it runs; --settings and the `settings` command
// start from given settings instead.
#include <nlohmann/json.hpp>

#include "runner_fixture.h"

namespace {

namespace fs = std::filesystem;

// VOP 87 -> 88 on the General page, then the two save points: the Info tab, and YES on the
// shut-down; the power-on after them reads what they saved. Every frame is recorded, and each
// step's LCD and state is written into OUT.
const std::string kEditSaveAndCycle =
    "record OUT/frames.apng\n"
    "hold power 1000\nlcd OUT/1.png\n"
    "tap f2\ntap enter\ntap down\ntap enter\ntap up\ntap enter\ntap exit\nlcd OUT/2.png\n"
    "tap f4\nlcd OUT/3.png\nstate OUT/3.json\n"
    "hold power 1000\ntap right\ntap enter\nlcd OUT/4.png\n"
    "hold power 1000\ntap f2\ntap enter\nlcd OUT/5.png\nstate OUT/5.json\n"
    "stop\n";

class Reproducible : public RunnerTest {
protected:
    // The script above as a file writing into out/NAME.
    fs::path scriptFor(const std::string& name) {
        std::string text = kEditSaveAndCycle;
        const std::string out = (dir / "out" / name).string();
        for (size_t at; (at = text.find("OUT")) != std::string::npos;) text.replace(at, 3, out);
        fs::create_directories(dir / "out" / name);
        return write(name + ".script", text);
    }
    int vopIn(const fs::path& stateFile) const {
        return nlohmann::json::parse(fileText(stateFile))["settings"]["vopPercent"].get<int>();
    }
    fs::path settingsFile() const { return dir / "data" / "serv" / "settings"; }
    // A 200-byte settings file: the shipped one with the VOP byte (offset 6) set.
    fs::path settingsWithVop(const std::string& name, int vop) const {
        std::string bytes = fileText(fs::path(DATA_DIR) / "serv" / "settings");
        bytes[6] = char(vop);
        return write(name, bytes);
    }
};

TEST_F(Reproducible, TwoRunsOnOneFolderGiveTheSameFramesAndLeaveItsBytesAsTheyWere) {
    const auto before = tree(dir / "data");
    for (const char* run : {"first", "second"}) {
        const Outcome o = sim("--headless --script " + quoted(scriptFor(run)));
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "");
    }
    const auto first = tree(dir / "out" / "first"), second = tree(dir / "out" / "second");
    ASSERT_EQ(first.size(), 8u) << "frames.apng, five pictures and two states";
    EXPECT_TRUE(first == second) << "every frame and state of the second run is the first run's";
    EXPECT_TRUE(tree(dir / "data") == before) << "the data folder was written";
    // The saves were kept in memory: the power-on after them read the edit back.
    EXPECT_EQ(vopIn(dir / "out" / "first" / "5.json"), 88);
}

TEST_F(Reproducible, WithSaveTheSavePointsWriteTheDataFolderAndTheNextRunStartsFromIt) {
    const std::string shipped = fileText(settingsFile());
    Outcome o = sim("--headless --save --script " + quoted(scriptFor("first")));
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string saved = fileText(settingsFile());
    ASSERT_EQ(saved.size(), 200u);
    EXPECT_NE(saved, shipped);
    EXPECT_EQ(saved[6], 88) << "the VOP byte";
    o = sim("--headless --save --script " + quoted(scriptFor("second")));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(vopIn(dir / "out" / "second" / "5.json"), 89) << "the second run started from the first one's save";
    EXPECT_TRUE(fileText(dir / "out" / "first" / "5.png") != fileText(dir / "out" / "second" / "5.png"))
        << "the General page shows VOP 88, then 89";
}

// Where each run starts from and what it leaves: the data folder holds VOP 70.
TEST_F(Reproducible, SettingsOptionStartsFromTheFactoryOrAFileAndWritesNeither) {
    std::string data = fileText(settingsFile());
    data[6] = 70;
    write("data/serv/settings", data);
    const fs::path given = settingsWithVop("given.settings", 75);
    const std::string givenBytes = fileText(given);
    const std::string editAndSave =
        "hold power 1000\nstate s.json\ntap f2\ntap enter\ntap down\ntap enter\ntap up\ntap enter\ntap exit\ntap f4\n"
        "hold power 1000\ntap right\ntap enter\n";
    struct Case {
        std::string options;
        int startVop;
        int savedVop;  // what the data folder holds afterwards
    };
    const Case cases[] = {
        {"--headless", 70, 70},
        {"--headless --settings factory", 87, 70},
        {"--headless --settings given.settings", 75, 70},
        {"--headless --settings given.settings --save", 75, 76},
        {"--headless --save", 70, 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        write("data/serv/settings", data);
        write("run.script", editAndSave);
        const Outcome o = sim(c.options + " --script run.script");
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(vopIn(dir / "s.json"), c.startVop);
        EXPECT_EQ(int(fileText(settingsFile())[6]), c.savedVop);
        EXPECT_EQ(fileText(given), givenBytes) << "the given file is never written";
    }
}

TEST_F(Reproducible, ABadSettingsFileIsOneLineAndStatusTwo) {
    write("short", std::string(150, '\x01'));
    write("long", std::string(201, '\x01'));
    fs::create_directories(dir / "folder");
    struct Case {
        const char* options;
        std::string err;
    };
    const Case cases[] = {
        {"--settings missing", "tavrix-sim: cannot read settings file missing (No such file or directory)\n"},
        {"--settings short", "tavrix-sim: settings file short is 150 bytes, not 200 bytes\n"},
        {"--settings long", "tavrix-sim: settings file long is longer than 200 bytes\n"},
        {"--settings folder", "tavrix-sim: cannot read settings file folder (Is a directory)\n"},
        {"--settings ''", "tavrix-sim: --settings needs a file or 'factory', not an empty word\ntry 'tavrix-sim --help'\n"},
        {"--settings", "tavrix-sim: --settings needs a value\ntry 'tavrix-sim --help'\n"},
    };
    const auto before = tree(dir / "data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        write("run.script", "hold power 1000\nlcd never.png\n");
        const Outcome o = sim(std::string("--headless --script run.script ") + c.options);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, c.err);
        EXPECT_FALSE(fs::exists(dir / "never.png")) << "no line ran";
    }
    EXPECT_TRUE(tree(dir / "data") == before) << "the data folder was written";
}

// `settings FILE` as a script's first command: FILE from the script's folder, whatever the
// current folder; anywhere else, or a bad file, is a bad line.
TEST_F(Reproducible, SettingsCommandStartsFromItsFileOnlyAsTheFirstCommand) {
    settingsWithVop("suite/given.settings", 75);
    write("suite/short", std::string(10, '\0'));
    struct Case {
        std::string script;
        int status;
        std::string err;
        int vop;  // in the state written, when it is
    };
    const Case cases[] = {
        {"settings given.settings\nhold power 1000\nstate s.json\n", 0, "", 75},
        {"# comments and blank lines come first\n\nsettings factory\nhold power 1000\nstate s.json\n", 0, "", 87},
        {"hold power 1000\nsettings given.settings\nstate s.json\n", 2,
         "script line 2: settings must be the first command, before the power-on reads them\n", 0},
        {"settings short\nhold power 1000\n", 2, "script line 1: settings file " + (dir / "suite/short").string() +
                                                     " is 10 bytes, not 200 bytes\n", 0},
        {"settings\n", 2, "script line 1: settings takes a 200-byte settings file, or 'factory'\n", 0},
    };
    const auto before = tree(dir / "data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        fs::remove(dir / "s.json");
        write("suite/run.script", c.script);
        const Outcome o = sim("--headless --script " + quoted(dir / "suite/run.script"));
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(fs::exists(dir / "s.json"), c.vop != 0);
        if (c.vop) {
            EXPECT_EQ(vopIn(dir / "s.json"), c.vop);
        }
    }
    EXPECT_TRUE(tree(dir / "data") == before) << "the data folder was written";
}

}  // namespace
