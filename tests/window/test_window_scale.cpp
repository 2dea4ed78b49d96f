// The window's scale: the largest that fits the display's usable area, or the one asked for.
#include <gtest/gtest.h>

#include "host/window/window.h"

namespace {

TEST(WindowScaleChoice, TheLargestThatFitsOrTheOneAskedForWithAWarning) {
    struct Case {
        const char* display;
        int asked;  // 0: no --scale
        int areaW, areaH;
        int scale;
        std::string warning;
    };
    const std::string kept = "; kept as asked";
    const Case cases[] = {
        {"1080p less a panel", 0, 1920, 1040, 1, ""},
        {"1440p less a panel", 0, 2560, 1400, 1, ""},
        {"4K less a panel", 0, 3840, 2120, 2, ""},
        {"4K on its side", 0, 2160, 3800, 4, ""},
        {"3 fits exactly", 0, 1200, 2460, 3, ""},
        {"a pixel short of 3 in height", 0, 1200, 2459, 2, ""},
        {"a pixel short of 2 in width", 0, 799, 3000, 1, ""},
        {"tiny: nothing fits, so 1", 0, 640, 480, 1, ""},
        {"unknown display", 0, 0, 0, 1, ""},
        {"2 asked on 4K, fits", 2, 3840, 2120, 2, ""},
        {"3 asked on 4K", 3, 3840, 2120, 3,
         "--scale 3 makes the window 1200 x 2460, larger than the display's usable 3840 x 2120" + kept},
        {"1 asked on a tiny display", 1, 640, 480, 1,
         "--scale 1 makes the window 400 x 820, larger than the display's usable 640 x 480" + kept},
        {"4 asked, display unknown", 4, 0, 0, 4, ""},
    };
    for (const Case& c : cases) {
        const ScaleChoice choice = chooseWindowScale(c.asked, 400, 820, c.areaW, c.areaH);
        EXPECT_EQ(choice.scale, c.scale) << c.display;
        EXPECT_EQ(choice.warning, c.warning) << c.display;
    }
}

}  // namespace
