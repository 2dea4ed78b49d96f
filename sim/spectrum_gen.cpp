// Stubs: filled in with the spectrum generators.
#include "sim/spectrum_gen.h"

void generateChannelLevels() {}
void generateChannelSpectrum() {}
void generateReturnSpectrum() {}
