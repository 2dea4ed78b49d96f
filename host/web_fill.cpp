// The C library of the web build fills wide characters one at a time; the instrument fills its
// LCD rows with wmemset (32-bit words where wchar_t is one), so the web host supplies a faster
// one. Linked ahead of the library, it takes the library's place.
#include <wasm_simd128.h>

#include <cstddef>
#include <cstring>

extern "C" wchar_t* wmemset(wchar_t* to, wchar_t c, size_t n) {
    static_assert(sizeof(wchar_t) == 4, "the web build's wide characters are 32-bit");
    // Four words a store; a long run is then copied from its own start (memory.copy, which the
    // browser runs as its native copy), in blocks that double.
    constexpr size_t kStored = 256;
    const v128_t four = wasm_i32x4_splat(int32_t(c));
    wchar_t* p = to;
    size_t stored = n < kStored ? n : kStored;
    for (size_t k = stored; k >= 4; k -= 4, p += 4) wasm_v128_store(p, four);
    for (size_t k = stored % 4; k > 0; --k) *p++ = c;
    for (size_t done = stored; done < n;) {
        const size_t block = done < n - done ? done : n - done;
        std::memcpy(to + done, to, block * sizeof(wchar_t));
        done += block;
    }
    return to;
}
