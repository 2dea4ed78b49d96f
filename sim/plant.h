// The simulated cable plant the generators measure. The default plant is the model the generators
// have always drawn: three reflections on the TDR, one leak at the chart's centre, one CPD echo at
// 0.8 us, the return path's random carriers and the forward channels at their levels. A host may
// change parts of it (a trainer's scenario); a part not set stays the model, and a generator whose
// parts are all unset computes every value as before, with the same noise draws in the same order.
#pragma once
#include <cstdint>

inline constexpr int kMaxPlantReflections = 8;
inline constexpr int kMaxPlantCarriers = 8;
inline constexpr int kMaxPlantChannels = 150;

// A distance along the cable, in metres or in feet, as the TDR and CPD read-outs show it: the
// generators turn it into a round-trip time at the VOP set on the instrument, with the read-outs'
// own factors, so that the marker on it reads this distance.
struct CableDistance {
    double value = 0;
    bool feet = false;
};

struct TdrPlant {
    bool reflectionsSet = false;  // false: the model's three reflections at 0.8, 1.6 and 2.4 us
    int reflectionCount = 0;      // 0..kMaxPlantReflections; 0 with reflectionsSet: a clean cable
    CableDistance reflectionAt[kMaxPlantReflections];
    double reflectionDb[kMaxPlantReflections] = {};  // the level the trace shows at its peak, dB
    bool noiseFloorSet = false;
    double noiseFloorDb = 0;  // the lower edge of the noise floor, dB (the model's is 20 log10 0.02)
};

enum class LeakFrequency : uint8_t { Both, F1, F2 };

struct LeakagePlant {
    bool levelSet = false;   // false: the model's leak, -30 dBmV/m at its peak
    bool none = false;       // with levelSet: no leak (the two weaker side lines stay)
    double levelDbmvPerM = 0;  // the peak level, read with the level calibration at 0
    LeakFrequency foundOn = LeakFrequency::Both;  // which antenna frequency sees the leak
    // Intermittent when both are above 0: on for onSweeps sweeps of the detector, then off for
    // offSweeps, over and over, counted from the first sweep of the program.
    int onSweeps = 0, offSweeps = 0;
};

struct CpdPlant {
    bool none = false;       // no echo at all
    bool delaySet = false;   // false: the model's 0.8 us
    bool atDistance = false;  // with delaySet: the delay of `distance` at the VOP set
    double delayUs = 0;
    CableDistance distance;
    bool levelSet = false;   // false: the model's -20 dB
    double levelDb = 0;
};

struct ReturnCarrier {
    double centreMHz = 0, levelDbmv = 0, widthMHz = 0;
};

struct ReturnPlant {
    bool carriersSet = false;  // false: the model's carriers of random height
    int carrierCount = 0;      // 0..kMaxPlantCarriers; 0 with carriersSet: no carrier
    ReturnCarrier carrier[kMaxPlantCarriers];
    bool ingressSet = false;  // a narrow steady carrier
    double ingressMHz = 0, ingressDbmv = 0;
    bool noiseBandSet = false;  // a band of raised noise
    double noiseFromMHz = 0, noiseToMHz = 0, noiseDbmv = 0;
};

// One channel of the forward plan a scenario changes, found by its centre in whole MHz.
struct ForwardChannelChange {
    int centreMHz = 0;
    double offsetDb = 0;
    bool missing = false;  // the channel is not there: only noise, as above 860 MHz
};

struct ForwardPlant {
    double tiltDb = 0;  // added from 0 dB at the plan's lowest centre to tiltDb at its highest
    int changeCount = 0;
    ForwardChannelChange change[kMaxPlantChannels];
};

struct Plant {
    TdrPlant tdr;
    LeakagePlant leakage;
    CpdPlant cpd;
    ReturnPlant returnPath;
    ForwardPlant forward;
};

namespace plant_detail {
// The plant, its generation and the leakage detector's sweep count. Kept here so that the
// generators read them without a call on every sweep.
inline Plant current;
inline uint32_t generation = 0;
inline int leakageSweeps = 0;
}  // namespace plant_detail

// The plant the generators read. Set by a host before or between sweeps; the generators keep no
// copy that outlives a change.
inline const Plant& plant() { return plant_detail::current; }
void setPlant(const Plant& p);
// Back to the model.
void resetPlant();
// Whether every part is the model's.
bool plantIsModel();
// The generation of the plant, raised by every setPlant and resetPlant: the generators' kept
// shapes are made again when it changes.
inline uint32_t plantGeneration() { return plant_detail::generation; }

// The sweeps of the leakage detector since program start, for the intermittent leak; resetInstrument
// puts it back to 0, as a fresh program starts.
inline int leakageSweepsDone() { return plant_detail::leakageSweeps; }
inline void countLeakageSweep() { ++plant_detail::leakageSweeps; }
void resetPlantClock();
