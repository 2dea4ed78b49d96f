/*
 * Exercises the layer above dispatchKey: key presses and releases, the timers they start, and
 * switching on and off. The fake records running timers, presents and key pictures, and no real
 * time passes, because a test fires a timer itself by calling onTimer. A press starts the
 * long-press timer, its firing starts the repeat timer for keys that repeat, and the release stops
 * both. Most tests call powerOn first; those about the off state leave it out.
 */
#include "core/config.h"
#include "instrument_fixture.h"
#include "lcd/framebuffer.h"

namespace {

class Power : public InstrumentTest {};

TEST_F(Power, OtherKeysDoNothingWhileOff) {
    // These codes do not include Power, the key that starts a timer even while the device is off.
    for (int k = 1; k <= 10; ++k) {
        onKeyPress(k);
        EXPECT_TRUE(fake.running.empty()) << "key " << k << " starts no timer";
        onKeyRelease(k);
    }
    EXPECT_EQ(fake.presents, 0);
    EXPECT_EQ(dev.poweredOn, 0);
    // The front entry belongs to the first press of the loop, key 1.
    EXPECT_EQ(fake.log.front(), "down 1") << "the key picture is still drawn pressed";
    for (uint32_t p : dev.LcdFrame) ASSERT_EQ(p, 0u);
}

TEST_F(Power, ShortPowerPressWhileOffDoesNothing) {
    onKeyPress(KeyPower);
    // Power-on waits for this timer to fire; letting the key go earlier cancels it.
    EXPECT_TRUE(fake.isRunning(longPressTimer));
    onKeyRelease(KeyPower);
    EXPECT_TRUE(fake.running.empty());
    EXPECT_EQ(dev.poweredOn, 0);
    EXPECT_EQ(fake.presents, 0);
}

TEST_F(Power, HoldingPowerPowersOnAtTheModesList) {
    // Leftovers of an earlier session, set to show which bytes power-on resets: the cursor and the
    // tab are, the settings page is not.
    dev.cursor = 3;
    dev.topTab = 2;
    dev.settingsPage = 2;
    powerOn();
    EXPECT_EQ(dev.poweredOn, 1);
    EXPECT_EQ(dev.topTab, 0);
    EXPECT_EQ(dev.cursor, 1);
    EXPECT_EQ(dev.tabKeysActive, 1);
    EXPECT_EQ(dev.settingsPage, 2) << "the settings page survives a power cycle";
    EXPECT_EQ(dev.settings.vopPercent, 87) << "shipped settings were loaded";
    EXPECT_GT(dev.channelCount, 0) << "the plan of the standard was loaded";
    // Comparing the whole map also shows that no long-press or repeat timer is left running beside
    // the three ticks.
    EXPECT_EQ(fake.running, (std::map<int, int>{{4, 500}, {5, 2000}, {6, 100}}));
    EXPECT_EQ(fake.presents, 1);
    EXPECT_EQ(dev.LcdFrame[pixelIndex(100, 100)] == 0, false) << "the Modes list is drawn";
}

TEST_F(Power, HeldKeyActsAtPressThenLongPressThenRepeats) {
    powerOn();
    onKeyPress(KeyDown);
    EXPECT_EQ(dev.cursor, 2) << "one action at the press";
    EXPECT_EQ(fake.running[longPressTimer], 1000);
    onTimer(longPressTimer);
    EXPECT_EQ(dev.cursor, 3) << "one more at the long press";
    // The long press fires once and hands over to the repeat timer.
    EXPECT_FALSE(fake.isRunning(longPressTimer));
    EXPECT_EQ(fake.running[repeatTimer], 200);
    onTimer(repeatTimer);
    onTimer(repeatTimer);
    EXPECT_EQ(dev.cursor, 1) << "then one a repeat (4, wrapping to 1)";
    onKeyRelease(KeyDown);
    EXPECT_FALSE(fake.isRunning(repeatTimer));
    EXPECT_FALSE(fake.isRunning(longPressTimer));
}

// Power differs from the other keys twice: its press has no action of its own, and its long press
// starts no repeat, so holding it on does not send further requests.
TEST_F(Power, HoldingPowerWhileOnOpensTheDialogWithoutRepeating) {
    powerOn();
    onKeyPress(KeyPower);
    EXPECT_EQ(dev.shutdownOpen, 0) << "the press alone does nothing";
    onTimer(longPressTimer);
    EXPECT_EQ(dev.shutdownOpen, 1);
    EXPECT_EQ(dev.shutdownChoice, 0);
    EXPECT_FALSE(fake.isRunning(repeatTimer));
    onKeyRelease(KeyPower);
}

TEST_F(Power, YesInTheDialogSavesAndPowersOff) {
    powerOn();
    // Removed after power-on, so the file found below was written by the shutdown.
    std::filesystem::remove(settingsFile());
    dispatchKey(KeyShutdownRequest);
    tap(KeyRight);
    // A press without its release, unlike tap, because the test goes on with Enter held after the
    // device is off.
    onKeyPress(KeyEnter);
    EXPECT_EQ(dev.poweredOn, 0);
    EXPECT_TRUE(std::filesystem::exists(settingsFile()));
    EXPECT_FALSE(fake.isRunning(measureTickFast) || fake.isRunning(measureTickSlow) || fake.isRunning(spectrumTick));
    for (uint32_t p : dev.LcdFrame) ASSERT_EQ(p, 0u);
    // Enter still held: the long press that follows changes nothing.
    const int presents = fake.presents;
    // Fired by hand as a late event: with the power off it must neither start the repeat nor draw
    // or present anything.
    onTimer(longPressTimer);
    EXPECT_FALSE(fake.isRunning(repeatTimer));
    EXPECT_EQ(fake.presents, presents);
    for (uint32_t p : dev.LcdFrame) ASSERT_EQ(p, 0u);
    onKeyRelease(KeyEnter);
}

TEST_F(Power, RepeatedEnterOnYesAlsoPowersOff) {
    powerOn();
    dispatchKey(KeyShutdownRequest);
    // Written directly, so that no Right key has to be sent before the held one.
    dev.shutdownChoice = 1;
    onKeyPress(KeyUp);  // a held key whose repeat lands while the dialog shows YES
    // The timer acts on the key recorded here, not on the one that started it, so Enter reaches
    // the dialog through the long press instead of through a press.
    input.heldKey = KeyEnter;
    onTimer(longPressTimer);
    EXPECT_EQ(dev.poweredOn, 0);
    EXPECT_FALSE(fake.isRunning(spectrumTick));
    // A repeat arriving after the shutdown, which has to leave the cleared frame alone.
    onTimer(repeatTimer);
    for (uint32_t p : dev.LcdFrame) ASSERT_EQ(p, 0u) << "no screen is drawn once off";
}

TEST_F(Power, TicksWithoutAGeneratorChangeNothing) {
    powerOn();
    const auto before = frame();
    const int presents = fake.presents;
    for (int id : {measureTickFast, measureTickSlow, spectrumTick}) onTimer(id);
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(fake.presents, presents);
}

TEST_F(Power, PressOffEveryKeyOnlyRecordsThePointer) {
    powerOn();
    const int presents = fake.presents;
    // -1 stands for a press that hits no key. It is still recorded as held, with the pointer down,
    // but starts no timer and presents nothing.
    onKeyPress(-1);
    EXPECT_EQ(input.heldKey, -1);
    EXPECT_EQ(input.keyDown, 1);
    EXPECT_FALSE(fake.isRunning(longPressTimer));
    EXPECT_EQ(fake.presents, presents);
    onKeyRelease(-1);
    EXPECT_EQ(input.keyDown, 0);
}

TEST_F(Power, ReleaseDrawsTheKeyUnderThePointerReleased) {
    powerOn();
    // Drops the entries made by power-on, so the log can be compared as a whole.
    fake.log.clear();
    onKeyPress(KeyUp);
    // Released over another key than the one pressed: the picture follows the argument of
    // onKeyRelease, so \"up 5\" names KeyDown while \"down 6\" named KeyUp.
    onKeyRelease(KeyDown);
    EXPECT_EQ(fake.log, (std::vector<std::string>{"down 6", "up 5"}));
}

// The Calibration page stays behind its access code across a power cycle: with it (or the
// Password page) open, the next F2 shows the Settings list at the Calibration row, whose Enter
// asks for the code again. The General page survives a power cycle as it is.
TEST_F(Power, APowerCycleClosesTheCalibrationPageButKeepsTheGeneralPage) {
    auto shutDownAndPowerOn = [&] {
        dispatchKey(KeyShutdownRequest);
        tap(KeyRight);
        tap(KeyEnter);
        ASSERT_EQ(dev.poweredOn, 0);
        powerOn();
        ASSERT_EQ(dev.poweredOn, 1);
    };
    // Relies on F2 showing the Settings list at row 1. The previous pass has to leave it so, or
    // the Up would not wrap to row 3.
    auto openCalibrationRow = [&] {
        tap(KeyF2);
        tap(KeyUp);  // row 3, wrapping from row 1
        ASSERT_EQ(dev.cursor, 3);
        tap(KeyEnter);
        ASSERT_EQ(dev.settingsPage, SettingsPage::Password);
    };
    struct Case {
        const char* what;
        bool enterTheCode;  // open the Calibration page itself, or stay on the Password page
    };
    powerOn();
    for (const Case& c : {Case{"Calibration page open", true}, Case{"Password page open", false}}) {
        SCOPED_TRACE(c.what);
        openCalibrationRow();
        if (c.enterTheCode) {
            for (uint8_t digit : calibrationAccessCode) {
                // A digit is dialled with as many Ups as its value, three for a 3, and Right then
                // moves on to the next place.
                for (uint8_t d = 0; d < digit; ++d) tap(KeyUp);
                tap(KeyRight);
            }
            tap(KeyEnter);
            ASSERT_EQ(dev.settingsPage, SettingsPage::Calibration) << "the code opened the page";
        }
        shutDownAndPowerOn();
        tap(KeyF2);
        EXPECT_EQ(dev.settingsPage, SettingsPage::List) << "not the Calibration page";
        EXPECT_EQ(dev.cursor, 3) << "the Calibration row is selected";
        EXPECT_EQ(dev.tabKeysActive, 1);
        tap(KeyEnter);
        EXPECT_EQ(dev.settingsPage, SettingsPage::Password) << "the code is asked again";
        // The entry starts empty again, so digits dialled before the power cycle do not count
        // towards the code.
        for (uint8_t e : dev.passwordEntry) EXPECT_EQ(e, kDigitNotEntered);
        // Leaves the Password page for the list; the tab change after it shows that preselecting
        // row 3 happens once.
        tap(KeyExit);
        tap(KeyF1);  // a later visit to the Settings tab starts at row 1 again
        tap(KeyF2);
        EXPECT_EQ(dev.cursor, 1);
        // Brings the device back to the Modes list with the Settings list closed, ready for the
        // next case.
        shutDownAndPowerOn();
    }

    // The General page is not locked: it comes back after F2, as before.
    tap(KeyF2);
    tap(KeyEnter);
    ASSERT_EQ(dev.settingsPage, SettingsPage::General);
    shutDownAndPowerOn();
    tap(KeyF2);
    // A single F2 lands on the page itself, with no Enter on its row.
    EXPECT_EQ(dev.settingsPage, SettingsPage::General);
    tap(KeyExit);
    EXPECT_EQ(dev.settingsPage, SettingsPage::List);
    EXPECT_EQ(dev.cursor, 1) << "its Exit returns to its row";
}

}  // namespace
