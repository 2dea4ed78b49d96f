// The one way every output of a run is written: pictures, screen states, recordings and recorded
// key scripts. A new version of the file is written under a temporary name of its own beside the
// file it replaces (storage/temp_file.h: a fixed-length name, created exclusively) and renamed onto
// it only when whole, so a failed write leaves the old file, and every link to it, as they were.
//
// One rule for what a path names:
//   a symbolic link    followed (a chain of them too): the file it names is written, also when it
//                      does not exist yet; the link stays as it is
//   a new file         created as an ordinary open would (0666 less the umask)
//   an existing file   replaced, keeping its mode; refused when it is write-protected (no write
//                      permission at all, or none for this user)
//   anything else      a folder, a pipe, a device or a socket is refused, never opened, so nothing
//                      blocks; only a key script written as it happens may go straight into a pipe
//                      or a device (see Devices)
#pragma once
#include <cstdio>
#include <string>

// "cannot write PATH (why)": the one line every output says when it fails.
std::string cannotWrite(const std::string& path, const std::string& why);

class OutputFile {
public:
    // Whether a path naming a pipe or a device is refused, or written straight into (opened without
    // waiting: a pipe that no program reads is refused).
    enum class Devices { Refuse, WriteDirectly };

    OutputFile() = default;
    ~OutputFile();  // an output never put in place leaves nothing: its temporary file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Checks what `path` names and opens the file to write (a temporary one beside the target).
    // False, with the reason in `why` (no path in it), when that is refused or cannot be done.
    bool open(const std::string& path, std::string& why, Devices devices = Devices::Refuse);
    std::FILE* stream() const { return file_; }
    // Flushes what was written and gives the file the target's name; the stream stays open for
    // more (a key script is written on, line by line). False, with the reason, when the file could
    // not be written whole or renamed: the temporary file is removed and the target left as it was.
    bool place(std::string& why);
    // place(), then closes the stream.
    bool commit(std::string& why);
    // Closes the stream; a file not yet placed is removed.
    void discard();

    // The file written, after following links (empty before open).
    const std::string& target() const { return target_; }
    // The temporary file while there is one, else empty.
    const std::string& tempPath() const { return tempPath_; }

private:
    bool finish(bool close, std::string& why);

    std::FILE* file_ = nullptr;
    std::string target_, tempPath_;
    bool replaces_ = false;  // an existing file is replaced: its mode and owner are kept
    unsigned mode_ = 0, uid_ = 0, gid_ = 0;
};

// Writes n bytes at `data` as the whole new content of `path`, through an OutputFile. False, with
// the reason in `why`, when it could not.
bool writeOutputFile(const std::string& path, const void* data, size_t n, std::string& why);
