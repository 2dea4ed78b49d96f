// Little-endian reads from a byte buffer that return 0 past its end, for parsing file headers
// without trusting the sizes they claim; and reading a whole file of bounded size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ByteReader {
public:
    ByteReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
    uint8_t u8(size_t at) const { return at < size_ ? bytes_[at] : 0; }
    uint32_t u16(size_t at) const { return u8(at) | uint32_t(u8(at + 1)) << 8; }
    uint32_t u32(size_t at) const { return u16(at) | u16(at + 2) << 16; }

private:
    const uint8_t* bytes_;
    size_t size_;
};

// Opens a regular file for reading in binary and gives its size; anything else (a folder, a named
// pipe, a device, a socket) is refused before a read could wait on it. nullptr on failure, with
// `problem` "missing", "refused (not a file)" or "refused (cannot be read)".
std::FILE* openRegularFile(const std::string& path, long long& size, std::string& problem);

// False when the file is missing, unreadable or larger than maxBytes; then, when `problem` is
// given, "missing" or "refused (REASON)".
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes,
                   std::string* problem = nullptr);
