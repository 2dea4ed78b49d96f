// Good scenario files read into the plant and the tasks: every table with its values and units,
// "none", empty arrays, the defaults of keys left out, and the file read from a path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "host/scenario/scenario.h"

namespace {

// Reads valid scenario files and checks the Plant and task values that come out. This text uses
// all the tables of the format and is checked field by field in the first test; the later ones
// cover "none" and empty arrays, a file with only a name, and counts and lengths exactly at their
// limits. Those pass text to readScenario, while the ScenarioFile tests write real files and go
// through readScenarioFile. Much of the checking is about flags such as reflectionsSet, which keep
// "given as empty" apart from "not given".
const char* const kFull = R"(# Every table of the format.
name = "Lab 3: the open"
description = """
Find the open on the drop
and the leak."""

[tdr]
unit = "ft"
noise_floor = -40.5
[[tdr.reflections]]
distance = 250
size = -6
[[tdr.reflections]]
distance = 1770
size = 0

[leakage]
level = -12.5
found_on = "F2"
on_ms = 1500
off_ms = 3000

[cpd]
distance = 120.5
level = -35

[return]
carriers = [
  { centre = 20, level = 10 },
  { centre = 42.5, level = -5, width = 1.6 },
]
ingress = { centre = 27.1, level = 30 }
noise_band = { from = 5, to = 15.5, level = 0 }

[forward]
tilt = -6
channels = [
  { centre = 121, offset = -10.5 },
  { centre = 55.0, missing = true },
]

[[tasks]]
text = "Put the marker on the open"
time_limit = 90.5
when = [
  { path = "view", is = "TDR trace" },
  { path = "markers.0.distance.value", is = 250, within = 5 },
  { path = "measurement.held", is = false },
]

[[tasks]]
text = "Read the level"
when = [
  { path = "markers.0.level.value", from = -8 },
  { path = "markers.0.level.value", to = -4.5 },
  { path = "markers.1.level.value", from = -1, to = 1 },
  { path = "settings.vop", is = 3 },
]
)";

TEST(ScenarioRead, EveryTableOfAFullFile) {
    Scenario sc;
    std::string error;
    // ASSERT, because the checks that follow would only repeat one failure many times if the read
    // itself had gone wrong.
    ASSERT_TRUE(readScenario(kFull, "full.toml", sc, error)) << error;
    EXPECT_EQ(sc.name, "Lab 3: the open");
    // TOML drops a line break directly after the opening quotes, so the text starts at "Find"; the
    // one inside is kept.
    EXPECT_EQ(sc.description, "Find the open on the drop\nand the leak.");
    EXPECT_EQ(sc.file, "full.toml");

    const TdrPlant& tdr = sc.plant.tdr;
    // The flag says that the file gave the list, the count how long it is. Both are needed, since
    // an empty list is a valid setting.
    EXPECT_TRUE(tdr.reflectionsSet);
    ASSERT_EQ(tdr.reflectionCount, 2);
    EXPECT_EQ(tdr.reflectionAt[0].value, 250);
    // The table's unit is stored with each distance; the number itself is not converted and stays
    // 250.
    EXPECT_TRUE(tdr.reflectionAt[0].feet);
    EXPECT_EQ(tdr.reflectionDb[0], -6);
    EXPECT_EQ(tdr.reflectionAt[1].value, 1770);  // the top of the range in feet
    EXPECT_TRUE(tdr.reflectionAt[1].feet);
    EXPECT_EQ(tdr.reflectionDb[1], 0);
    EXPECT_TRUE(tdr.noiseFloorSet);
    EXPECT_EQ(tdr.noiseFloorDb, -40.5);

    const LeakagePlant& leak = sc.plant.leakage;
    EXPECT_TRUE(leak.levelSet);
    EXPECT_FALSE(leak.none);
    EXPECT_EQ(leak.levelDbmvPerM, -12.5);
    EXPECT_EQ(leak.foundOn, LeakFrequency::F2);
    // The file gives milliseconds and the plant counts sweeps of 500 ms, so 1500 becomes 3 and
    // 3000 becomes 6. This is why the reader refuses values that are not multiples of 500.
    EXPECT_EQ(leak.onSweeps, 3);
    EXPECT_EQ(leak.offSweeps, 6);

    const CpdPlant& cpd = sc.plant.cpd;
    EXPECT_FALSE(cpd.none);
    // Also set when the file gives a distance and no delay; atDistance then tells which of the two
    // fields holds the value.
    EXPECT_TRUE(cpd.delaySet);
    EXPECT_TRUE(cpd.atDistance);
    EXPECT_EQ(cpd.distance.value, 120.5);
    EXPECT_FALSE(cpd.distance.feet);  // the CPD's unit is its own: metres by default
    EXPECT_TRUE(cpd.levelSet);
    EXPECT_EQ(cpd.levelDb, -35);

    const ReturnPlant& ret = sc.plant.returnPath;
    EXPECT_TRUE(ret.carriersSet);
    ASSERT_EQ(ret.carrierCount, 2);
    EXPECT_EQ(ret.carrier[0].centreMHz, 20);
    EXPECT_EQ(ret.carrier[0].levelDbmv, 10);
    // This carrier leaves out its width and the next one sets 1.6, so the pair shows the default
    // applied per entry.
    EXPECT_EQ(ret.carrier[0].widthMHz, 5.4);  // the default width
    EXPECT_EQ(ret.carrier[1].centreMHz, 42.5);
    EXPECT_EQ(ret.carrier[1].levelDbmv, -5);
    EXPECT_EQ(ret.carrier[1].widthMHz, 1.6);
    EXPECT_TRUE(ret.ingressSet);
    EXPECT_EQ(ret.ingressMHz, 27.1);
    EXPECT_EQ(ret.ingressDbmv, 30);
    EXPECT_TRUE(ret.noiseBandSet);
    EXPECT_EQ(ret.noiseFromMHz, 5);
    EXPECT_EQ(ret.noiseToMHz, 15.5);
    EXPECT_EQ(ret.noiseDbmv, 0);

    const ForwardPlant& fwd = sc.plant.forward;
    EXPECT_EQ(fwd.tiltDb, -6);
    ASSERT_EQ(fwd.changeCount, 2);
    EXPECT_EQ(fwd.change[0].centreMHz, 121);
    EXPECT_EQ(fwd.change[0].offsetDb, -10.5);
    EXPECT_FALSE(fwd.change[0].missing);
    // Written as 55.0 in the file. A float without a fraction is accepted where a whole number is
    // expected, while 121.5 is refused.
    EXPECT_EQ(fwd.change[1].centreMHz, 55);
    EXPECT_TRUE(fwd.change[1].missing);

    ASSERT_EQ(sc.tasks.size(), 2u);
    const ScenarioTask& t0 = sc.tasks[0];
    EXPECT_EQ(t0.text, "Put the marker on the open");
    // Given in seconds, kept in milliseconds: 90.5 becomes 90500.
    EXPECT_EQ(t0.timeLimitMs, 90500);
    ASSERT_EQ(t0.when.size(), 3u);
    EXPECT_EQ(t0.when[0].path.text, "view");
    EXPECT_FALSE(t0.when[0].range);
    EXPECT_EQ(t0.when[0].expected.value, JsonDoc("TDR trace"));
    // A negative tolerance means that the condition has no 'within'. Zero could not mark this,
    // because the format allows a tolerance of 0.
    EXPECT_LT(t0.when[0].expected.tolerance, 0);
    // The path is cut at its dots, and the array index stays a text step, "0".
    EXPECT_EQ(t0.when[1].path.steps, (std::vector<std::string>{"markers", "0", "distance", "value"}));
    EXPECT_EQ(t0.when[1].expected.value, JsonDoc(250));
    EXPECT_EQ(t0.when[1].expected.tolerance, 5);
    // The tolerance counts in use, not just in storage: 254.5 is 4.5 away from 250 and matches
    // within 5, while 255.5 is 5.5 away and does not.
    EXPECT_TRUE(valueMatches(JsonDoc(254.5), t0.when[1].expected));
    EXPECT_FALSE(valueMatches(JsonDoc(255.5), t0.when[1].expected));
    EXPECT_EQ(t0.when[2].expected.value, JsonDoc(false));

    const ScenarioTask& t1 = sc.tasks[1];
    // -1 stands for no limit. It cannot be mistaken for a real one, as the format starts at 1 s.
    EXPECT_EQ(t1.timeLimitMs, -1);
    ASSERT_EQ(t1.when.size(), 4u);
    // A condition with 'from', 'to' or both is a range. hasFrom and hasTo say which ends exist, so
    // a missing end need not be read as 0.
    EXPECT_TRUE(t1.when[0].range);
    EXPECT_TRUE(t1.when[0].hasFrom);
    EXPECT_FALSE(t1.when[0].hasTo);
    EXPECT_EQ(t1.when[0].from, -8);
    EXPECT_TRUE(t1.when[1].range);
    EXPECT_FALSE(t1.when[1].hasFrom);
    EXPECT_TRUE(t1.when[1].hasTo);
    EXPECT_EQ(t1.when[1].to, -4.5);
    EXPECT_TRUE(t1.when[2].hasFrom && t1.when[2].hasTo);
    EXPECT_EQ(t1.when[2].from, -1);
    EXPECT_EQ(t1.when[2].to, 1);
    // A whole number in the file matches the same number as a float on the screen.
    EXPECT_FALSE(t1.when[3].range);
    EXPECT_TRUE(valueMatches(JsonDoc(3.0), t1.when[3].expected));
}

TEST(ScenarioRead, NoneEmptyArraysAndMetres) {
    Scenario sc;
    std::string error;
    // Several settings here say "nothing there", which is different from leaving the key out: the
    // plant is told to have no reflections, leak, echo, carriers or channel changes.
    ASSERT_TRUE(readScenario("name = \"Clean\"\n"
                             "tasks = []\n"
                             "[tdr]\nreflections = []\n"
                             "[leakage]\nlevel = \"none\"\n"
                             "[cpd]\ndelay = \"none\"\n"
                             "[return]\ncarriers = []\n"
                             "[forward]\nchannels = []\n",
                             "clean.toml", sc, error))
        << error;
    EXPECT_TRUE(sc.plant.tdr.reflectionsSet);
    EXPECT_EQ(sc.plant.tdr.reflectionCount, 0);
    EXPECT_FALSE(sc.plant.tdr.noiseFloorSet);
    // "none" counts as a level that was set, with the second flag saying which kind. The CPD
    // differs: its "none" leaves delaySet false, as checked below.
    EXPECT_TRUE(sc.plant.leakage.levelSet);
    EXPECT_TRUE(sc.plant.leakage.none);
    EXPECT_EQ(sc.plant.leakage.foundOn, LeakFrequency::Both);
    // Zero sweeps means the file gave no on and off times.
    EXPECT_EQ(sc.plant.leakage.onSweeps, 0);
    EXPECT_TRUE(sc.plant.cpd.none);
    EXPECT_FALSE(sc.plant.cpd.delaySet);
    EXPECT_TRUE(sc.plant.returnPath.carriersSet);
    EXPECT_EQ(sc.plant.returnPath.carrierCount, 0);
    EXPECT_EQ(sc.plant.forward.changeCount, 0);
    EXPECT_TRUE(sc.tasks.empty());

    // Metres by default, and the limits of metres; a CPD delay in microseconds.
    ASSERT_TRUE(readScenario("name = \"m\"\n[tdr]\nreflections = [{ distance = 540, size = -60 }]\n"
                             "[cpd]\ndelay = 25\nlevel = 0\n",
                             "m.toml", sc, error))
        << error;
    // The same Scenario is read into again, so these values must have replaced the empty list from
    // before. 540 m and -60 dB are the ends of their ranges and are allowed themselves.
    EXPECT_EQ(sc.plant.tdr.reflectionAt[0].value, 540);
    EXPECT_FALSE(sc.plant.tdr.reflectionAt[0].feet);
    EXPECT_TRUE(sc.plant.cpd.delaySet);
    // Here the delay is given directly, so the value is in delayUs.
    EXPECT_FALSE(sc.plant.cpd.atDistance);
    EXPECT_EQ(sc.plant.cpd.delayUs, 25);
    ASSERT_TRUE(readScenario("name = \"ft\"\n[cpd]\nunit = \"ft\"\ndistance = 11060\n", "ft.toml", sc, error)) << error;
    // The third read turns the CPD from a delay to a distance. The limit of 11060 belongs to feet;
    // one more is refused in the error tests.
    EXPECT_TRUE(sc.plant.cpd.atDistance);
    EXPECT_TRUE(sc.plant.cpd.distance.feet);
    EXPECT_EQ(sc.plant.cpd.distance.value, 11060);
}

TEST(ScenarioRead, ANameAloneLeavesTheModel) {
    Scenario sc;
    sc.tasks.resize(3);  // from an earlier read: replaced
    std::string error;
    // Sixty characters is the longest name allowed. The text also ends without a line break, which
    // must not matter.
    ASSERT_TRUE(readScenario("name = \"" + std::string(60, 'n') + "\"", "n.toml", sc, error)) << error;
    EXPECT_EQ(sc.name.size(), 60u);
    EXPECT_TRUE(sc.description.empty());
    EXPECT_TRUE(sc.tasks.empty());
    const Plant& p = sc.plant;
    // A file with only a name must not raise any of these flags, since a raised one would say that
    // the file had set that part of the plant.
    EXPECT_FALSE(p.tdr.reflectionsSet || p.tdr.noiseFloorSet || p.leakage.levelSet || p.cpd.none || p.cpd.delaySet ||
                 p.cpd.levelSet || p.returnPath.carriersSet || p.returnPath.ingressSet || p.returnPath.noiseBandSet);
    EXPECT_EQ(p.leakage.onSweeps, 0);
    EXPECT_EQ(p.forward.tiltDb, 0);
    EXPECT_EQ(p.forward.changeCount, 0);
}

TEST(ScenarioRead, TheLimitsOfCountsAndTexts) {
    // Exactly at every limit: 8 reflections, 8 carriers, 150 channels, 20 tasks of 8 conditions,
    // texts of 60, 400 and 120 characters of two bytes each.
    std::string text = "name = \"";
    // Each é takes two bytes, so the name is 60 characters and 120 bytes. A reader counting bytes
    // would refuse it.
    for (int i = 0; i < 60; ++i) text += "é";
    text += "\"\ndescription = \"";
    for (int i = 0; i < 400; ++i) text += "é";
    text += "\"\n[tdr]\nreflections = [";
    // Every entry ends in a comma, the last one too, which TOML arrays allow. The distances run
    // from 10 to 80, inside the range for metres.
    for (int i = 1; i <= 8; ++i) text += "{ distance = " + std::to_string(i * 10) + ", size = -3 },";
    text += "]\n[return]\ncarriers = [";
    for (int i = 1; i <= 8; ++i) text += "{ centre = " + std::to_string(i * 10) + ", level = 0 },";
    text += "]\n[forward]\nchannels = [";
    // Multiples of 6 give 150 different centres from 6 to 900 MHz. They must differ, because a
    // centre listed twice is an error, and must stay at or below 1000.
    for (int i = 1; i <= 150; ++i) text += "{ centre = " + std::to_string(i * 6) + ", offset = -1 },";
    text += "]\n";
    for (int t = 0; t < 20; ++t) {
        text += "[[tasks]]\ntext = \"";
        for (int i = 0; i < 120; ++i) text += "é";
        // 86400 s, one day, is the longest limit allowed. It becomes 86400000 ms, which still fits
        // in a 32-bit int.
        text += "\"\ntime_limit = 86400\nwhen = [";
        for (int i = 0; i < 8; ++i) text += "{ path = \"view\", is = 1 },";
        text += "]\n";
    }
    Scenario sc;
    std::string error;
    ASSERT_TRUE(readScenario(text, "limits.toml", sc, error)) << error;
    EXPECT_EQ(sc.plant.tdr.reflectionCount, 8);
    // Checking the last entry as well as the count shows that the array was filled to its end: 8 *
    // 10 = 80, and for the channels 150 * 6 = 900.
    EXPECT_EQ(sc.plant.tdr.reflectionAt[7].value, 80);
    EXPECT_EQ(sc.plant.returnPath.carrierCount, 8);
    EXPECT_EQ(sc.plant.forward.changeCount, 150);
    EXPECT_EQ(sc.plant.forward.change[149].centreMHz, 900);
    ASSERT_EQ(sc.tasks.size(), 20u);
    EXPECT_EQ(sc.tasks[19].when.size(), 8u);
    EXPECT_EQ(sc.tasks[19].timeLimitMs, 86400000);
}

// Gives each test a folder of its own under the system's temporary folder and removes it
// afterwards, for the tests that need real files.
class ScenarioFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name are both in the folder name, so tests running at the
        // same time in separate processes do not delete each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("tavrix-scenario-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left if it ended before
        // TearDown.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Returns the full path for the read call and the expected message. The stream closes at the
    // end of its statement, so the content is on disk by then; binary mode keeps the line breaks
    // as given.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(ScenarioFile, ReadsAFileAndNamesItInErrors) {
    Scenario sc;
    std::string error;
    const std::string good = write("good.toml", "name = \"From a file\"\n");
    ASSERT_TRUE(readScenarioFile(good, sc, error)) << error;
    EXPECT_EQ(sc.name, "From a file");
    // The path is kept exactly as it was passed in, and the same path starts the error message
    // below.
    EXPECT_EQ(sc.file, good);

    const std::string bad = write("bad.toml", "name = \"x\"\n[tdr]\nnoise_floor = 3\n");
    EXPECT_FALSE(readScenarioFile(bad, sc, error));
    EXPECT_EQ(error, bad + ":3:15: tdr.noise_floor is 3 dB; allowed: -70 to -10 dB");
}

TEST_F(ScenarioFile, AFileThatCannotBeRead) {
    Scenario sc;
    std::string error;
    // Only the path is made, not the file. A file that cannot be read has no line or column, so
    // the reason follows the path directly.
    const std::string missing = (dir_ / "missing.toml").string();
    EXPECT_FALSE(readScenarioFile(missing, sc, error));
    EXPECT_EQ(error, missing + ": cannot read: No such file or directory");
    EXPECT_FALSE(readScenarioFile(dir_.string(), sc, error));
    EXPECT_EQ(error, dir_.string() + ": cannot read: a folder");
    // The name line plus 1048576 '#' characters is just over 1 MiB. It is still valid TOML, a name
    // and a long comment, so its size is the only reason to refuse it.
    const std::string big = write("big.toml", "name = \"big\"\n" + std::string(1 << 20, '#'));
    EXPECT_FALSE(readScenarioFile(big, sc, error));
    EXPECT_EQ(error, big + ": cannot read: larger than 1 MiB");
}

}  // namespace
