// A file of one's own beside a target, for writing a whole new version of the target and putting
// it in place by renaming: a reader never sees a short file, and two programs writing the same
// target never write into each other's file.
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

// The length of a temporary file's name, whatever the target's: ".tavrix-" + 12 random letters
// and digits + ".tmp". A target whose own name is near the file system's limit still gets one.
inline constexpr int kTempNameLength = 24;

// True for a name made by createTempBeside (so tests and clean-ups can find left-overs).
bool isTempName(const std::filesystem::path& name);

// Creates a new, empty file with a fresh random name in the folder of `target`, opened exclusively
// (it never opens a file that exists) for writing in binary, and returns it with its path in
// `tempPath`. The file gets the mode an ordinary create would (0666 less the umask). Returns
// nullptr with errno set when no file could be made.
std::FILE* createTempBeside(const std::filesystem::path& target, std::filesystem::path& tempPath);

// The file a write to `path` replaces: `path` itself, or when it is a symbolic link (or a chain of
// them, each relative link read from its own folder) the file the last one names, so that the
// link stays a link. That file need not exist. False, with the reason, for a loop or a link that
// cannot be read.
bool linkTarget(const std::filesystem::path& path, std::filesystem::path& out, std::string& why);
