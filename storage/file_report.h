// One line for each problem with a data file. The instrument shows no error on its screen, so a
// missing, short or refused file, a repaired setting or a failed save is told here: by default on
// standard error as "tavrix-sim: <line>", once each time it happens.
#pragma once

using FileProblemSink = void (*)(const char* line);
// Where the lines go; nullptr puts back standard error. Tests collect them.
void setFileProblemSink(FileProblemSink sink);
// A line in printf form, without the program name or the newline.
void reportFileProblem(const char* format, ...) __attribute__((format(printf, 1, 2)));
