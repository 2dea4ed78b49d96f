#include "host/capture/png_io.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/capture/output_file.h"

namespace {

// The palette of a picture of at most 256 colours: an index per pixel and the colours in order of
// first use. False when the picture has more colours. A small open-addressed table keeps this to a
// few nanoseconds a pixel (a picture of the LCD has a dozen colours).
bool indexColours(const uint32_t* pixels, size_t n, std::vector<uint8_t>& index, std::vector<uint8_t>& palette) {
    constexpr uint32_t kSlots = 1024;         // a power of two, well above 256 so probes stay short
    constexpr uint32_t kEmpty = 0xFF000000u;  // no 0x00RRGGBB word has these bits
    std::vector<uint32_t> colour(kSlots, kEmpty);
    std::vector<uint8_t> slotIndex(kSlots);
    index.resize(n);
    palette.clear();
    uint32_t last = kEmpty;
    uint8_t lastIndex = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = pixels[i] & 0xFFFFFFu;
        if (c != last) {
            uint32_t slot = (c * 2654435761u) >> 22;  // the top 10 bits of a multiplicative hash
            while (colour[slot] != kEmpty && colour[slot] != c) slot = (slot + 1) & (kSlots - 1);
            if (colour[slot] == kEmpty) {
                if (palette.size() == 3 * 256) return false;
                colour[slot] = c;
                slotIndex[slot] = uint8_t(palette.size() / 3);
                palette.push_back(uint8_t(c >> 16));
                palette.push_back(uint8_t(c >> 8));
                palette.push_back(uint8_t(c));
            }
            last = c;
            lastIndex = slotIndex[slot];
        }
        index[i] = lastIndex;
    }
    return true;
}

}  // namespace

// A picture of up to 256 colours (every LCD frame) is written with a palette: the same pixels in
// half the bytes, and about three times faster to compress than 24-bit rows. Others are 24-bit.
bool writePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string& why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    const size_t n = size_t(width) * height;
    std::vector<uint8_t> bytes, palette;
    if (indexColours(pixels, n, bytes, palette)) {
        image.format = PNG_FORMAT_RGB_COLORMAP;
        image.colormap_entries = png_uint_32(palette.size() / 3);
    } else {
        image.format = PNG_FORMAT_RGB;
        palette.clear();
        bytes.resize(n * 3);
        for (size_t i = 0; i < n; ++i) {
            bytes[3 * i + 0] = uint8_t(pixels[i] >> 16);
            bytes[3 * i + 1] = uint8_t(pixels[i] >> 8);
            bytes[3 * i + 2] = uint8_t(pixels[i]);
        }
    }
    OutputFile out;
    if (!out.open(path, why)) return false;
    errno = 0;
    const bool ok = png_image_write_to_stdio(&image, out.stream(), 0, bytes.data(), 0,
                                             palette.empty() ? nullptr : palette.data()) != 0;
    png_image_free(&image);
    if (!ok) {
        why = errno ? std::strerror(errno) : "the picture could not be encoded";
        return false;
    }
    return out.commit(why);
}

bool writePng(const std::string& path, int width, int height, const uint32_t* pixels) {
    std::string why;
    return writePng(path, width, height, pixels, why);
}

bool readPng(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    pixels.resize(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return true;
}
