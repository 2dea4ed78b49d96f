// An animation file written one frame at a time. The first frame is the whole picture; each later
// one is a rectangle of it, drawn over what the file shows so far (nothing cleared, nothing
// blended), shown until the next frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/skin/picture.h"

class FrameWriter {
public:
    virtual ~FrameWriter() = default;  // an unfinished file is closed as it is
    // The length of one unit of delay, ms; a delay is 0 to kMaxDelay units.
    virtual int delayUnitMs() const = 0;
    static constexpr int kMaxDelay = 65535;
    // Rectangle `part` of the picture, whose top-left pixel is at px (0x00RRGGBB words, rows
    // `pitch` words apart), shown for `delay` units. False, with the reason, when it cannot be
    // stored exactly or written.
    virtual bool addFrame(const uint32_t* px, size_t pitch, Rect part, int delay, std::string& error) = 0;
    // Writes the end of the file and closes it.
    virtual bool finish(std::string& error) = 0;
};
