// The test runner, `tavrix-sim --test PATH...`: every key script under the paths, each on a fresh
// instrument from power-off with the factory settings (or --settings), several at once. The
// instrument is one global record, so each script runs in a child process forked once the skin's
// pictures are read: every child starts as a fresh program would, and a crash ends only its own
// script. The report, on standard output in the order of the scripts whatever order they end in:
//
//   FAIL PATH: <the script's first line on standard error>
//     <its further lines, indented>
//   N passed, N failed
//
// Exit status: 0 when every script passed, 1 when one failed, 2 when the run could not start (a
// missing path, a folder with no script, a report that cannot be written). A signal that ends a
// run from outside ends the scripts running, reports those that ended and ends the runner by it.
#pragma once
#include <string>
#include <vector>

struct Options;

// The scripts the paths name, in the order they run: under each folder (searched through, links
// to folders not followed) every regular file whose name ends in .script, sorted by path; a file
// named itself runs whatever its name. A script found twice runs once. False, with one line in
// `error` (without the program's name), for a missing path, a folder that cannot be searched or
// that holds no script.
bool findTestScripts(const std::vector<std::string>& paths, std::vector<std::string>& scripts, std::string& error);
// Runs the scripts of opt.testPaths and reports; returns the exit status.
int runTests(const Options& opt);
