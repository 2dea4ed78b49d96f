// Animated PNG files (the acTL, fcTL and fdAT chunks beside the standard ones), deflated by
// libdeflate; delays in milliseconds; played in a loop.
//
// While a recording's colours fit a palette, its frames are palette indices of 1, 2, 4 or 8 bits,
// the smallest depth that holds every colour so far and index 0, which is transparent: the pixels
// of a frame's rectangle that it does not change are left transparent, and the frame is drawn over
// the one before. A frame bringing more colours than the depth holds has the file written so far
// re-encoded at the depth that holds them, or, past 255 colours, as 8-bit RGB, where each frame's
// rectangle replaces what was there.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "host/capture/frame_writer.h"

// A w x h animated PNG into f, which stays open (and the caller's); path names the file f writes,
// read back when the file is re-encoded. Null, with the reason, when the file cannot be started.
std::unique_ptr<FrameWriter> openApngWriter(std::FILE* f, const std::string& path, int w, int h, std::string& error);
