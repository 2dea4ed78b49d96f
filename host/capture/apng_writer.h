// Animated PNG files (the acTL, fcTL and fdAT chunks beside the standard ones), written over zlib:
// 8-bit RGB, every colour exact; delays in milliseconds; played in a loop.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "host/capture/frame_writer.h"

// A w x h animated PNG into f, which stays open (and the caller's); null, with the reason,
// when the file cannot be started.
std::unique_ptr<FrameWriter> openApngWriter(std::FILE* f, int w, int h, std::string& error);
