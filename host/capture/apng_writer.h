// Animated PNG files (the acTL, fcTL and fdAT chunks beside the standard ones), written over zlib:
// 8-bit RGB, every colour exact; delays in milliseconds; played in a loop.
#pragma once
#include <memory>
#include <string>

#include "host/capture/frame_writer.h"

// A w x h animated PNG at path; null, with the reason, when the file cannot be made.
std::unique_ptr<FrameWriter> openApngWriter(const std::string& path, int w, int h, std::string& error);
