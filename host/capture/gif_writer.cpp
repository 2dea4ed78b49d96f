#include "host/capture/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

// Colours to table indices, for one table of at most 256 colours: open addressing over 1024 slots,
// so that a lookup takes a step or two and nothing is allocated per frame.
class ColourTable {
public:
    void clear() {
        std::fill(std::begin(keys_), std::end(keys_), 0u);
        count_ = 0;
    }
    // The index of colour c (0x00RRGGBB), added when new; -1 when it is new and the table is full.
    int indexOf(uint32_t c) {
        const uint32_t key = c | kUsed;
        for (uint32_t s = (c * 2654435761u) >> 22;; s = (s + 1) & (kSlots - 1)) {
            if (keys_[s] == key) return index_[s];
            if (keys_[s] != 0) continue;
            if (count_ == 256) return -1;
            keys_[s] = key;
            index_[s] = uint8_t(count_);
            colours_[count_] = c;
            return count_++;
        }
    }
    int count() const { return count_; }
    uint32_t colour(int i) const { return colours_[i]; }

private:
    static constexpr uint32_t kUsed = 1u << 24;  // marks a taken slot (colours use 24 bits)
    static constexpr int kSlots = 1024;
    uint32_t keys_[kSlots] = {};
    uint8_t index_[kSlots] = {};
    uint32_t colours_[256] = {};
    int count_ = 0;
};

int putBytes(GifFileType* gif, const GifByteType* bytes, int n) {
    return int(std::fwrite(bytes, 1, size_t(n), static_cast<std::FILE*>(gif->UserData)));
}

// Where the global colour table starts: after the 6-byte signature and the 7-byte screen
// descriptor. Its 256 entries are reserved when the file is opened and written at the end, when
// every colour the frames took from it is known.
constexpr long kGlobalTableOffset = 13;

class GifWriter : public FrameWriter {
public:
    GifWriter(std::FILE* f, GifFileType* gif) : f_(f), gif_(gif) {}
    ~GifWriter() override {
        if (gif_) EGifCloseFile(gif_, nullptr);
    }
    int delayUnitMs() const override { return 10; }

    bool addFrame(const uint32_t* px, size_t pitch, Rect part, int delay, std::string& error) override {
        errno = 0;
        indices_.resize(size_t(part.w) * part.h);
        // The file's table first; a frame bringing more colours than it has room for gets a table
        // of its own, and its colours stay out of the file's.
        const bool own = !mapColours(px, pitch, part, global_);
        if (own) {
            local_.clear();
            if (!mapColours(px, pitch, part, local_)) {
                error = "more than 256 colours in one frame, which a GIF cannot show exactly";
                return false;
            }
        }
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.DelayTime = delay;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
        ColorMapObject* map = nullptr;
        if (own) {
            int size = 2;
            while (size < local_.count()) size *= 2;
            map = GifMakeMapObject(size, nullptr);
            ok = ok && map;
            for (int i = 0; map && i < local_.count(); ++i) map->Colors[i] = rgb(local_.colour(i));
        }
        // giflib keeps a copy of the last frame's own table and, given none, drops it unfreed.
        if (!map && gif_->Image.ColorMap) {
            GifFreeMapObject(gif_->Image.ColorMap);
            gif_->Image.ColorMap = nullptr;
        }
        ok = ok && EGifPutImageDesc(gif_, part.x, part.y, part.w, part.h, false, map) == GIF_OK;
        if (map) GifFreeMapObject(map);
        for (int y = 0; ok && y < part.h; ++y) ok = EGifPutLine(gif_, &indices_[size_t(y) * part.w], part.w) == GIF_OK;
        if (!ok) error = "cannot write the file (" + writeReason() + ")";
        return ok;
    }

    bool finish(std::string& error) override {
        errno = 0;
        bool ok = EGifCloseFile(gif_, nullptr) == GIF_OK;
        gif_ = nullptr;
        GifByteType table[256 * 3] = {};
        for (int i = 0; i < global_.count(); ++i) {
            const GifColorType c = rgb(global_.colour(i));
            table[3 * i] = c.Red;
            table[3 * i + 1] = c.Green;
            table[3 * i + 2] = c.Blue;
        }
        ok = ok && std::fseek(f_, kGlobalTableOffset, SEEK_SET) == 0 &&
             std::fwrite(table, 1, sizeof table, f_) == sizeof table;
        ok = ok && std::fflush(f_) == 0;
        if (!ok) error = writeReason();
        return ok;
    }

private:
    static GifColorType rgb(uint32_t c) { return {GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)}; }

    // The part's pixels as indices of `table` into indices_; false when the table overflows.
    bool mapColours(const uint32_t* px, size_t pitch, Rect part, ColourTable& table) {
        uint32_t last = ~0u;
        int lastIndex = 0;
        GifPixelType* out = indices_.data();
        for (int y = 0; y < part.h; ++y) {
            const uint32_t* row = px + size_t(y) * pitch;
            for (int x = 0; x < part.w; ++x) {
                const uint32_t c = row[x] & 0xFFFFFF;
                if (c != last) {
                    lastIndex = table.indexOf(c);
                    if (lastIndex < 0) return false;
                    last = c;
                }
                *out++ = GifPixelType(lastIndex);
            }
        }
        return true;
    }

    std::FILE* f_;
    GifFileType* gif_;
    ColourTable global_, local_;
    std::vector<GifPixelType> indices_;  // one frame's part, kept for the next
};

}  // namespace

std::unique_ptr<FrameWriter> openGifWriter(std::FILE* f, int w, int h, std::string& error) {
    errno = 0;
    GifFileType* gif = EGifOpen(f, putBytes, nullptr);
    if (!gif) {
        error = writeReason();
        return nullptr;
    }
    auto writer = std::make_unique<GifWriter>(f, gif);
    EGifSetGifVersion(gif, true);
    ColorMapObject* reserved = GifMakeMapObject(256, nullptr);
    bool ok = reserved && EGifPutScreenDesc(gif, w, h, 8, 0, reserved) == GIF_OK;
    if (reserved) GifFreeMapObject(reserved);
    // Played in a loop: the application extension that says so, with a count of 0 (for ever).
    const GifByteType loop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    if (!ok) {
        error = writeReason();
        return nullptr;
    }
    return writer;
}
