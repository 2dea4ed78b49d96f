// The BMP reader: the formats it accepts, and that damaged or hostile files are refused without
// reading past the bytes given (the sanitizer builds catch any stray read).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/skin/bmp_file.h"
#include "le_bytes.h"

namespace {

// A w x h BMP whose pixel (x, y) (top row 0) is 0x00RRGGBB = (x % 256) * 0x10000 +
// (y % 256) * 0x100 + 0x5A; a 32-bit one has 0xFF in each pixel's fourth byte.
std::vector<uint8_t> makeBmp(int w, int h, int bits = 24, bool topDown = false) {
    const size_t stride = (size_t(w) * (bits / 8) + 3) & ~size_t(3);
    std::vector<uint8_t> b(54 + stride * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, uint32_t(b.size()));
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, uint32_t(w));
    put32(b, 22, uint32_t(topDown ? -h : h));
    put16(b, 26, 1);
    put16(b, 28, uint32_t(bits));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &b[54 + stride * size_t(topDown ? y : h - 1 - y) + size_t(x) * (bits / 8)];
            p[0] = 0x5A;
            p[1] = uint8_t(y);
            p[2] = uint8_t(x);
            if (bits == 32) p[3] = 0xFF;  // the fourth byte (alpha, say) is not part of the colour
        }
    return b;
}

uint32_t expected(int x, int y) { return uint32_t(uint8_t(x)) << 16 | uint32_t(uint8_t(y)) << 8 | 0x5A; }

// The two ways in: bytes in memory, and a file read a block of rows at a time; and the header
// check of a file, which must refuse what loading refuses, for the same reason.
bool throughFile(const std::vector<uint8_t>& bytes, const std::function<bool(const std::string&)>& read) {
    const auto path = std::filesystem::temp_directory_path() / ("tavrix-bmp-" + std::to_string(::getpid()) + ".bmp");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const bool ok = read(path.string());
    std::filesystem::remove(path);
    return ok;
}
bool fromFile(const std::vector<uint8_t>& bytes, Picture& p, std::string* problem) {
    return throughFile(bytes, [&](const std::string& path) { return loadBmp(path, p, problem); });
}
bool headerOfFile(const std::vector<uint8_t>& bytes, Picture& p, std::string* problem) {
    return throughFile(bytes, [&](const std::string& path) { return probeBmp(path, p.w, p.h, problem); });
}
bool fromMemory(const std::vector<uint8_t>& bytes, Picture& p, std::string* problem) {
    return decodeBmp(bytes.data(), bytes.size(), p, problem);
}
struct Reader {
    const char* name;
    bool (*read)(const std::vector<uint8_t>&, Picture&, std::string*);
};
const Reader kReaders[] = {{"memory", fromMemory}, {"file", fromFile}};
const Reader kRefusers[] = {{"memory", fromMemory}, {"file", fromFile}, {"header of a file", headerOfFile}};

TEST(BmpFile, ReadsBottomUpTopDownAnd32Bit) {
    struct Case {
        int w, h, bits;
        bool topDown;
    };
    // 1000 x 70 at 24 bits is more rows than one block of the file reader.
    for (const Reader& reader : kReaders)
        for (const Case c : {Case{5, 3, 24, false}, Case{5, 3, 24, true}, Case{3, 4, 32, false}, Case{1, 1, 24, false},
                             Case{1000, 70, 24, false}}) {
            SCOPED_TRACE(std::string(reader.name) + " " + std::to_string(c.w) + "x" + std::to_string(c.h) + " bits " +
                         std::to_string(c.bits));
            const auto bytes = makeBmp(c.w, c.h, c.bits, c.topDown);
            Picture p;
            ASSERT_TRUE(reader.read(bytes, p, nullptr));
            ASSERT_EQ(p.w, c.w);
            ASSERT_EQ(p.h, c.h);
            Picture header;
            ASSERT_TRUE(headerOfFile(bytes, header, nullptr));
            EXPECT_EQ(header.w, c.w);
            EXPECT_EQ(header.h, c.h);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) EXPECT_EQ(p.at(x, y), expected(x, y)) << x << "," << y;
        }
}

TEST(BmpFile, RefusesOtherAndDamagedFilesAndSaysWhy) {
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int width;  // 16 or 32 bits written at `at`
        const char* reason;
    };
    const Case cases[] = {
        {"magic", 0, 'X', 16, "not a BMP"},
        {"planes", 26, 2, 16, "not a BMP"},
        {"16 bits a pixel", 28, 16, 16, "not a 24- or 32-bit BMP"},
        {"8 bits a pixel", 28, 8, 16, "not a 24- or 32-bit BMP"},
        {"compressed", 30, 1, 32, "compressed"},
        {"short info header", 14, 12, 32, "not a BMP"},
        {"zero width", 18, 0, 32, "width or height out of range"},
        {"negative width", 18, uint32_t(-4), 32, "width or height out of range"},
        {"huge width", 18, 100000, 32, "width or height out of range"},
        {"zero height", 22, 0, 32, "width or height out of range"},
        {"huge height", 22, 0x7FFFFFFF, 32, "width or height out of range"},
        {"most negative height", 22, 0x80000000u, 32, "width or height out of range"},
        {"rows past the end", 10, 60, 32, "truncated"},
        {"offset past the end", 10, 0xFFFFFFF0u, 32, "truncated"},
        {"offset inside the header", 10, 20, 32, "bad pixel offset"},
    };
    for (const Reader& reader : kRefusers)
        for (const Case& c : cases) {
            auto bytes = makeBmp(4, 3);
            if (c.width == 16)
                put16(bytes, c.at, c.value);
            else
                put32(bytes, c.at, c.value);
            Picture p;
            std::string problem;
            EXPECT_FALSE(reader.read(bytes, p, &problem)) << reader.name << ": " << c.what;
            EXPECT_EQ(problem, std::string("refused (") + c.reason + ")") << reader.name << ": " << c.what;
        }
}

TEST(BmpFile, EveryTruncationIsRefused) {
    const auto bytes = makeBmp(7, 5);
    for (const Reader& reader : kRefusers)
        for (size_t n = 0; n < bytes.size(); ++n) {
            std::vector<uint8_t> cut(bytes.begin(),
                                     bytes.begin() + long(n));  // its own allocation: ASan sees overreads
            Picture p;
            std::string problem;
            EXPECT_FALSE(reader.read(cut, p, &problem)) << reader.name << ": " << n << " bytes";
            EXPECT_EQ(problem, "refused (truncated)") << reader.name << ": " << n << " bytes";
        }
}

TEST(BmpFile, LoadsTheShippedSkinAndRefusesAMissingFile) {
    Picture p;
    std::string problem;
    ASSERT_TRUE(loadBmp(std::string(DATA_DIR) + "/bmp/TavrixPlus.bmp", p, &problem));
    EXPECT_EQ(p.w, 400);
    EXPECT_EQ(p.h, 820);
    EXPECT_EQ(problem, "");
    EXPECT_FALSE(loadBmp(std::string(DATA_DIR) + "/bmp/none.bmp", p, &problem));
    EXPECT_EQ(problem, "missing");
    EXPECT_FALSE(loadBmp(std::string(DATA_DIR) + "/bmp/none/KeyF1.bmp", p, &problem));
    EXPECT_EQ(problem, "missing") << "in a missing folder";
    EXPECT_FALSE(loadBmp(std::string(DATA_DIR) + "/bmp", p, &problem)) << "a folder";
    EXPECT_EQ(problem, "refused (not a file)");

    // A file past the size limit whose header and rows would be whole: refused before reading.
    const int w = 8192, h = int(kMaxBmpFileBytes / (3 * 8192)) + 1;
    auto bytes = makeBmp(1, 1);
    put32(bytes, 18, uint32_t(w));
    put32(bytes, 22, uint32_t(h));
    const auto path =
        std::filesystem::temp_directory_path() / ("tavrix-bmp-big-" + std::to_string(::getpid()) + ".bmp");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), 54);
    }
    std::filesystem::resize_file(path, 54 + size_t(3 * w) * size_t(h));  // sparse: costs no disk
    EXPECT_FALSE(loadBmp(path.string(), p, &problem)) << "a file of " << std::filesystem::file_size(path) << " bytes";
    EXPECT_EQ(problem, "refused (larger than 64 MB)");
    problem.clear();
    EXPECT_FALSE(probeBmp(path.string(), p.w, p.h, &problem));
    EXPECT_EQ(problem, "refused (larger than 64 MB)") << "the header check";
    std::filesystem::remove(path);
}

}  // namespace
