// Animated GIF files through giflib: one colour table for the whole file while the colours fit,
// a frame's own table when they no longer do; delays in centiseconds; played in a loop.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "host/capture/frame_writer.h"

// A w x h animated GIF into f, which stays open (and the caller's); null, with the reason,
// when the file cannot be started. A frame whose
// stored part has more than 256 colours is refused: a GIF cannot show it exactly.
std::unique_ptr<FrameWriter> openGifWriter(std::FILE* f, int w, int h, std::string& error);
