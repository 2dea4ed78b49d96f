/*
 * Gives the fuzz targets real files to load and a way to stop on a broken check. A target makes a
 * folder with makeTempDir, fills it through writeFile and gets bytes back through readFile. The
 * folder paths collect in one list, which an exit handler walks to delete them. A folder that
 * cannot be made or a file that cannot be written aborts the run, as a failed check does.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "storage/file_report.h"

namespace {

// What the storage reports about the fuzzed files is checked, not printed: libFuzzer runs
// millions of inputs, and each line must stay one line whatever the input.
void checkFileProblemLine(const char* line) {
    need(line[0] != '\0', "a file problem line is not empty");
    need(std::strchr(line, '\n') == nullptr, "a file problem is one line");
}
// The comma expression installs the sink during static initialisation, ahead of the first input.
[[maybe_unused]] const bool kQuietReports = (setFileProblemSink(checkFileProblemLine), true);

std::vector<std::string>& tempDirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

void removeTempDirs() {
    // Only in the process that made them: a forked child must not take its parent's folders.
    static const pid_t owner = getpid();
    if (getpid() != owner) return;
    std::error_code ec;
    for (const std::string& d : tempDirs()) std::filesystem::remove_all(d, ec);
}

}  // namespace

void fuzzFail(const char* what, long long detail) {
    std::fprintf(stderr, "invariant failed: %s (%lld)\n", what, detail);
    std::abort();
}

std::string makeTempDir(const char* tag) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tavrix-fuzz-" + tag + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    // The list must exist before atexit registers the handler: exit work runs in reverse order, so
    // the vector is still alive when removeTempDirs walks it.
    if (tempDirs().empty()) {
        removeTempDirs();  // fixes the owner process
        std::atexit(removeTempDirs);
    }
    tempDirs().push_back(buf.data());
    return buf.data();
}

void writeFile(const std::string& path, const uint8_t* bytes, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An empty input skips fwrite, and fclose is checked because buffered bytes may fail only when
    // flushed there.
    if (!f || (size && std::fwrite(bytes, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    writeFile(path, bytes.data(), bytes.size());
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string sourceDataDir() { return DATA_DIR; }

std::vector<uint8_t> planFile(int32_t count, const std::vector<PlanRecord>& records) {
    std::vector<uint8_t> out;
    auto put32 = [&out](int32_t v) {
        // Lowest byte first: 48250 (0xBC7A) becomes 7A BC 00 00.
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    };
    put32(count);
    for (const PlanRecord& r : records) {
        out.insert(out.end(), r.name, r.name + 3);
        put32(r.carrierKHz);
        out.push_back(r.spare);
    }
    return out;
}
