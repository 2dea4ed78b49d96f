// Deflate in zlib's format over whole buffers, through libdeflate (faster than zlib at the same
// size on recordings' frames), and the CRC-32 of PNG's chunks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_compressor;
struct libdeflate_decompressor;

class Deflater {
public:
    // Level 6 of libdeflate: on ten minutes of the return analyzer's frames it is both smaller
    // and about twice as fast as zlib's level 6.
    static constexpr int kLevel = 6;
    Deflater();
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    bool ok() const { return c_ != nullptr; }
    // Appends the zlib stream of in[0, n) to out.
    void compress(const uint8_t* in, size_t n, std::vector<uint8_t>& out);
    // The zlib stream in[0, n) into exactly outSize bytes at out; false when it is not such a stream.
    bool decompress(const uint8_t* in, size_t n, uint8_t* out, size_t outSize);

private:
    libdeflate_compressor* c_;
    libdeflate_decompressor* d_ = nullptr;
};

uint32_t crc32Of(uint32_t crc, const void* data, size_t n);
