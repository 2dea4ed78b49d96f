// What the fuzz targets share: a private data folder per process, files written from fuzz input,
// little-endian plan files, and a way to stop the run when a check fails.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Prints "invariant failed: <what>" with the detail and aborts, so libFuzzer keeps the input.
[[noreturn]] void fuzzFail(const char* what, long long detail = 0);
inline void need(bool ok, const char* what, long long detail = 0) {
    if (!ok) fuzzFail(what, detail);
}

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when the process exits.
// Every call gives another folder.
std::string makeTempDir(const char* tag);

void writeFile(const std::string& path, const uint8_t* bytes, size_t size);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);
// The committed data folder of the source tree, for copying from only: nothing writes there.
std::string sourceDataDir();

// A channel plan file: the count, then one 8-byte record a channel (name, carrier kHz, spare).
struct PlanRecord {
    char name[3];
    int32_t carrierKHz;
    uint8_t spare;
};
std::vector<uint8_t> planFile(int32_t count, const std::vector<PlanRecord>& records);
