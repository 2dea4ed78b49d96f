// The channel plan files "serv/NTSC", "serv/PAL_BG", "serv/PAL_DK".
#pragma once
#include <cstdint>

// Vision carrier below the channel centre, kHz, by television standard.
int32_t visionOffsetKHz(uint8_t tvStandard);
// Loads the plan of the current standard into the channel tables; 1 when the whole file was read.
uint8_t loadChannelPlan();
