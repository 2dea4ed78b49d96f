// Simulated data of the NTC TDR.
#pragma once

// One reflectogram into liveTrace: the launch pulse and three reflections over a noise floor, in
// dB per chart column, with the cable's loss added back in proportion to distance. In the Single
// TX mode the measurement holds after the sweep.
void generateTdrTrace();
