// Scenario files of any content read by the scenario reader. A refused file gives one line
// "fuzz.toml:LINE:COLUMN: what" with no line break in it (LINE and COLUMN from 1) and leaves the
// scenario as it was; an accepted one holds only what the format allows: texts of their lengths
// on one line, counts inside the plant's tables, every number inside its range, each forward
// centre once, and tasks of 1..8 conditions with valid paths; and its plant, measured by every
// generator, gives traces of numbers only.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "core/device_state.h"
#include "core/power.h"
#include "fuzz_support.h"
#include "host/scenario/scenario.h"
#include "sim/cpd_gen.h"
#include "sim/leakage_gen.h"
#include "sim/spectrum_gen.h"
#include "sim/tdr_gen.h"

namespace {

// Counts UTF-8 characters rather than bytes by skipping continuation bytes, whose top bits are 10.
// An "é" is C3 A9: C3 masks to C0 and counts, A9 masks to 80 and does not, giving 1. The length
// limits checked below are therefore in characters.
size_t characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The loop variable is unsigned so that bytes from 0x80 up, the parts of multi-byte characters,
// pass. As negative chars they would fall below 0x20 and be refused. A tab is refused as well as a
// line break.
bool oneLine(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// Both ends count as inside, so a caller whose quantity may not be zero adds its own > 0 test.
bool within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// "FILE:LINE:COLUMN: what", LINE and COLUMN whole numbers from 1.
bool errorLine(const std::string& e) {
    const std::string file = "fuzz.toml:";
    if (e.compare(0, file.size(), file) != 0) return false;
    size_t i = file.size();
    for (int part = 0; part < 2; ++part) {
        const size_t start = i;
        while (i < e.size() && e[i] >= '0' && e[i] <= '9') ++i;
        // Testing the first digit for '0' refuses both a plain 0 and padded numbers such as 07. In
        // "fuzz.toml:3:14: x" the first pass stops at the colon after 3, the second at the one
        // after 14.
        if (i == start || e[start] == '0' || i >= e.size() || e[i] != ':') return false;
        ++i;
    }
    // Here i stands just past the second colon: a space must follow, with at least one character
    // after it.
    return e.size() > i + 1 && e[i] == ' ';
}

// Optional values come with a Set flag, and their ranges are checked only when that flag is true.
// Values without a flag, such as the tilt, must be in range in every plant.
void checkPlant(const Plant& p) {
    const TdrPlant& tdr = p.tdr;
    need(tdr.reflectionCount >= 0 && tdr.reflectionCount <= kMaxPlantReflections, "reflection count",
         tdr.reflectionCount);
    // A set list with no entries passes, so an explicitly empty list stays distinct from none
    // given.
    need(tdr.reflectionsSet || tdr.reflectionCount == 0, "reflections only when set");
    for (int i = 0; i < tdr.reflectionCount; ++i) {
        // The two limits are about the same distance, since 1770 feet are roughly 539.5 metres.
        const double max = tdr.reflectionAt[i].feet ? 1770 : 540;
        need(within(tdr.reflectionAt[i].value, 0, max) && tdr.reflectionAt[i].value > 0, "reflection distance", i);
        need(within(tdr.reflectionDb[i], -60, 0), "reflection size", i);
    }
    need(!tdr.noiseFloorSet || within(tdr.noiseFloorDb, -70, -10), "noise floor");

    const LeakagePlant& leak = p.leakage;
    need(!leak.levelSet || leak.none || within(leak.levelDbmvPerM, -80, 0), "leak level");
    // An absent leak is itself a form of set level, which is why the check above skips the range
    // when none is true.
    need(!leak.none || leak.levelSet, "no leak only with a level set");
    need((leak.onSweeps == 0) == (leak.offSweeps == 0), "on and off sweeps both or neither");
    // The pair is already known to be both zero or both nonzero, so testing onSweeps alone decides
    // whether there is timing to check. With 500 ms to a sweep, 1..1200 sweeps are 500..600000 ms.
    need(leak.onSweeps == 0 || (leak.onSweeps >= 1 && leak.onSweeps <= 1200 && leak.offSweeps >= 1 &&
                                leak.offSweeps <= 1200),
         "sweeps of 500..600000 ms", leak.onSweeps);

    const CpdPlant& cpd = p.cpd;
    need(!(cpd.none && cpd.delaySet), "no echo and a delay");
    // An echo is placed either by distance or by delay, and atDistance says which field holds the
    // value; the other is not examined.
    if (cpd.delaySet && cpd.atDistance)
        need(within(cpd.distance.value, 0, cpd.distance.feet ? 11060 : 3370) && cpd.distance.value > 0,
             "echo distance");
    else if (cpd.delaySet)
        need(within(cpd.delayUs, 0, 25) && cpd.delayUs > 0, "echo delay");
    need(!cpd.levelSet || within(cpd.levelDb, -60, 0), "echo level");

    const ReturnPlant& ret = p.returnPath;
    need(ret.carrierCount >= 0 && ret.carrierCount <= kMaxPlantCarriers, "carrier count", ret.carrierCount);
    need(ret.carriersSet || ret.carrierCount == 0, "carriers only when set");
    for (int i = 0; i < ret.carrierCount; ++i) {
        need(within(ret.carrier[i].centreMHz, 0, 100), "carrier centre", i);
        need(within(ret.carrier[i].levelDbmv, -40, 60), "carrier level", i);
        need(within(ret.carrier[i].widthMHz, 0.2, 10), "carrier width", i);
    }
    need(!ret.ingressSet || (within(ret.ingressMHz, 0, 100) && within(ret.ingressDbmv, -40, 60)), "ingress");
    // The strict comparison refuses a band of no width, such as 20 to 20 MHz.
    need(!ret.noiseBandSet || (within(ret.noiseFromMHz, 0, 100) && within(ret.noiseToMHz, 0, 100) &&
                               ret.noiseFromMHz < ret.noiseToMHz && within(ret.noiseDbmv, -40, 60)),
         "noise band");

    const ForwardPlant& fwd = p.forward;
    need(within(fwd.tiltDb, -20, 20), "tilt");
    need(fwd.changeCount >= 0 && fwd.changeCount <= kMaxPlantChannels, "channel count", fwd.changeCount);
    std::set<int> centres;
    for (int i = 0; i < fwd.changeCount; ++i) {
        const ForwardChannelChange& c = fwd.change[i];
        need(c.centreMHz >= 1 && c.centreMHz <= 1000, "channel centre", c.centreMHz);
        // insert reports false in second when the centre is already in the set, so a repeated
        // centre fails at its second entry.
        need(centres.insert(c.centreMHz).second, "each centre once", c.centreMHz);
        need(within(c.offsetDb, -40, 20), "channel offset", i);
    }
}

void checkTasks(const Scenario& sc) {
    need(sc.tasks.size() <= 20, "task count", (long long)sc.tasks.size());
    for (const ScenarioTask& t : sc.tasks) {
        need(characters(t.text) >= 1 && characters(t.text) <= 120 && oneLine(t.text), "task text");
        // -1 is the one value accepted outside the range of one second to 24 hours.
        need(t.timeLimitMs == -1 || (t.timeLimitMs >= 1000 && t.timeLimitMs <= 86400000), "time limit",
             t.timeLimitMs);
        need(!t.when.empty() && t.when.size() <= 8, "condition count", (long long)t.when.size());
        for (const TaskCondition& c : t.when) {
            need(!c.path.steps.empty(), "a path of steps");
            for (const std::string& step : c.path.steps) need(!step.empty(), "no empty step");
            if (c.range) {
                need(c.hasFrom || c.hasTo, "a range has an end");
                // Order matters only when both ends are given; equal ends pass and make a range of
                // a single value.
                need(!(c.hasFrom && c.hasTo) || c.from <= c.to, "from <= to");
                need((!c.hasFrom || std::isfinite(c.from)) && (!c.hasTo || std::isfinite(c.to)), "finite ends");
            } else {
                const JsonDoc& v = c.expected.value;
                need(v.is_string() || v.is_boolean() || v.is_number(), "a value of text, number or truth");
                need(!v.is_number_float() || std::isfinite(v.get<double>()), "a finite number");
                // A negative tolerance means none was given. NaN is not below 0, so it goes on to
                // the isfinite test and fails there.
                need(c.expected.tolerance < 0 || (v.is_number() && std::isfinite(c.expected.tolerance)),
                     "a tolerance only for a number");
            }
        }
    }
}

// Every value of the first `n` of a trace is a number: a plant the reader accepts never makes a
// generator divide by nothing or take the logarithm of a negative.
void needFinite(const float* trace, int n, const char* what) {
    for (int i = 0; i < n; ++i) need(std::isfinite(trace[i]), what, i);
}

// The accepted plant measured by every generator, at the VOPs and cable types at the ends of their
// ranges, on each view a generator tells apart: the values stay numbers.
void sweepThePlant(const Plant& plant) {
    resetInstrument();
    setPlant(plant);
    // The same length is used for the live and noise trace checks below.
    dev.traceLength = 180;
    dev.channelCount = kMaxChannels;
    // Centres run from 50 MHz in steps of 6, so 150 channels end at 944, inside the 1..1000 MHz a
    // forward change may name.
    for (int i = 0; i < kMaxChannels; ++i) dev.channelCentreMHz[i] = int16_t(50 + 6 * i);
    for (const uint8_t vop : {60, 90})
        for (const uint8_t cable : {0, 10}) {
            dev.settings.vopPercent = vop;
            dev.settings.cableType = cable;
            for (const uint8_t span : {0, 1}) {
                dev.shortSpan = span;
                generateTdrTrace();
                // The generators share dev.liveTrace, so each result has to be checked before the
                // next call overwrites it.
                needFinite(dev.liveTrace, 180, "TDR trace");
                dev.cpdView = CpdView::Active;
                generateCpdTrace();
                needFinite(dev.liveTrace, 180, "active CPD trace");
            }
            dev.cpdView = CpdView::Passive;
            for (const uint8_t zoom : {0, 1}) {
                dev.slowRefresh = zoom;
                generateCpdTrace();
                needFinite(dev.liveTrace, 180, "passive CPD trace");
            }
            // Cleared so that the zoom of the passive view does not carry over into the next cable
            // type's traces.
            dev.slowRefresh = 0;
        }
    for (const uint8_t f2 : {0, 1}) {
        dev.leakageUseF2 = f2;
        for (int sweep = 0; sweep < 3; ++sweep) {
            generateLeakageTrace();
            needFinite(dev.liveTrace, 180, "leakage trace");
        }
    }
    generateReturnSpectrum();
    needFinite(dev.liveTrace, 180, "return trace");
    // One call fills both the live and the noise trace, so both are checked after it.
    needFinite(dev.noiseTrace, 180, "return noise trace");
    generateChannelLevels();
    needFinite(dev.channelLevel, kMaxChannels, "channel levels");
    // The plant outlives this call, and a fuzzer runs many inputs in one process, so it is put
    // back before the next one.
    resetPlant();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Scenario sc;
    // A marker value: if the reader changes the name before it refuses the file, the check below
    // sees it.
    sc.name = "before";
    std::string error;
    if (!readScenario(text, "fuzz.toml", sc, error)) {
        need(errorLine(error), "an error line FILE:LINE:COLUMN: what");
        // errorLine looks only at the start of the message, so a line break further on has to be
        // searched for separately.
        need(error.find('\n') == std::string::npos && error.find('\r') == std::string::npos, "one line");
        need(sc.name == "before" && sc.tasks.empty(), "a refused file leaves the scenario");
        return 0;
    }
    need(error.empty(), "no error for a file read");
    need(characters(sc.name) >= 1 && characters(sc.name) <= 60 && oneLine(sc.name), "name");
    // Unlike the name, the description may be empty and is not held to one line.
    need(characters(sc.description) <= 400, "description");
    need(sc.file == "fuzz.toml", "the file's name");
    checkPlant(sc.plant);
    checkTasks(sc);
    // Runs last, so a value outside its range is reported by name before it can show up as a bad
    // trace sample.
    sweepThePlant(sc.plant);
    return 0;
}
