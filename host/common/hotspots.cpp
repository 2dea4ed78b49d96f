/*
 * Holds the table of key spots and finds a row in it from a point or from a script's word. Both
 * lookups return the row's position as the key's index, so moving a row changes which key `2`
 * means.
 */
#include "host/common/hotspots.h"

#include <cstdlib>
#include <cstring>

const KeySpot kKeySpots[11] = {
    {133, 592, 28, 27, "KeyPower.bmp", "KeyPower0.bmp", "power"},
    {266, 592, 28, 27, "KeyExit.bmp", "KeyExit0.bmp", "exit"},
    {199, 494, 55, 22, "KeyEnter.bmp", "KeyEnter0.bmp", "enter"},
    {131, 494, 25, 40, "KeyLeft.bmp", "KeyLeft0.bmp", "left"},
    {268, 494, 25, 40, "KeyRight.bmp", "KeyRight0.bmp", "right"},
    {199, 537, 55, 22, "KeyDown.bmp", "KeyDown0.bmp", "down"},
    {199, 450, 55, 22, "KeyUp.bmp", "KeyUp0.bmp", "up"},
    {109, 396, 29, 17, "KeyF1.bmp", "KeyF10.bmp", "f1"},
    {169, 396, 29, 17, "KeyF2.bmp", "KeyF20.bmp", "f2"},
    {229, 396, 29, 17, "KeyF3.bmp", "KeyF30.bmp", "f3"},
    {289, 396, 29, 17, "KeyF4.bmp", "KeyF40.bmp", "f4"},
};

int hitTestKey(int x, int y) {
    for (int k = 0; k < 11; ++k) {
        const long dx = kKeySpots[k].cx - x, dy = kKeySpots[k].cy - y;
        // 12 across and 15 down gives 144 + 225 = 369, a hit; 12 and 16 gives 400, a miss. The
        // nearest centres are 43 apart, so no two circles overlap.
        if (dx * dx + dy * dy < 400) return k;
    }
    return -1;
}

int keyByName(const char* name) {
    for (int k = 0; k < 11; ++k)
        if (std::strcmp(name, kKeySpots[k].name) == 0) return k;
    // Without this test strtol would also take leading blanks or a sign. `2x` then fails on the
    // character left over, and `11` on the range.
    if (name[0] >= '0' && name[0] <= '9') {
        char* end = nullptr;
        long v = std::strtol(name, &end, 10);
        if (*end == '\0' && v >= 0 && v <= 10) return int(v);
    }
    return -1;
}
