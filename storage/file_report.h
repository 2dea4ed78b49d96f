// One line for each problem with a data file. The instrument shows no error on its screen, so a
// missing, short or refused file, a repaired setting or a failed save is told here: by default on
// standard error as "tavrix-sim: <line>", once each time it happens.
#pragma once

using FileProblemSink = void (*)(const char* line);
// Where the lines go; nullptr puts back standard error. Tests collect them.
void setFileProblemSink(FileProblemSink sink);
// A line in printf form, without the program name or the newline.
void reportFileProblem(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether `path` names something that exists and is no regular file (a folder, a named pipe, a
// device, a socket), which is refused without being opened: opening a named pipe for reading
// waits for a writer for ever. `why` then says what it is, for the file's line.
bool isNotARegularFile(const char* path, const char*& why);
