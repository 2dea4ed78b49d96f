/*
 * Compresses and restores whole buffers with libdeflate, reusing one compressor made at
 * construction and a decompressor made on first use.
 */
#include "host/capture/deflate.h"

#include <libdeflate.h>

Deflater::Deflater() : c_(libdeflate_alloc_compressor(kLevel)) {}

Deflater::~Deflater() {
    libdeflate_free_compressor(c_);
    if (d_) libdeflate_free_decompressor(d_);
}

// Requires ok(); bytes already in out stay, and the stream starts at the old end.
void Deflater::compress(const uint8_t* in, size_t n, std::vector<uint8_t>& out) {
    const size_t at = out.size();
    out.resize(at + libdeflate_zlib_compress_bound(c_, n));
    // The bound always suffices, so the result is never 0.
    out.resize(at + libdeflate_zlib_compress(c_, in, n, &out[at], out.size() - at));
}

bool Deflater::decompress(const uint8_t* in, size_t n, uint8_t* out, size_t outSize) {
    // If this allocation fails, d_ stays null, the call returns false and the next one retries.
    if (!d_) d_ = libdeflate_alloc_decompressor();
    return d_ && libdeflate_zlib_decompress(d_, in, n, out, outSize, nullptr) == LIBDEFLATE_SUCCESS;
}

uint32_t crc32Of(uint32_t crc, const void* data, size_t n) { return libdeflate_crc32(crc, data, n); }
