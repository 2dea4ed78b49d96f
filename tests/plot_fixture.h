// A display over the sentinel frame with the wide plot area of the spectrum charts set up:
// 26..218 by 33..137, 80 dB over the height, 0 dBmV at the top.
#pragma once
#include "lcd_fixture.h"

class WidePlotTest : public LcdTest {
protected:
    void SetUp() override {
        LcdTest::SetUp();
        dev.chartX0 = 26;
        dev.chartY0 = 33;
        dev.chartX1 = 218;
        dev.chartY1 = 137;
        dev.chartSpanDb = 80;
        dev.refLevelDbmv = 0;
    }
};
