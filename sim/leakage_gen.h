// Simulated data of the leakage detector.
#pragma once

// One sweep into the first traceLength entries of liveTrace, in dBmV/m: the leak, a strong line in
// the middle of the chart (the model's at -30, or at the plant's level; none where the plant has no
// leak, on the other antenna frequency than the one it is found on, or on the off sweeps of an
// intermittent one), and two weaker lines either side, over a noise floor. Counts every sweep for
// the intermittent leak. Two noise draws per column.
void generateLeakageTrace();
