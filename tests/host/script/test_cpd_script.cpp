// The CPD radar end to end through the headless host on its virtual clock: the passive radar's
// averaging with its progress bar, its hold and Run starting it over; the slow tick that leaving
// the zoom window leaves behind; and the single shot of the active radar.
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "host_fixture.h"

namespace {

class CpdScript : public HostTest {
protected:
    using Frame = std::vector<uint32_t>;
    static Frame frame() { return {dev.LcdFrame, dev.LcdFrame + kLcdPixels}; }
    void play(SimHost& host, const std::string& text) {
        std::string err;
        ASSERT_EQ(run(host, text, &err), 0) << err;
    }
    // Frames presented while the clock moves on by `ms`.
    uint64_t presentsDuring(SimHost& host, int ms) {
        const uint64_t before = host.presentCount();
        play(host, "wait " + std::to_string(ms) + "\n");
        return host.presentCount() - before;
    }
    // Height of the averaging bar's fill from the bottom of the chart (y 33) up; its frame is drawn
    // over it, so the fill shows from row 34.
    static int barHeight() {
        int top = 34;
        while (top < 120 && dev.LcdFrame[pixelIndex(218, top)] == scaledPixel(LightBlue)) ++top;
        return top == 34 ? 0 : top - 33;
    }
};

constexpr const char* kPowerOn = "hold power 1000\n";
constexpr const char* kPassive = "tap enter\ntap enter\n";  // the Modes list's CPD row, then Passive
// The Settings pop-up, its last row, High, confirmed.
constexpr const char* kHigh = "tap f4\ntap up\ntap enter\ntap up\ntap enter\n";

TEST_F(CpdScript, AveragingFillsTheBarHoldsAfterSevenAndRunStartsAgain) {
    SimHost host;
    play(host, std::string(kPowerOn) + kPassive + "wait 1000\n");
    EXPECT_EQ(barHeight(), 0) << "no bar under Std";
    play(host, kHigh);
    ASSERT_EQ(dev.cpdNoiseSuppression, NoiseSuppression::High);
    ASSERT_EQ(dev.measurementHold, 0);
    EXPECT_EQ(barHeight(), 0) << "the frame of an empty bar";

    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(presentsDuring(host, 500), 1u);
        EXPECT_EQ(dev.cpdSweepCount, k);
        EXPECT_EQ(barHeight(), 11 * k);
    }
    EXPECT_EQ(dev.measurementHold, 1);
    const Frame held = frame();
    EXPECT_EQ(presentsDuring(host, 3000), 0u) << "held on the mean of seven";
    EXPECT_TRUE(frame() == held);

    play(host, "tap f1\n");  // Run
    EXPECT_EQ(dev.measurementHold, 0);
    EXPECT_EQ(dev.cpdSweepCount, 0);
    EXPECT_EQ(barHeight(), 0);
    EXPECT_EQ(presentsDuring(host, 500), 1u);
    EXPECT_EQ(dev.cpdSweepCount, 1);
    EXPECT_EQ(barHeight(), 11);

    // A pop-up over the finished mean holds it; closing it runs the radar and averages anew.
    play(host, "wait 3000\ntap f2\ntap exit\n");
    ASSERT_EQ(dev.cpdSweepCount, 7);
    ASSERT_EQ(dev.measurementHold, 0);
    EXPECT_EQ(presentsDuring(host, 500), 1u);
    EXPECT_EQ(dev.cpdSweepCount, 1);
    EXPECT_EQ(barHeight(), 11);
}

TEST_F(CpdScript, LeavingTheZoomSlowsEveryModeUntilARadarStarts) {
    SimHost host;
    play(host, std::string(kPowerOn) + kPassive);
    EXPECT_EQ(presentsDuring(host, 2000), 4u) << "the passive radar on the 500 ms tick";
    play(host, "tap f3\n");  // zoom
    EXPECT_EQ(presentsDuring(host, 2000), 1u) << "the zoom window on the 2000 ms tick";
    EXPECT_EQ(dev.cpdZoomCentre, 0.8);

    // Out of the radar and the mode while zoomed, into the forward analyzer's channel levels.
    play(host, "tap exit\ntap exit\ntap down\ntap down\ntap enter\ntap left\ntap enter\n");
    ASSERT_EQ(dev.mode, Mode::SpectrumAnalyzer);
    ASSERT_EQ(dev.saView, SaView::Forward);
    EXPECT_EQ(dev.slowRefresh, 1);
    EXPECT_EQ(presentsDuring(host, 6000), 3u) << "the channel levels on the slow tick";

    // A radar started again brings the fast tick back, for the radar and after it.
    play(host, "tap exit\ntap exit\ntap up\ntap up\ntap enter\ntap enter\n");
    ASSERT_EQ(dev.cpdView, CpdView::Passive);
    EXPECT_EQ(dev.slowRefresh, 0);
    EXPECT_EQ(presentsDuring(host, 2000), 4u);
    play(host, "tap exit\ntap exit\ntap down\ntap down\ntap enter\ntap left\ntap enter\n");
    EXPECT_EQ(presentsDuring(host, 2000), 4u);
}

TEST_F(CpdScript, SingleTxSweepsOncePerRun) {
    SimHost host;
    play(host, kPowerOn);
    dev.settings.txMode = TxMode::Single;
    play(host, "tap enter\ntap left\ntap enter\ntap enter\n");  // Active, the question, YES
    ASSERT_EQ(dev.cpdView, CpdView::Active);
    EXPECT_EQ(dev.measurementHold, 1) << "starts held";
    EXPECT_EQ(presentsDuring(host, 2000), 0u);
    EXPECT_EQ(dev.liveTrace[29], -100.0f);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        play(host, "tap f1\n");
        EXPECT_EQ(dev.measurementHold, 0);
        EXPECT_EQ(presentsDuring(host, 2000), 1u) << "one sweep";
        EXPECT_EQ(dev.measurementHold, 1);
        EXPECT_GT(dev.liveTrace[29], -21.0f);
    }
    // The Marker pop-up leaves a Single radar held.
    play(host, "tap f1\ntap f2\ntap enter\n");
    EXPECT_EQ(dev.measurementHold, 1);
}

}  // namespace
