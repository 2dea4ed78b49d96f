// Paths of the data files below the data folder, built into caller-provided buffers.
#pragma once
#include <cstddef>

// Writes "<dataDir>/<relative>" into out; false when it does not fit.
bool dataPath(char* out, size_t size, const char* relative);
