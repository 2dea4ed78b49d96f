// Simulated data of the leakage detector.
#pragma once

// One sweep into the first traceLength entries of liveTrace, in dBmV/m: a strong line in the middle
// of the chart and two weaker ones either side, over a noise floor. Two noise draws per column.
void generateLeakageTrace();
