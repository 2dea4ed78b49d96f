/*
 * Feeds key codes straight to dispatchKey and checks what each does to the navigation state in the
 * global dev, to the drawn frame and to the settings file. The return value is 0 until YES is
 * confirmed in the shutdown dialog, which gives ResultShutdown. Pictures are compared as whole
 * frame() snapshots, so a test first draws a known screen and then looks for a difference or for
 * none.
 */
#include <fstream>

#include "instrument_fixture.h"
#include "ui/screens.h"

namespace {

class Dispatch : public InstrumentTest {
protected:
    void SetUp() override {
        InstrumentTest::SetUp();
        powerOn();
        // Removed after power-on, so a file found later was written by the keys of the test
        // itself.
        std::filesystem::remove(settingsFile());
    }
};

TEST_F(Dispatch, TabKeysSwitchTabsAndOnlyInfoSaves) {
    struct Case {
        KeyCode key;
        uint8_t tab;
        bool saves;
    };
    // F4 has to stay last: the file is not removed between cases, so a case after it that expects
    // no save would fail.
    const Case cases[] = {{KeyF2, 1, false}, {KeyF3, 2, false}, {KeyF1, 0, false}, {KeyF4, 3, true}};
    for (const auto& c : cases) {
        // Starts away from 1, so the cursor check can tell a reset from a cursor that was left
        // alone.
        dev.cursor = 3;
        EXPECT_EQ(dispatchKey(c.key), 0);
        EXPECT_EQ(dev.topTab, c.tab);
        EXPECT_EQ(dev.cursor, 1) << "a tab switch leaves the cursor at 1";
        EXPECT_EQ(std::filesystem::exists(settingsFile()), c.saves) << "key " << int(c.key);
    }
}

TEST_F(Dispatch, InfoIsSavedBeforeItIsDrawn) {
    dev.settings.bluetoothPin[0] = 7;
    dispatchKey(KeyF4);
    std::ifstream f(settingsFile(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    // Must be fatal: if the file could not be opened the vector is empty, and reading bytes[12]
    // would run past its end.
    ASSERT_EQ(bytes.size(), 200u);
    EXPECT_EQ(bytes[12], 7);
}

TEST_F(Dispatch, SoftkeysBelongToTheScreenInsideAMode) {
    dev.cursor = 3;
    dispatchKey(KeyEnter);  // the FWD / RTN chooser
    ASSERT_EQ(dev.tabKeysActive, 0);
    dispatchKey(KeyF2);
    EXPECT_EQ(dev.topTab, 0) << "F2 is the chooser's own key now";
    EXPECT_EQ(dev.mode, 3);
    dispatchKey(KeyF4);  // the chooser's Back
    EXPECT_EQ(dev.mode, 0);
    EXPECT_EQ(dev.tabKeysActive, 1);
    EXPECT_FALSE(std::filesystem::exists(settingsFile())) << "Back is not the Info tab";
}

TEST_F(Dispatch, ShutdownDialogKeys) {
    // Row 2 rather than the power-on row, so the picture after the dialog also shows that the
    // selection was kept. The write alone draws nothing; KeyShow does.
    dev.cursor = 2;
    dispatchKey(KeyShow);
    const auto modesList = frame();
    EXPECT_EQ(dispatchKey(KeyShutdownRequest), 0);
    EXPECT_EQ(dev.shutdownOpen, 1);
    const auto dialogNo = frame();
    EXPECT_NE(dialogNo, modesList);

    dispatchKey(KeyRight);
    EXPECT_EQ(dev.shutdownChoice, 1);
    EXPECT_NE(frame(), dialogNo);
    dispatchKey(KeyShutdownRequest);
    EXPECT_EQ(dev.shutdownChoice, 0) << "a new request starts on NO";
    EXPECT_EQ(frame(), dialogNo);

    for (KeyCode k : {KeyF1, KeyF4, KeyUp, KeyDown, KeyPower, KeyRefresh, KeyShow}) {
        EXPECT_EQ(dispatchKey(k), 0);
        EXPECT_EQ(dev.topTab, 0) << "no tab switch under the dialog";
        EXPECT_EQ(frame(), dialogNo) << "key " << int(k) << " only redraws the dialog";
    }
    // F4 was among the keys above and saves when it switches tabs, so a missing file shows that it
    // never reached the tab handling.
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));

    EXPECT_EQ(dispatchKey(KeyExit), 0);
    EXPECT_EQ(dev.shutdownOpen, 0);
    EXPECT_EQ(frame(), modesList) << "Exit shows the screen that was current";

    dispatchKey(KeyShutdownRequest);
    EXPECT_EQ(dispatchKey(KeyEnter), 0) << "Enter on NO";
    EXPECT_EQ(frame(), modesList);

    dispatchKey(KeyShutdownRequest);
    dispatchKey(KeyRight);
    EXPECT_EQ(dispatchKey(KeyEnter), ResultShutdown);
    EXPECT_TRUE(std::filesystem::exists(settingsFile()));
    for (uint32_t p : dev.LcdFrame) ASSERT_EQ(p, 0u);
}

TEST_F(Dispatch, StatesWithoutAScreenIgnoreEveryKey) {
    struct Case {
        const char* name;
        void (*set)();
    };
    const Case cases[] = {
        {"tab 7", [] { dev.topTab = 7; }},
        {"mode 9", [] { dev.tabKeysActive = 0, dev.mode = 9; }},
        {"settings page 6", [] { dev.topTab = 1, dev.tabKeysActive = 0, dev.settingsPage = 6; }},
        {"analyzer view 5", [] { dev.tabKeysActive = 0, dev.mode = 3, dev.saView = 5; }},
        {"TDR return trace page", [] { dev.tabKeysActive = 0, dev.mode = 2, dev.tdrView = 2, dev.rtnPage = 2; }},
    };
    for (const auto& c : cases) {
        // Each case damages a fresh state, and KeyShow draws a valid screen first, so any drawing
        // done in the damaged state would show as a changed frame.
        resetNavigation();
        dispatchKey(KeyShow);
        c.set();
        const auto before = frame();
        for (KeyCode k : {KeyCode(KeyEnter), KeyCode(KeyExit), KeyCode(KeyUp), KeyCode(KeyRefresh), KeyCode(KeyShow),
                          KeyCode(200)}) {
            EXPECT_EQ(dispatchKey(k), 0) << c.name;
            EXPECT_EQ(frame(), before) << c.name << " key " << int(k);
        }
    }
}

}  // namespace
