// Simulated data of the spectrum analyzer screens.
#pragma once

// One sweep of the forward channel list: channelLevel and channelKind of all 150 entries, with the
// plant's tilt, offsets and missing channels on the plan's channels.
void generateChannelLevels();
// The spectrum of dev.tunedChannel into liveTrace, with the automatic reference level.
void generateChannelSpectrum();
// The return path into liveTrace and noiseTrace: the model's carriers of random height, or the
// plant's steady carriers, ingress carrier and band of raised noise.
void generateReturnSpectrum();
