// The scenarios shipped in the data folder: each read by its bundled name and solved by its key
// script in examples/scenarios/, every task done in its order, and the report saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

#include "host/capture/json_value.h"
#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBundled = fs::path(DATA_DIR) / "scenarios";
const fs::path kSolutions = fs::path(TESTS_DIR) / ".." / "examples" / "scenarios";

std::vector<std::string> bundledNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kBundled))
        if (e.path().extension() == ".toml") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string fileText(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

class BundledScenarios : public ProgramTest {};

// One scenario per mode, so that every mode has an exercise a trainer can start from.
TEST_F(BundledScenarios, OnePerModeEachWithASolution) {
    const std::vector<std::string> names = bundledNames();
    for (const char* mode : {"[tdr]", "[leakage]", "[cpd]", "[return]"})
        EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                                [&](const std::string& n) {
                                    return fileText(kBundled / (n + ".toml")).find(std::string("\n") + mode) !=
                                           std::string::npos;
                                }))
            << "no bundled scenario changes " << mode;
    for (const std::string& n : names) EXPECT_TRUE(fs::exists(kSolutions / (n + ".script"))) << n << " has no solution";
}

// Each solution does every task in its order, and the report has them all done with the keys.
TEST_F(BundledScenarios, EachSolutionDoesEveryTaskInOrder) {
    for (const std::string& name : bundledNames()) {
        SCOPED_TRACE(name);
        const fs::path report = dir / (name + ".json");
        ASSERT_EQ(sim(dataArg() + " --scenario " + name + " --report '" + report.string() + "'",
                      fileText(kSolutions / (name + ".script"))),
                  0)
            << errText;
        EXPECT_EQ(errText, "");
        const JsonDoc doc = JsonDoc::parse(fileText(report));
        const int tasks = int(doc["tasks"].size());
        ASSERT_GE(tasks, 2);
        ASSERT_LE(tasks, 3);
        std::string want;
        for (int i = 0; i < tasks; ++i) {
            EXPECT_TRUE(doc["tasks"][i]["done"].get<bool>()) << i;
            EXPECT_FALSE(doc["tasks"][i]["keys"].empty()) << i;
            want += "task " + std::to_string(i + 1) + " of " + std::to_string(tasks) + " done at [0-9.]+ s: " +
                    std::regex_replace(doc["tasks"][i]["text"].get<std::string>(), std::regex(R"([.^$|()\[\]{}*+?\\])"),
                                       R"(\$&)") +
                    "\n";
        }
        want += "scenario .*: " + std::to_string(tasks) + " of " + std::to_string(tasks) + " tasks done\n";
        EXPECT_TRUE(std::regex_match(outText, std::regex(want))) << outText;
        EXPECT_EQ(doc["done"], tasks);
    }
}
