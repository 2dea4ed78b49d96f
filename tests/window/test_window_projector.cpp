// The real program on a 1024 x 768 projector (an Xvfb screen of that size), where the whole window
// fits at no scale: the window opens as the LCD alone, as large as fits, says so in one line,
// works by the PC keys, shows what the headless run writes, and V refuses the whole window.
#include "xvfb_fixture.h"

namespace {

using namespace xvfb;

struct Projector {
    const char* what;
    std::vector<std::string> args;
    int scale;
    bool noted;  // the line saying the LCD is shown alone
};

class ProjectorWindow : public XvfbTest, public ::testing::WithParamInterface<Projector> {
protected:
    void SetUp() override {
        screen = "1024x768x24";
        XvfbTest::SetUp();
    }
};

TEST_P(ProjectorWindow, TheLcdAloneAsLargeAsFits) {
    const Projector& c = GetParam();
    const int n = c.scale;
    const std::string data = (dir / "data").string();
    std::ofstream(dir / "ref.script") << "hold power 1000\nlcd " << (dir / "lcd.png").string() << "\n";
    ASSERT_EQ(std::system(("'" SIM_EXE "' --headless --data '" + data + "' --script '" + (dir / "ref.script").string() +
                           "'")
                              .c_str()),
              0);
    const Picture lcd = readPicture(dir / "lcd.png");

    std::vector<std::string> args = {SIM_EXE, "--data", data};
    args.insert(args.end(), c.args.begin(), c.args.end());
    sim = spawn(args, display, (dir / "sim.log").string());
    const std::string window = waitForWindow();
    ASSERT_FALSE(window.empty()) << "no window appeared:\n" << fileText(dir / "sim.log");
    Picture shot;
    EXPECT_TRUE(waitFor(
        window, [&](const Picture& p) { return p.w == 232 * n && p.h == 174 * n; }, shot))
        << "the window is " << shot.w << " x " << shot.h;

    // The PC keyboard, through the X server's test extension, to the window under the pointer.
    x("xdotool mousemove --window " + window + " 5 5 keydown p");
    const bool lcdShown = waitFor(
        window,
        [&](const Picture& p) {
            if (p.w != 232 * n || p.h != 174 * n) return false;
            for (int y = 0; y < p.h; ++y)
                for (int xx = 0; xx < p.w; ++xx)
                    if (p.at(xx, y) != lcd.at(xx / n, y / n)) return false;
            return true;
        },
        shot);
    x("xdotool keyup p");
    EXPECT_TRUE(lcdShown) << "the window never showed the headless LCD";
    if (HasFailure())
        writePng((dir.parent_path() / "tavrix-projector-last.png").string(), shot.w, shot.h, shot.px.data());

    x("xdotool key v");
    const std::string refused = "the whole window, 400 x 820 at scale 1, does not fit the display's usable 1024 x 768; "
                                "the LCD view stays";
    for (auto end = std::chrono::steady_clock::now() + kPatience;
         fileText(dir / "sim.log").find(refused) == std::string::npos && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(stop(sim), kEndedBySigterm);
    sim = -1;
    std::string expected;
    if (c.noted)
        expected = "tavrix-sim: the whole window, 400 x 820 at scale 1, does not fit the display's usable 1024 x 768; "
                   "the LCD is shown alone, as --view lcd shows it (V switches views)\n";
    expected += "tavrix-sim: " + refused + "\n";
    EXPECT_EQ(fileText(dir / "sim.log"), expected);
}

INSTANTIATE_TEST_SUITE_P(Starts, ProjectorWindow,
                         ::testing::Values(Projector{"ViewLcd", {"--view", "lcd"}, 4, false},
                                           Projector{"NoView", {}, 4, true},
                                           Projector{"Scale2", {"--scale", "2"}, 2, true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
