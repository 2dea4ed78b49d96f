// Reads Windows BMP files: uncompressed 24-bit and 32-bit pictures (what tools/mkskin writes),
// stored bottom-up or top-down. Every other or damaged file is refused: the reader checks each
// size against the bytes it was given and never reads past them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/skin/picture.h"

// The largest width or height accepted, so that a hostile header cannot ask for gigabytes.
inline constexpr int kMaxBmpSide = 8192;
// The largest file loadBmp reads.
inline constexpr long kMaxBmpFileBytes = 64L << 20;

// Both return false for a file they cannot use, and then say why in `problem` when one is given:
// "missing" (no such file), or "refused (REASON)" with a short reason such as "truncated".
bool decodeBmp(const uint8_t* bytes, size_t size, Picture& out, std::string* problem = nullptr);
// Reads and decodes a file.
bool loadBmp(const std::string& path, Picture& out, std::string* problem = nullptr);
// Reads only the header: the picture's size, or the same refusal loadBmp would give (loadBmp can
// still fail afterwards when the file changes in between).
bool probeBmp(const std::string& path, int& width, int& height, std::string* problem = nullptr);
