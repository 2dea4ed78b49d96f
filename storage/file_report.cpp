/*
 * Turns each data-file problem into one line for a replaceable sink, and sorts out paths that a
 * caller must not open by looking at their file status alone.
 */
#include "storage/file_report.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

void toStandardError(const char* line) { std::fprintf(stderr, "tavrix-sim: %s\n", line); }

FileProblemSink gSink = toStandardError;

}  // namespace

void setFileProblemSink(FileProblemSink sink) { gSink = sink ? sink : toStandardError; }

void reportFileProblem(const char* format, ...) {
    // The sink gets a pointer into this stack buffer, so it must copy a line it wants to keep;
    // longer text is cut to fit.
    char line[8400];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gSink(line);
}

bool isNotARegularFile(const char* path, const char*& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);  // through links, to what they name
    // A missing path or a failed status query also gives false, with `why` untouched: the caller's
    // own open then yields the reason.
    if (!fs::exists(st) || fs::is_regular_file(st)) return false;
    switch (st.type()) {
    case fs::file_type::directory: why = std::strerror(EISDIR); break;
    case fs::file_type::fifo: why = "a named pipe, not a file"; break;
    case fs::file_type::block:
    case fs::file_type::character: why = "a device, not a file"; break;
    case fs::file_type::socket: why = "a socket, not a file"; break;
    default: why = "not a file"; break;
    }
    return true;
}
