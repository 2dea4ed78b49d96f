// PNG files of pictures held as 32-bit words 0x00RRGGBB (the LCD's pixel layout), through libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Written through an OutputFile (host/capture/output_file.h); false, with the reason in `why`, when
// the file could not be written whole, the old file at path then left as it was.
bool writePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string& why);
bool writePng(const std::string& path, int width, int height, const uint32_t* pixels);
// Reads an 8-bit RGB or RGBA PNG into 0x00RRGGBB words (alpha dropped).
bool readPng(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels);
