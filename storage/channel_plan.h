// The channel plan files "serv/NTSC", "serv/PAL_BG", "serv/PAL_DK".
#pragma once
#include <cstdint>

// The carriers a plan may hold, kHz: from 0.001 MHz to 30000 MHz. Every centre frequency they give
// fits the signed 16-bit MHz the tables and labels hold; a channel with a carrier outside is left
// out of the plan (with the plan's line), and tools/mkplan refuses it.
inline constexpr int32_t kMinCarrierKHz = 1;
inline constexpr int32_t kMaxCarrierKHz = 30000000;

// Vision carrier below the channel centre, kHz, by television standard.
int32_t visionOffsetKHz(uint8_t tvStandard);
// Loads the plan of the current standard into the channel tables; 1 when the whole file was read.
uint8_t loadChannelPlan();
// The same load, telling apart a plan cut short inside its records (the count is the file's, the
// records read so far are kept) from one not read at all (the previous plan stays). Each problem
// is reported as it is met (storage/file_report.h).
enum class PlanRead : uint8_t { Whole, Truncated, NotRead };
PlanRead readChannelPlan();
