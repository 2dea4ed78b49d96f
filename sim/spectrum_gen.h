// Simulated data of the spectrum analyzer screens.
#pragma once

// One sweep of the forward channel list: channelLevel and channelKind of all 150 entries.
void generateChannelLevels();
// The spectrum of dev.tunedChannel into liveTrace, with the automatic reference level.
void generateChannelSpectrum();
// The return path into liveTrace and noiseTrace.
void generateReturnSpectrum();
