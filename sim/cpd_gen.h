// Simulated data of the CPD radar.
#pragma once

// The delay the radar chart showing spans, in us: the active radar 1 or 5, the passive radar 5 or
// 25, and 4 in its zoom window.
double cpdSpanMicroseconds();
// One sweep into liveTrace: a single echo over a signed noise floor, at 0.8 us and -20 dB in the
// model, or at the plant's delay (or the delay of its distance at the VOP set) and level, or none;
// the zoom window centres on the echo's delay. One noise draw per column. Under High noise
// suppression the passive radar shows the running mean of the sweeps in cpdSum and holds after the
// seventh; in Single TX mode the active radar holds after every sweep.
void generateCpdTrace();
