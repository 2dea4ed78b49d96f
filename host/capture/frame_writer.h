// An animation file written one frame at a time. The first frame is the whole picture; each later
// one is a rectangle of it, drawn over what the file shows so far (nothing cleared, nothing
// blended), shown until the next frame.
#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/skin/picture.h"

// Why the stream took no more bytes: errno's text when it has one.
inline std::string writeReason() { return errno ? std::strerror(errno) : "write error"; }

// Writes into a stream it is given and does not close (the stream's owner puts the file in place).
class FrameWriter {
public:
    virtual ~FrameWriter() = default;  // an unfinished file is left as it is
    // The length of one unit of delay, ms; a delay is 0 to kMaxDelay units.
    virtual int delayUnitMs() const = 0;
    static constexpr int kMaxDelay = 65535;
    // Rectangle `part` of the picture, whose top-left pixel is at px (0x00RRGGBB words, rows
    // `pitch` words apart), shown for `delay` units. False, with the reason, when it cannot be
    // stored exactly or written.
    virtual bool addFrame(const uint32_t* px, size_t pitch, Rect part, int delay, std::string& error) = 0;
    // Writes the end of the file and flushes it. False, with the reason, when it cannot.
    virtual bool finish(std::string& error) = 0;
};
