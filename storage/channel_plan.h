// The channel plan files "serv/NTSC", "serv/PAL_BG", "serv/PAL_DK".
#pragma once
#include <cstdint>

// Vision carrier below the channel centre, kHz, by television standard.
int32_t visionOffsetKHz(uint8_t tvStandard);
// Loads the plan of the current standard into the channel tables; 1 when the whole file was read.
uint8_t loadChannelPlan();
// The same load, telling apart a plan cut short inside its records (the count is the file's, the
// records read so far are kept) from one not read at all (the previous plan stays). Each problem
// is reported as it is met (storage/file_report.h).
enum class PlanRead : uint8_t { Whole, Truncated, NotRead };
PlanRead readChannelPlan();
