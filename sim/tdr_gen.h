// Simulated data of the NTC TDR.
#pragma once

// One reflectogram into liveTrace: the launch pulse and the plant's reflections (the model's three at
// 0.8, 1.6 and 2.4 us) over a noise floor, in dB per chart column, with the cable's loss added back
// in proportion to distance. A planted reflection sits at the round trip of its distance at the VOP
// set and shows its size there; a planted noise floor scales the noise term. One noise draw per
// column. In the Single TX mode the measurement holds after the sweep.
void generateTdrTrace();
