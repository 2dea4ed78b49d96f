// Stubs: filled in with the noise source.
#include "sim/noise.h"

int nextNoise() { return 0; }
void resetNoise() {}
double ampToDb(double) { return -100.0; }
double sinc(double, double, double) { return 1.0; }
