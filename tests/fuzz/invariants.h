// Checks of the instrument's state that must hold after every event, whatever came before. Each
// failure stops the run through fuzzFail.
#pragma once
#include "storage/settings_block.h"

// Every field of the block inside the range a load repairs it into; the forward channel range and
// list markers inside a plan of `planChannels` channels (0..0 for an empty plan).
void checkSettingsRanges(const SettingsBlock& s, int planChannels);

// The whole record: navigation and view bytes, the cursor of the screen showing, marker columns,
// channel indices, trace and chart geometry, the channel tables and the settings.
void checkDeviceState();
