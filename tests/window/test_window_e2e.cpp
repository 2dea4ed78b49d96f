// The real program in a real window under Xvfb: holding the power hotspot with the mouse powers
// the instrument on, and the window shows exactly what the headless run of the same keys writes.
// The window is started as users start it, tavrix-sim becoming tavrix-sim-window, and also by
// starting tavrix-sim-window itself. V between the views keeps the LCD on the screen current at
// each view's scale, key after key.
#include "host/common/hotspots.h"
#include "host/skin/window_picture.h"
#include "xvfb_fixture.h"

namespace {

using namespace xvfb;

struct Start {
    int scale;
    const char* program;  // the executable started for the window
};

class RealWindow : public XvfbTest, public ::testing::WithParamInterface<Start> {};

// The LCD as the X server shows it in the window: its rectangle at (x0, y0), n window pixels a
// LCD pixel, against an LCD picture.
bool showsLcd(const Picture& shot, int x0, int y0, int n, const Picture& lcd) {
    if (shot.w < x0 + n * lcd.w || shot.h < y0 + n * lcd.h) return false;
    for (int y = 0; y < n * lcd.h; ++y)
        for (int xx = 0; xx < n * lcd.w; ++xx)
            if (shot.at(x0 + xx, y0 + y) != lcd.at(xx / n, y / n)) return false;
    return true;
}

TEST_P(RealWindow, HoldingPowerShowsWhatTheHeadlessRunWrites) {
    const int n = GetParam().scale;
    const std::string data = (dir / "data").string(), scale = std::to_string(n);
    const std::vector<uint8_t> settingsBefore = [&] {
        std::ifstream f(dir / "data" / "serv" / "settings", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }();

    // The same keys headless: the window at start, the LCD and the window after holding power.
    std::ofstream(dir / "ref.script") << "window " << (dir / "start.png").string() << "\nhold power 1000\nlcd "
                                      << (dir / "lcd.png").string() << "\nwindow " << (dir / "end.png").string()
                                      << "\n";
    ASSERT_EQ(std::system(("'" SIM_EXE "' --headless --scale " + scale + " --data '" + data + "' --script '" +
                           (dir / "ref.script").string() + "'")
                              .c_str()),
              0);
    const Picture start = readPicture(dir / "start.png"), lcd = readPicture(dir / "lcd.png"),
                  end = readPicture(dir / "end.png");

    sim = spawn({GetParam().program, "--data", data, "--scale", scale}, display, (dir / "sim.log").string());
    const std::string window = waitForWindow();
    ASSERT_FALSE(window.empty()) << "no window appeared:\n" << fileText(dir / "sim.log");
    Picture shot;
    EXPECT_TRUE(waitFor(
        window, [&](const Picture& p) { return p.px == start.px; }, shot))
        << "the skin with a black LCD, " << start.w << " x " << start.h << " (shot " << shot.w << " x " << shot.h
        << ")";

    const KeySpot& power = kKeySpots[KeyPower];
    x("xdotool mousemove --window " + window + " " + std::to_string(n * power.cx) + " " + std::to_string(n * power.cy) +
      " mousedown 1");
    const Rect r = WindowPicture::lcdRect();
    const bool lcdShown = waitFor(
        window,
        [&](const Picture& p) { return p.w == start.w && p.h == start.h && showsLcd(p, n * r.x, n * r.y, n, lcd); },
        shot);
    x("xdotool mouseup 1");
    EXPECT_TRUE(lcdShown) << "the LCD rectangle never showed the headless LCD";
    EXPECT_TRUE(waitFor(
        window, [&](const Picture& p) { return p.px == end.px; }, shot))
        << "the whole window differs from the headless `window` picture";
    if (HasFailure())
        writePng((dir.parent_path() / "tavrix-window-e2e-last.png").string(), shot.w, shot.h, shot.px.data());

    const int status = stop(sim);
    sim = -1;
    EXPECT_EQ(status, kEndedBySigterm) << "SIGTERM closes the window, then ends the program by it:\n"
                                       << fileText(dir / "sim.log");
    std::ifstream f(dir / "data" / "serv" / "settings", std::ios::binary);
    EXPECT_TRUE(std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {}) == settingsBefore)
        << "closing saves nothing";
}

INSTANTIATE_TEST_SUITE_P(Starts, RealWindow,
                         ::testing::Values(Start{1, SIM_EXE}, Start{2, SIM_EXE}, Start{1, WINDOW_EXE}),
                         [](const auto& info) {
                             return "Scale" + std::to_string(info.param.scale) +
                                    (info.param.program == std::string(SIM_EXE) ? "" : "WindowProgramItself");
                         });

TEST_F(XvfbTest, EachViewShowsTheLcdAfterEveryKeyAcrossSwitches) {
    const std::string data = (dir / "data").string();
    // Power on, then one Down after each switch of view; the LCD after each.
    std::ofstream(dir / "ref.script") << "hold power 1000\nlcd " << (dir / "on.png").string() << "\ntap down\nlcd "
                                      << (dir / "down1.png").string() << "\ntap down\nlcd "
                                      << (dir / "down2.png").string() << "\n";
    ASSERT_EQ(std::system(("'" SIM_EXE "' --headless --data '" + data + "' --script '" + (dir / "ref.script").string() +
                           "'")
                              .c_str()),
              0);
    const Picture on = readPicture(dir / "on.png"), down1 = readPicture(dir / "down1.png"),
                  down2 = readPicture(dir / "down2.png");

    // On this screen the whole window fits at scale 2 and the LCD alone at 4.
    sim = spawn({SIM_EXE, "--data", data}, display, (dir / "sim.log").string());
    const std::string window = waitForWindow();
    ASSERT_FALSE(window.empty()) << "no window appeared:\n" << fileText(dir / "sim.log");
    const Rect r = WindowPicture::lcdRect();
    Picture shot;
    x("xdotool mousemove --window " + window + " 5 5 keydown p");
    EXPECT_TRUE(waitFor(window, [&](const Picture& p) { return showsLcd(p, 2 * r.x, 2 * r.y, 2, on); }, shot))
        << "the whole window never showed the LCD powered on";
    x("xdotool keyup p");

    x("xdotool key v");
    EXPECT_TRUE(waitFor(window, [&](const Picture& p) { return p.w == 4 * 232 && showsLcd(p, 0, 0, 4, on); }, shot))
        << "the LCD view never showed the LCD (" << shot.w << " x " << shot.h << ")";
    x("xdotool key Down");
    EXPECT_TRUE(waitFor(window, [&](const Picture& p) { return showsLcd(p, 0, 0, 4, down1); }, shot))
        << "a key in the LCD view did not reach the screen";

    x("xdotool key v");
    EXPECT_TRUE(waitFor(
        window, [&](const Picture& p) { return p.w == 2 * 400 && showsLcd(p, 2 * r.x, 2 * r.y, 2, down1); }, shot))
        << "back in the whole window, the LCD is not the one shown before (" << shot.w << " x " << shot.h << ")";
    x("xdotool key Down");
    EXPECT_TRUE(waitFor(window, [&](const Picture& p) { return showsLcd(p, 2 * r.x, 2 * r.y, 2, down2); }, shot))
        << "a key in the whole window again did not reach the screen";
    if (HasFailure())
        writePng((dir.parent_path() / "tavrix-window-views-last.png").string(), shot.w, shot.h, shot.px.data());
}

}  // namespace
