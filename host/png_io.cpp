/*
 * Moves images between PNG files and 32-bit pixels through a packed RGB buffer. Red sits in bits
 * 16 to 23, green in 8 to 15 and blue in the low byte; the top byte is dropped on writing and zero
 * after reading.
 */
#include "host/png_io.h"

#include <png.h>

#include <cstdio>

bool writePng(const std::string& path, int width, int height, const uint32_t* pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        rgb[3 * i + 0] = uint8_t(pixels[i] >> 16);
        rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
        rgb[3 * i + 2] = uint8_t(pixels[i]);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = png_image_write_to_stdio(&image, f, 0, rgb.data(), 0, nullptr) != 0;
    // fclose stands first so that the file is closed even after a failed write; it also flushes,
    // so its own failure counts.
    ok = std::fclose(f) == 0 && ok;
    png_image_free(&image);
    if (!ok) std::remove(path.c_str());
    return ok;
}

bool readPng(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Chosen before the buffer is sized, since PNG_IMAGE_SIZE depends on it; libpng converts the
    // file's own format to this one.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The outputs are touched only from here on, so a failed read leaves the caller's values
    // alone.
    width = int(image.width);
    height = int(image.height);
    pixels.resize(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return true;
}
