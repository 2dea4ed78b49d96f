// The TDR trace end to end through the headless host: reached with the keys from power-on and fed
// by the measurement tick. A sweep draws one noise value per column, so the draws taken from the
// noise sequence count the sweeps that ran.
#include <vector>

#include "host_fixture.h"
#include "sim/noise.h"

namespace {

constexpr int kColumns = 180;
constexpr char kTxModeSingle[] =  // General page, row 6 (Up wraps to it), Down to "Single"
    "tap f2\ntap enter\ntap up\ntap enter\ntap down\ntap enter\ntap exit\ntap f1\n";
constexpr char kEnterProbe[] = "tap down\ntap enter\ntap left\ntap enter\n";

class TdrScript : public HostTest {
protected:
    using Frame = std::vector<uint32_t>;
    static Frame frame() { return {dev.LcdFrame, dev.LcdFrame + kLcdPixels}; }

    // Sweeps during `text`: the noise draws it took, in whole sweeps.
    int sweepsDuring(SimHost& host, const std::string& text) {
        uint32_t s = noise_detail::state;
        EXPECT_EQ(run(host, text), 0);
        const uint32_t end = noise_detail::state;
        int draws = 0;
        while (s != end && draws < 100 * kColumns) {
            s = s * 214013u + 2531011u;
            ++draws;
        }
        EXPECT_EQ(draws % kColumns, 0) << "whole sweeps only";
        return draws / kColumns;
    }
};

TEST_F(TdrScript, SingleTxModeSweepsOncePerRun) {
    SimHost host;
    ASSERT_EQ(run(host, std::string("hold power 1000\n") + kTxModeSingle + kEnterProbe), 0);
    ASSERT_EQ(dev.settings.txMode, 1);
    ASSERT_EQ(dev.tdrView, 1);
    EXPECT_EQ(dev.measurementHold, 1) << "the view opens held";
    const Frame opened = frame();
    EXPECT_EQ(sweepsDuring(host, "wait 2000\n"), 0);
    EXPECT_EQ(frame(), opened);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const Frame before = frame();
        EXPECT_EQ(sweepsDuring(host, "tap f1\nwait 3000\n"), 1) << "one sweep per Run";
        EXPECT_EQ(dev.measurementHold, 1);
        EXPECT_NE(frame(), before);
    }

    // Run, then the Marker pop-up opened and closed before the next tick: held again, no sweep.
    EXPECT_EQ(sweepsDuring(host, "tap f1\ntap f2\ntap enter\nwait 3000\n"), 0);
    EXPECT_EQ(dev.measurementHold, 1);
    // Run, and the pop-up open over the sweep: the sweep runs under it, closing holds again.
    EXPECT_EQ(sweepsDuring(host, "tap f1\ntap f2\nwait 3000\ntap exit\nwait 3000\n"), 1);
    EXPECT_EQ(dev.measurementHold, 1);
}

TEST_F(TdrScript, ContinualTxModeSweepsOnEveryMeasurementTick) {
    SimHost host;
    ASSERT_EQ(run(host, std::string("hold power 1000\n") + kEnterProbe), 0);
    ASSERT_EQ(dev.settings.txMode, 0);
    EXPECT_EQ(sweepsDuring(host, "wait 4250\n"), 8) << "every 500 ms";
    dev.slowRefresh = 1;
    EXPECT_EQ(sweepsDuring(host, "wait 4000\n"), 2) << "every 2000 ms while slowRefresh is 1";
    dev.slowRefresh = 0;
    EXPECT_EQ(sweepsDuring(host, "tap f1\nwait 2000\n"), 0) << "stopped";
    ASSERT_EQ(run(host, "tap f3\nwait 2000\ntap f1\n"), 0);  // the return view and back: running again
    EXPECT_EQ(dev.tdrView, 1);
    EXPECT_EQ(sweepsDuring(host, "wait 2000\n"), 4) << "back in the trace view, running";
}

}  // namespace
