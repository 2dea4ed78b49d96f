#include "sim/plant.h"

namespace {

Plant current;
uint32_t generation = 0;
int leakageSweeps = 0;

}  // namespace

const Plant& plant() { return current; }

void setPlant(const Plant& p) {
    current = p;
    ++generation;
}

void resetPlant() { setPlant(Plant{}); }

bool plantIsModel() {
    const Plant& p = current;
    return !p.tdr.reflectionsSet && !p.tdr.noiseFloorSet && !p.leakage.levelSet &&
           p.leakage.foundOn == LeakFrequency::Both && p.leakage.onSweeps == 0 && !p.cpd.none && !p.cpd.delaySet &&
           !p.cpd.levelSet && !p.returnPath.carriersSet && !p.returnPath.ingressSet && !p.returnPath.noiseBandSet &&
           p.forward.tiltDb == 0 && p.forward.changeCount == 0;
}

uint32_t plantGeneration() { return generation; }

int leakageSweepsDone() { return leakageSweeps; }

void countLeakageSweep() { ++leakageSweeps; }

void resetPlantClock() { leakageSweeps = 0; }
