/*
 * Checks that a point hits a key only when it lies less than 20 pixels from the key's centre, that
 * a miss gives -1, and that a key is found by its exact name or its index.
 */
#include <gtest/gtest.h>

#include "host/common/hotspots.h"

namespace {

TEST(Hotspots, CircleOfRadiusTwentyWithoutItsEdge) {
    for (int k = 0; k < 11; ++k) {
        const KeySpot& s = kKeySpots[k];
        EXPECT_EQ(hitTestKey(s.cx, s.cy), k);
        EXPECT_EQ(hitTestKey(s.cx + 19, s.cy), k);
        EXPECT_EQ(hitTestKey(s.cx, s.cy - 19), k);
        EXPECT_EQ(hitTestKey(s.cx - 20, s.cy), -1) << "the edge is outside";
        EXPECT_EQ(hitTestKey(s.cx, s.cy + 20), -1);
        EXPECT_EQ(hitTestKey(s.cx + 14, s.cy + 14), k) << "392 < 400";
        EXPECT_EQ(hitTestKey(s.cx + 12, s.cy + 16), -1) << "exactly 400";
    }
}

TEST(Hotspots, CornersOfTheEnterPictureMiss) {
    const KeySpot& e = kKeySpots[2];
    // One pixel inside the picture's corner still misses: the circle decides, not the rectangle.
    EXPECT_EQ(hitTestKey(e.cx - e.hw + 1, e.cy - e.hh + 1), -1);
    EXPECT_EQ(hitTestKey(e.cx + e.hw - 1, e.cy + e.hh - 1), -1);
    EXPECT_EQ(hitTestKey(0, 0), -1);
}

TEST(Hotspots, KeysByNameOrIndex) {
    const char* names[11] = {"power", "exit", "enter", "left", "right", "down", "up", "f1", "f2", "f3", "f4"};
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(keyByName(names[k]), k);
        EXPECT_EQ(keyByName(std::to_string(k).c_str()), k);
    }
    // Lower case and a full match are required, for numbers as well as names.
    for (const char* bad : {"11", "-1", "F1", "2x", "", "enterx"}) EXPECT_EQ(keyByName(bad), -1) << bad;
}

}  // namespace
