// Animated GIF files: one colour table for the whole file while the colours fit, sized at the end
// to the colours used (the next power of two), and a frame's own table when they no longer fit.
// The pixels of a frame's rectangle that it does not change are transparent (an index the frame's
// changed pixels do not use), each frame drawn over the one before; delays in centiseconds;
// played in a loop.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "host/capture/frame_writer.h"

// A w x h animated GIF into f, which stays open (and the caller's); null, with the reason,
// when the file cannot be started. A frame whose
// stored part has more than 256 colours is refused: a GIF cannot show it exactly.
std::unique_ptr<FrameWriter> openGifWriter(std::FILE* f, int w, int h, std::string& error);
