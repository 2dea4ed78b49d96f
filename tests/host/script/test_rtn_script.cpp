// The return analyzer end to end through the headless host: reached with the keys from power-on,
// fed by the 100 ms tick while it runs, still while it is held.
#include <vector>

#include "host_fixture.h"

namespace {

class RtnScript : public HostTest {
protected:
    using Frame = std::vector<uint32_t>;
    static Frame frame() { return {dev.LcdFrame, dev.LcdFrame + kLcdPixels}; }
    // The frame after each of `count` further 100 ms steps.
    std::vector<Frame> framesEvery100ms(SimHost& host, int count) {
        std::vector<Frame> frames;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(run(host, "wait 100\n"), 0);
            frames.push_back(frame());
        }
        return frames;
    }
    static void expectAllDiffer(const std::vector<Frame>& frames, const char* what) {
        for (size_t i = 1; i < frames.size(); ++i) EXPECT_TRUE(frames[i - 1] != frames[i]) << what << ", step " << i;
    }
};

TEST_F(RtnScript, RunsOnTheSpectrumTickAndStandsStillWhileHeld) {
    SimHost host;
    // Power on, Modes list row 3 (the spectrum analyzer), Enter; the chooser has RTN selected.
    std::string err;
    ASSERT_EQ(run(host, "hold power 1000\ntap down\ntap down\ntap enter\n", &err), 0) << err;
    ASSERT_EQ(dev.mode, 3);
    ASSERT_EQ(dev.saView, 0);
    ASSERT_EQ(dev.cursor, 2);
    ASSERT_EQ(run(host, "tap enter\n", &err), 0) << err;
    ASSERT_EQ(dev.saView, 2) << "the return analyzer";
    const Frame entered = frame();

    const auto running = framesEvery100ms(host, 4);
    EXPECT_TRUE(running[0] != entered) << "the first tick brings a sweep";
    expectAllDiffer(running, "running");

    ASSERT_EQ(run(host, "tap f1\n"), 0);
    ASSERT_EQ(dev.measurementHold, 1);
    const Frame held = frame();
    EXPECT_TRUE(held != running.back()) << "the softkey now offers Run";
    for (const Frame& f : framesEvery100ms(host, 4)) EXPECT_TRUE(f == held) << "held";

    ASSERT_EQ(run(host, "tap f1\n"), 0);
    ASSERT_EQ(dev.measurementHold, 0);
    const auto again = framesEvery100ms(host, 3);
    EXPECT_TRUE(again[0] != held);
    expectAllDiffer(again, "running again");
}

}  // namespace
