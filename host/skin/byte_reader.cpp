#include "host/skin/byte_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes, std::string* problem) {
    bytes.clear();
    auto fail = [&](const char* why) {
        if (problem) *problem = why;
        bytes.clear();
        return false;
    };
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return fail(errno == ENOENT || errno == ENOTDIR ? "missing" : "refused (cannot be read)");
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return fail("refused (not a file)");
    }
    // One read of the size the file has; a file that changes size meanwhile is refused.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    const char* why = nullptr;
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0)
        why = "refused (cannot be read)";
    else if (size_t(size) > maxBytes)
        why = "refused (too large)";
    if (!why) {
        bytes.resize(size_t(size));
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fgetc(f) != EOF || std::ferror(f))
            why = "refused (changed while read)";
    }
    std::fclose(f);
    return why ? fail(why) : true;
}
