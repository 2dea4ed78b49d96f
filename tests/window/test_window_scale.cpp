// The window's view and scale: the largest that fits the display's usable area, the one asked for
// lowered to what fits, and the LCD alone where the whole window fits at no scale.
#include <gtest/gtest.h>

#include "host/window/window.h"

namespace {

// Each row gives the options and the display's usable area, then the layout expected from them.
// The sizes are whole multiples of 400 x 820 for the window and 232 x 174 for the LCD, and both
// dimensions must fit: 1200 x 2460 takes exactly 3, and one pixel less in height gives 2. Scales
// stop at 4, even where 2160 x 3800 less would do for more.
TEST(WindowLayout, NeverLargerThanTheDisplay) {
    struct Case {
        const char* display;
        bool viewGiven, lcdView;
        int asked;  // 0: no --scale
        // 0 x 0 stands for a display of unknown size: nothing can be lowered to fit, so the scale
        // asked for is kept, or 1 when none was asked.
        int areaW, areaH;
        bool lcd;
        // otherScale belongs to the view not shown at first, and is 0 where that view fits at no
        // scale. With 3 asked on 3840 x 2120 the window drops to 2, as 2460 is too high, while the
        // LCD keeps 3.
        int scale, otherScale;
        std::string note;
    };
    const std::string alone = "; the LCD is shown alone, as --view lcd shows it (V switches views)";
    const Case cases[] = {
        {"1080p less a panel", false, false, 0, 1920, 1040, false, 1, 4, ""},
        {"4K less a panel", false, false, 0, 3840, 2120, false, 2, 4, ""},
        {"4K on its side", false, false, 0, 2160, 3800, false, 4, 4, ""},
        {"3 fits exactly", false, false, 0, 1200, 2460, false, 3, 4, ""},
        {"a pixel short of 3 in height", false, false, 0, 1200, 2459, false, 2, 4, ""},
        {"a pixel short of 2 in width", false, false, 0, 799, 3000, false, 1, 3, ""},
        {"unknown display", false, false, 0, 0, 0, false, 1, 1, ""},
        {"4 asked, display unknown", false, false, 4, 0, 0, false, 4, 4, ""},
        {"--view lcd, display unknown", true, true, 0, 0, 0, true, 1, 1, ""},
        {"2 asked on 4K, fits", false, false, 2, 3840, 2120, false, 2, 2, ""},
        {"3 asked on 4K: lowered to 2", false, false, 3, 3840, 2120, false, 2, 3,
         "--scale 3 makes the window 1200 x 2460, larger than the display's usable 3840 x 2120; drawn at scale 2, "
         "the largest that fits"},
        {"projector, 1024 x 768: the LCD alone at 4", false, false, 0, 1024, 768, true, 4, 0,
         "the whole window, 400 x 820 at scale 1, does not fit the display's usable 1024 x 768" + alone},
        {"--scale 2 on the projector: the LCD alone at 2", false, false, 2, 1024, 768, true, 2, 0,
         "the whole window, 400 x 820 at scale 1, does not fit the display's usable 1024 x 768" + alone},
        {"--view window on the projector: the LCD alone", true, false, 0, 1024, 768, true, 4, 0,
         "the whole window, 400 x 820 at scale 1, does not fit the display's usable 1024 x 768" + alone},
        {"--view lcd on the projector", true, true, 0, 1024, 768, true, 4, 0, ""},
        {"--view lcd at 1080p", true, true, 0, 1920, 1040, true, 4, 1, ""},
        {"--view lcd --scale 4 on 800 x 600: lowered to 3", true, true, 4, 800, 600, true, 3, 0,
         "--scale 4 makes the LCD view 928 x 696, larger than the display's usable 800 x 600; drawn at scale 3, the "
         "largest that fits"},
        {"--view lcd --scale 1 on a 200 x 150 display: nothing fits", true, true, 1, 200, 150, true, 1, 0, ""},
        {"--scale 3 on a 200 x 150 display: nothing fits", false, false, 3, 200, 150, false, 1, 0,
         "--scale 3 makes the window 1200 x 2460, larger than the display's usable 200 x 150; drawn at scale 1"},
    };
    for (const Case& c : cases) {
        const WindowLayout l = chooseWindowLayout(c.viewGiven, c.lcdView, c.asked, 400, 820, c.areaW, c.areaH);
        EXPECT_EQ(l.lcdView, c.lcd) << c.display;
        EXPECT_EQ(l.scale, c.scale) << c.display;
        EXPECT_EQ(l.otherScale, c.otherScale) << c.display;
        // The text is compared whole, so an empty note requires silence, as when the LCD view was
        // itself asked for.
        EXPECT_EQ(l.note, c.note) << c.display;
    }
}

}  // namespace
