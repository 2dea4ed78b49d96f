// A data folder of its own for each storage test, and the settings and plan bytes they write.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/device_state.h"
#include "storage/file_report.h"
#include "storage/settings.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const char* const kPlanFiles[3] = {"NTSC", "PAL_BG", "PAL_DK"};

Bytes image(const SettingsBlock& s) {
    Bytes out(kSettingsFileSize);
    encodeSettings(s, out.data());
    return out;
}

// The bytes where two settings images differ, "" when none: readable where a whole-vector
// comparison prints 200 bytes.
std::string byteDiff(const Bytes& got, const Bytes& expected) {
    std::string out;
    if (got.size() != expected.size())
        return "size " + std::to_string(got.size()) + ", expected " + std::to_string(expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != expected[i])
            out += "byte " + std::to_string(i) + ": " + std::to_string(got[i]) + ", expected " +
                   std::to_string(expected[i]) + "; ";
    return out;
}

void putLE(Bytes& b, size_t offset, int width, int64_t value) {
    for (int i = 0; i < width; ++i) b[offset + i] = uint8_t(uint64_t(value) >> (8 * i));
}

void appendI32(Bytes& b, int32_t v) {
    b.resize(b.size() + 4);
    putLE(b, b.size() - 4, 4, v);
}

// One 8-byte plan record: 3 name bytes as given, the carrier in kHz, one uninterpreted byte.
struct Record {
    std::array<char, 3> name;
    int32_t carrierKHz;
    uint8_t tail = 0;
};

Record record(const char* name, int32_t carrierKHz) {
    Record r{{0, 0, 0}, carrierKHz};
    for (size_t i = 0; i < 3 && name[i]; ++i) r.name[i] = name[i];
    return r;
}

Bytes planBytes(int32_t count, const std::vector<Record>& records) {
    Bytes b;
    appendI32(b, count);
    for (const Record& r : records) {
        b.insert(b.end(), r.name.begin(), r.name.end());
        appendI32(b, r.carrierKHz);
        b.push_back(r.tail);
    }
    return b;
}

// `count` channels 8 MHz apart, named by `letter` and the index ("N0".."N99").
std::vector<Record> evenPlan(char letter, int count) {
    std::vector<Record> records;
    for (int i = 0; i < count; ++i) {
        const std::string name = letter + std::to_string(i % 100);
        records.push_back(record(name.c_str(), 100000 + 8000 * i));
    }
    return records;
}

// The lines the storage reports while a test runs, instead of on standard error.
std::vector<std::string>& fileProblems() {
    static std::vector<std::string> lines;
    return lines;
}
void collectFileProblem(const char* line) { fileProblems().push_back(line); }

// A fresh instrument state over an empty data folder of its own, with serv/ inside.
class Storage : public ::testing::Test {
public:  // test bodies and their case tables use the folder
    fs::path dir;

    void SetUp() override {
        dev = DeviceState{};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("tavrix-storage-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "serv");
        setDataDir(dir.c_str());
        fileProblems().clear();
        setFileProblemSink(collectFileProblem);
    }
    void TearDown() override {
        setFileProblemSink(nullptr);
        setDataDir(".");
        fs::remove_all(dir);
    }

    fs::path serv(const std::string& name) const { return dir / "serv" / name; }

    void write(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(serv(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    }
    static Bytes read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Bytes readServ(const std::string& name) const { return read(serv(name)); }

    // The same plan of `count` channels for every standard, names led by N, B or D.
    void writeEvenPlans(int count) const {
        const char letters[3] = {'N', 'B', 'D'};
        for (int s = 0; s < 3; ++s) write(kPlanFiles[s], planBytes(count, evenPlan(letters[s], count)));
    }
    std::set<std::string> servEntries() const {
        std::set<std::string> names;
        if (fs::exists(dir / "serv"))
            for (const auto& e : fs::directory_iterator(dir / "serv")) names.insert(e.path().filename().string());
        return names;
    }
};

}  // namespace
