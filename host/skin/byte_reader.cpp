/*
 * Opens files by path, settling type and size on the open descriptor before any content is read.
 * readWholeFile adds a size bound to openRegularFile, whose caller must fclose the stream it gets.
 */
#include "host/skin/byte_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

std::FILE* openRegularFile(const std::string& path, long long& size, std::string& problem) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer, for ever when none comes.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // ENOTDIR: a parent in the path is not a folder, so the file cannot exist either.
        problem = errno == ENOENT || errno == ENOTDIR ? "missing" : "refused (cannot be read)";
        return nullptr;
    }
    struct stat st {};
    // Asking the descriptor, not the path, describes the very file read later.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        problem = "refused (not a file)";
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    // Once fdopen succeeds the stream owns fd, so only the failure branch closes it directly.
    std::FILE* f = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        close(fd);
        problem = "refused (cannot be read)";
        return nullptr;
    }
    size = st.st_size;
    return f;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes, std::string* problem) {
    bytes.clear();
    std::string why;
    long long size = 0;
    std::FILE* f = openRegularFile(path, size, why);
    if (!f) {
        if (problem) *problem = why;
        return false;
    }
    if (size < 0 || (unsigned long long)size > maxBytes) {
        why = "refused (too large)";
    } else {
        // One read of the size the file has; a file that changes size meanwhile is refused.
        bytes.resize(size_t(size));
        // An empty file passes: 0 bytes read equal 0 wanted, then fgetc meets EOF.
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fgetc(f) != EOF || std::ferror(f))
            why = "refused (changed while read)";
    }
    std::fclose(f);
    if (why.empty()) return true;
    if (problem) *problem = why;
    bytes.clear();
    return false;
}
