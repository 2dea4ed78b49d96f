// The screen table: every row complete, and the columns that the walk of the navigation bytes and
// the Modes list rely on.
#include <set>

#include "core/dispatch.h"
#include "core/screen_table.h"
#include "instrument_fixture.h"
#include "sim/refresh.h"

namespace {

class ScreenTable : public InstrumentTest {};

TEST_F(ScreenTable, EveryRowIsComplete) {
    for (size_t i = 0; i < kScreenCount; ++i) {
        const ScreenRow& s = screenRow(ScreenId(i));
        SCOPED_TRACE(s.view);
        EXPECT_EQ(s.id, ScreenId(i));
        EXPECT_NE(s.onKey, nullptr);
        EXPECT_NE(s.draw, nullptr);
        EXPECT_EQ(s.tick == Tick::None, s.generator == nullptr) << "a generator exactly where a tick feeds it";
        EXPECT_EQ(s.rows.liveCount == nullptr, s.rows.liveText == nullptr);
        EXPECT_EQ(s.rows.texts == nullptr && s.rows.liveCount == nullptr, s.rows.selected == nullptr)
            << "rows and a selection together";
        for (int r = 1; r <= s.rows.count; ++r) EXPECT_NE(screenRowText(s, r), nullptr);
        EXPECT_EQ(screenRowText(s, 0), nullptr);
    }
    const ScreenRow& none = screenRow(kNoScreen);
    EXPECT_EQ(none.onKey, nullptr);
    EXPECT_EQ(none.tick, Tick::None);
}

// Pop-ups are screens of the view under them: the same drawing, the same tick and generator.
TEST_F(ScreenTable, PopUpsShareTheirViewsDrawingAndTick) {
    for (size_t i = 0; i < kScreenCount; ++i) {
        const ScreenRow& s = screenRow(ScreenId(i));
        if (!s.page) continue;
        SCOPED_TRACE(std::string(s.view) + " / " + s.page);
        bool found = false;
        for (size_t j = 0; j < kScreenCount; ++j) {
            const ScreenRow& v = screenRow(ScreenId(j));
            if (v.page || std::string(v.view) != s.view || v.draw != s.draw) continue;
            found = true;
            EXPECT_EQ(v.tick, s.tick);
            EXPECT_EQ(v.generator, s.generator);
        }
        EXPECT_TRUE(found || s.id == ScreenId::CpdAttention) << "a pop-up over a view of the table";
    }
}

// The Modes list opens each mode on its first screen, through that screen's start column.
TEST_F(ScreenTable, TheModesListStartsEachModeOnItsFirstScreen) {
    EXPECT_EQ(firstScreenOfMode(Mode::None), ScreenId::ModesList);
    EXPECT_EQ(firstScreenOfMode(Mode::Count), kNoScreen);
    for (uint8_t mode = Mode::CpdRadar; mode < Mode::Count; ++mode) {
        SCOPED_TRACE(int(mode));
        SetUp();
        powerOn();
        dev.cursor = mode;
        dispatchKey(KeyEnter);
        EXPECT_EQ(dev.mode, mode);
        EXPECT_EQ(currentScreenId(), firstScreenOfMode(mode));
        EXPECT_NE(screenRow(firstScreenOfMode(mode)).start, nullptr);
        const auto opened = frame();
        showScreen(currentScreenId());
        EXPECT_EQ(frame(), opened) << "the start draws the screen as its drawing does";
        EXPECT_EQ(measurementGenerator(), nullptr) << "no first screen measures before a choice";
    }
}

}  // namespace
