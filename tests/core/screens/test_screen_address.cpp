// The addresses of the screen table: the navigation bytes each screen is found by, one screen for
// each state of them, and kNoScreen where they name none.
#include <iterator>
#include <ostream>
#include <set>
#include <string>

#include "core/screen_table.h"
#include "instrument_fixture.h"

// Failures name the screen, not its number (found by the test framework beside ScreenId).
static void PrintTo(ScreenId id, std::ostream* os) {
    const ScreenRow& r = screenRow(id);
    *os << int(id) << " (" << (r.view ? r.view : "no screen") << (r.page ? std::string(" / ") + r.page : "") << ")";
}

namespace {

using D = DeviceState;
using S = ScreenId;

struct NamedByte {
    uint8_t D::*byte;
    const char* name;
};
// Every byte that selects a screen.
const NamedByte kNavigationBytes[] = {
    {&D::topTab, "topTab"},
    {&D::mode, "mode"},
    {&D::settingsPage, "settingsPage"},
    {&D::cpdView, "cpdView"},
    {&D::activeCpdPage, "activeCpdPage"},
    {&D::passiveCpdPage, "passiveCpdPage"},
    {&D::cpdWarningOpen, "cpdWarningOpen"},
    {&D::leakageView, "leakageView"},
    {&D::tdrView, "tdrView"},
    {&D::tdrPage, "tdrPage"},
    {&D::saView, "saView"},
    {&D::fwdView, "fwdView"},
    {&D::fwdListPage, "fwdListPage"},
    {&D::fwdSpectrumPage, "fwdSpectrumPage"},
    {&D::rtnPage, "rtnPage"},
};

const char* byteName(uint8_t D::*byte) {
    for (const NamedByte& b : kNavigationBytes)
        if (b.byte == byte) return b.name;
    return nullptr;
}

bool named(const ScreenAddress& a, uint8_t D::*byte) {
    for (uint8_t i = 0; i < a.count; ++i)
        if (a.bytes[i].byte == byte) return true;
    return false;
}

bool holds(const ScreenAddress& a) {
    for (uint8_t i = 0; i < a.count; ++i)
        if ((dev.*a.bytes[i].byte == a.bytes[i].value) != a.bytes[i].equal) return false;
    return true;
}

std::string nameOf(ScreenId id) {
    const ScreenRow& r = screenRow(id);
    if (!r.view) return "no screen";
    return r.page ? std::string(r.view) + " / " + r.page : std::string(r.view);
}

class ScreenAddresses : public InstrumentTest {
protected:
    uint8_t powerOnValue[std::size(kNavigationBytes)] = {};

    void SetUp() override {
        InstrumentTest::SetUp();
        powerOn();
        for (size_t i = 0; i < std::size(kNavigationBytes); ++i) powerOnValue[i] = dev.*kNavigationBytes[i].byte;
    }
    void backToPowerOn() {
        for (size_t i = 0; i < std::size(kNavigationBytes); ++i) dev.*kNavigationBytes[i].byte = powerOnValue[i];
    }
    // The navigation bytes at their power-on values but those the screen's address names: a byte
    // it asks to hold a value holds it, a byte it asks not to hold one keeps its power-on value
    // where that is another one.
    void select(ScreenId id) {
        backToPowerOn();
        const ScreenAddress& a = screenRow(id).address;
        for (uint8_t i = 0; i < a.count; ++i) {
            const AddressByte& b = a.bytes[i];
            if (b.equal)
                dev.*b.byte = b.value;
            else if (dev.*b.byte == b.value)
                dev.*b.byte = uint8_t(b.value + 1);
        }
    }
};

TEST_F(ScreenAddresses, EachAddressSelectsItsScreen) {
    for (size_t i = 0; i < kScreenCount; ++i) {
        const ScreenId id = ScreenId(i);
        const ScreenAddress& a = screenRow(id).address;
        SCOPED_TRACE(nameOf(id));
        for (uint8_t k = 0; k < a.count; ++k) EXPECT_NE(byteName(a.bytes[k].byte), nullptr) << "a navigation byte";
        select(id);
        EXPECT_EQ(currentScreenId(), id);
        if (dev.topTab != Tab::Modes) continue;
        // The ticks feed the mode's screen whichever tab is marked, a damaged one too.
        for (const uint8_t tab : {Tab::Modes, Tab::Settings, Tab::BrightnessVolume, Tab::Info, Tab::Count}) {
            dev.topTab = tab;
            EXPECT_EQ(modeScreenId(), id) << "tab " << int(tab);
        }
    }
}

// A byte an address does not name is one the screen does not read: whatever it holds, the
// screen stays (the channel table whatever page the levels had open, a settings page whatever
// mode is open under the Modes tab).
TEST_F(ScreenAddresses, BytesOutsideTheAddressLeaveTheScreen) {
    for (size_t i = 0; i < kScreenCount; ++i) {
        const ScreenId id = ScreenId(i);
        SCOPED_TRACE(nameOf(id));
        for (const NamedByte& b : kNavigationBytes) {
            if (named(screenRow(id).address, b.byte)) continue;
            for (const int value : {0, 1, 2, 3, 4, 5, 255}) {
                select(id);
                dev.*b.byte = uint8_t(value);
                EXPECT_EQ(currentScreenId(), id) << b.name << " = " << value;
            }
        }
    }
}

// For every two screens, a state that holds both addresses if any does: each byte either names
// at the value one of them asks it to hold (two values, or a value and "any but it", cannot both
// hold), else at a value neither asks it not to hold.
TEST_F(ScreenAddresses, NoTwoAddressesHoldAtOnce) {
    for (size_t i = 0; i < kScreenCount; ++i)
        for (size_t j = i + 1; j < kScreenCount; ++j) {
            const ScreenAddress* both[] = {&screenRow(ScreenId(i)).address, &screenRow(ScreenId(j)).address};
            backToPowerOn();
            for (const ScreenAddress* x : both)
                for (uint8_t k = 0; k < x->count; ++k) {
                    uint8_t D::*const byte = x->bytes[k].byte;
                    int asked = -1;
                    std::set<int> refused;
                    for (const ScreenAddress* y : both)
                        for (uint8_t m = 0; m < y->count; ++m) {
                            if (y->bytes[m].byte != byte) continue;
                            if (y->bytes[m].equal)
                                asked = y->bytes[m].value;
                            else
                                refused.insert(y->bytes[m].value);
                        }
                    if (asked < 0)
                        for (asked = 0; refused.count(asked);) ++asked;
                    dev.*byte = uint8_t(asked);
                }
            EXPECT_FALSE(holds(*both[0]) && holds(*both[1])) << nameOf(ScreenId(i)) << " and " << nameOf(ScreenId(j));
        }
}

// Bytes out of range, and a page its view never opens, name no screen, below the tab as well:
// the keys and the ticks then do nothing. The CPD chooser is all but the attention question.
TEST_F(ScreenAddresses, DamagedBytesNameNoScreen) {
    struct Case {
        ScreenId from;
        uint8_t D::*byte;
        uint8_t value;
        ScreenId expected;
    };
    const Case cases[] = {
        {S::ModesList, &D::topTab, Tab::Count, kNoScreen},
        {S::ModesList, &D::topTab, 255, kNoScreen},
        {S::ModesList, &D::mode, Mode::Count, kNoScreen},
        {S::ModesList, &D::mode, 255, kNoScreen},
        {S::SettingsList, &D::settingsPage, 5, kNoScreen},
        {S::CpdChooser, &D::cpdView, 3, kNoScreen},
        {S::ActiveCpd, &D::activeCpdPage, 3, kNoScreen},
        {S::PassiveCpd, &D::passiveCpdPage, 3, kNoScreen},
        {S::TdrDeviceChooser, &D::tdrView, 3, kNoScreen},
        {S::TdrTrace, &D::tdrPage, 2, kNoScreen},
        {S::TdrReturn, &D::rtnPage, RtnPage::Trace, kNoScreen},
        {S::TdrReturn, &D::rtnPage, 4, kNoScreen},
        {S::SaChooser, &D::saView, 3, kNoScreen},
        {S::ChannelLevels, &D::fwdView, 3, kNoScreen},
        {S::ChannelLevels, &D::fwdListPage, 2, kNoScreen},
        {S::ChannelSpectrum, &D::fwdSpectrumPage, 2, kNoScreen},
        {S::ReturnSpectrum, &D::rtnPage, 4, kNoScreen},
        {S::LeakageSetup, &D::leakageView, 2, kNoScreen},
        {S::CpdChooser, &D::cpdWarningOpen, 2, S::CpdChooser},
        {S::CpdChooser, &D::cpdWarningOpen, 255, S::CpdChooser},
        {S::CpdChooser, &D::cpdWarningOpen, 1, S::CpdAttention},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.from) + ", " + byteName(c.byte) + " = " + std::to_string(c.value));
        select(c.from);
        dev.*c.byte = c.value;
        EXPECT_EQ(currentScreenId(), c.expected);
        if (c.byte != &D::topTab && dev.topTab == Tab::Modes) {
            EXPECT_EQ(modeScreenId(), c.expected);
        }
        const ScreenRow& r = currentScreenRow();
        if (c.expected == kNoScreen) {
            EXPECT_TRUE(r.onKey == nullptr && r.tick == Tick::None);
        }
    }
}

}  // namespace
