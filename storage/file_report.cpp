/*
 * Formats each message in a stack buffer and passes it to one shared sink.
 */
#include "storage/file_report.h"

#include <cstdarg>
#include <cstdio>

namespace {

void toStandardError(const char* line) { std::fprintf(stderr, "tavrix-sim: %s\n", line); }

FileProblemSink gSink = toStandardError;

}  // namespace

void setFileProblemSink(FileProblemSink sink) { gSink = sink ? sink : toStandardError; }

void reportFileProblem(const char* format, ...) {
    char line[8400];
    va_list args;
    va_start(args, format);
    // Text beyond 8399 characters is cut off.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // The buffer ends with this call, so a sink keeping the line must copy it.
    gSink(line);
}
