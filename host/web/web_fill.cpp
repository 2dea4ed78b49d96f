// The C library of the web build fills wide characters one at a time; the instrument fills its
// LCD rows with wmemset (32-bit words where wchar_t is one), so the web host supplies a faster
// one. Linked ahead of the library, it takes the library's place.
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" wchar_t* wmemset(wchar_t* to, wchar_t c, size_t n) {
    static_assert(sizeof(wchar_t) == 4, "the web build's wide characters are 32-bit");
    // The first words one by one; a long run is then copied from its own start in blocks that
    // double (memory.copy, which the browser runs as its native copy).
    constexpr size_t kStored = 64;
    const size_t stored = n < kStored ? n : kStored;
    for (size_t i = 0; i < stored; ++i) to[i] = c;
    for (size_t done = stored; done < n;) {
        const size_t block = done < n - done ? done : n - done;
        std::memcpy(to + done, to, block * sizeof(wchar_t));
        done += block;
    }
    return to;
}
