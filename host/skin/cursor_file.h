// Reads Windows cursor files (.cur): the first image with its hot spot, when it is stored as
// 32-bit pixels with alpha (what tools/mkskin writes). Other, damaged or hostile files are refused
// without reading past the bytes given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CursorImage {
    int w = 0, h = 0;
    int hotX = 0, hotY = 0;      // pixels from the top-left corner
    std::vector<uint32_t> argb;  // 0xAARRGGBB, top row first; alpha 0 where the AND mask is set
};

// Both return false for a file they cannot use, and then say why in `problem` when one is given:
// "missing" (no such file), or "refused (REASON)" with a short reason such as "truncated".
// The first image and its hot spot, which must lie inside it.
bool decodeCursor32(const uint8_t* bytes, size_t size, CursorImage& out, std::string* problem = nullptr);
// The file's bytes, bounded to what a cursor file can reasonably hold.
bool readCursorFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* problem = nullptr);
