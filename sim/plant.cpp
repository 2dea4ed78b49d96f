/*
 * Swaps the whole shared plant at once and marks each swap with a new generation, while the
 * leakage sweep count runs on until reset separately.
 */
#include "sim/plant.h"

using plant_detail::current;

void setPlant(const Plant& p) {
    current = p;
    ++plant_detail::generation;
}

void resetPlant() { setPlant(Plant{}); }

bool plantIsModel() {
    const Plant& p = current;
    // leakage.none and cpd.atDistance are not tested: they act only together with levelSet and
    // delaySet, which are.
    return !p.tdr.reflectionsSet && !p.tdr.noiseFloorSet && !p.leakage.levelSet &&
           p.leakage.foundOn == LeakFrequency::Both && p.leakage.onSweeps == 0 && !p.cpd.none && !p.cpd.delaySet &&
           !p.cpd.levelSet && !p.returnPath.carriersSet && !p.returnPath.ingressSet && !p.returnPath.noiseBandSet &&
           p.forward.tiltDb == 0 && p.forward.changeCount == 0;
}

// Plant and generation stay, so an intermittent leak starts again at its first on sweep.
void resetPlantClock() { plant_detail::leakageSweeps = 0; }
