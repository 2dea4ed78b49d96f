// An animated GIF or PNG as PIL decodes it (tests/host/decode_frames.py, run by Debian's python3
// with python3-pil): what a viewer shows frame by frame, for how long, and what each frame stores.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/skin/picture.h"
#include "storage/temp_file.h"

struct DecodedFrame {
    int durationMs = 0;
    Rect stored;      // the rectangle the frame draws
    Picture shown;    // the whole picture after it, 0x00RRGGBB
    int startMs = 0;  // the sum of the durations before it
};

struct DecodedAnimation {
    std::string format;  // "GIF" or "PNG"
    int w = 0, h = 0, loop = -1;
    std::vector<DecodedFrame> frames;
    std::string error;  // why it could not be decoded; empty when it was
    int totalMs() const { return frames.empty() ? 0 : frames.back().startMs + frames.back().durationMs; }
    // The frame shown at tMs after the start.
    const DecodedFrame* at(int tMs) const {
        for (const DecodedFrame& f : frames)
            if (tMs >= f.startMs && tMs < f.startMs + f.durationMs) return &f;
        return nullptr;
    }
};

// Decodes `file` through files beside `scratch` (scratch.txt, scratch.rgb).
inline DecodedAnimation decodeAnimation(const std::filesystem::path& file, const std::filesystem::path& scratch) {
    DecodedAnimation a;
    const std::filesystem::path helper = std::filesystem::path(__FILE__).parent_path() / "host" / "decode_frames.py";
    const std::string cmd = "/usr/bin/python3 '" + helper.string() + "' '" + file.string() + "' '" + scratch.string() +
                            "' 2> '" + scratch.string() + ".err'";
    if (std::system(cmd.c_str()) != 0) {
        std::ifstream e(scratch.string() + ".err");
        a.error = "PIL could not decode " + file.string() + ": " + std::string(std::istreambuf_iterator<char>(e), {});
        return a;
    }
    std::ifstream txt(scratch.string() + ".txt");
    const std::string rgbPath = scratch.string() + ".rgb";
    std::error_code ec;
    std::vector<unsigned char> bytes(size_t(std::filesystem::file_size(rgbPath, ec)));
    std::ifstream(rgbPath, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    int n = 0;
    txt >> a.format >> a.w >> a.h >> n >> a.loop;
    const size_t frameBytes = size_t(a.w) * a.h * 3;
    if (!txt || bytes.size() != frameBytes * size_t(n)) {
        a.error = "the decoder's output for " + file.string() + " is incomplete";
        return a;
    }
    int start = 0;
    for (int i = 0; i < n; ++i) {
        DecodedFrame f;
        int x1, y1;
        txt >> f.durationMs >> f.stored.x >> f.stored.y >> x1 >> y1;
        f.stored.w = x1 - f.stored.x;
        f.stored.h = y1 - f.stored.y;
        f.startMs = start;
        start += f.durationMs;
        f.shown = {a.w, a.h, std::vector<uint32_t>(size_t(a.w) * a.h)};
        const unsigned char* p = &bytes[frameBytes * i];
        for (uint32_t& v : f.shown.px) {
            v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            p += 3;
        }
        a.frames.push_back(std::move(f));
    }
    return a;
}

// Whether a temporary file is left beside target: one of the writer's own (storage/temp_file.h),
// or one named after the target (target.part...), as an older writer made them.
inline bool partFileLeft(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + ".part";
    std::error_code ec;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (isTempName(e.path()) || e.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}
