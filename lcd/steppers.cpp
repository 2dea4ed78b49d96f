/*
 * Turns key presses into changes of small values, which are updated in place and left alone by
 * other keys. rowKey builds on stepWrap and keeps its state in dev.cursor and dev.editing, so its
 * result depends on earlier keys.
 */
#include "lcd/steppers.h"

#include "core/device_state.h"

void stepWrap(KeyCode key, uint8_t& value, uint8_t max) {
    if (key == KeyUp)
        value = value > 1 ? value - 1 : max;
    else if (key == KeyDown)
        value = value < max ? value + 1 : 1;
}

uint8_t stepClamp(KeyCode key, uint8_t& value, uint8_t count) {
    if (key == KeyUp) {
        if (value > 0) --value;
        return 1;
    }
    if (key == KeyDown) {
        if (value + 1 < count) ++value;
        return 1;
    }
    return 0;
}

void stepDigit(KeyCode key, uint8_t& digit) {
    // Down needs no case for 10, since 10 - 1 gives the same 9 as stepping down from 0.
    if (key == KeyUp)
        digit = digit == 10 ? 1 : digit == 9 ? 0 : digit + 1;
    else if (key == KeyDown)
        digit = digit == 0 ? 9 : digit - 1;
}

void stepRange(KeyCode key, uint8_t& value, uint8_t min, uint8_t max) {
    if (key == KeyDown && value > min)
        --value;
    else if (key == KeyUp && value < max)
        ++value;
}

// For 507 and len 4, p runs 1000, 100, 10, 1 and yields 0, 5, 0, 7. A len above 10 would overflow
// p.
void splitDigits(int32_t value, int len, uint8_t* digits) {
    int32_t p = 1;
    for (int i = 1; i < len; ++i) p *= 10;
    int32_t acc = 0;
    for (int i = 0; i < len; ++i) {
        digits[i] = uint8_t((value - acc) / p);
        acc += digits[i] * p;
        p /= 10;
    }
}

int32_t joinDigits(int len, const uint8_t* digits) {
    int32_t v = 0;
    for (int i = 0; i < len; ++i) v = 10 * v + digits[i];
    return v;
}

RowKey rowKey(KeyCode key, RowKeys keys) {
    if (dev.editing) {
        if (key != KeyEnter && !(key == KeyF4 && keys.f4EndsEdit)) return RowKey::Edit;
        dev.editing = 0;
        return RowKey::EditEnded;
    }
    switch (key) {
    case KeyF4:
        if (!keys.f4Leaves) return RowKey::None;
        [[fallthrough]];
    case KeyExit: return RowKey::Leave;
    case KeyEnter: dev.editing = 1; return RowKey::EditStarted;
    case KeyUp:
    case KeyDown:
        // With 0 rows stepWrap would still change the cursor, hence the test.
        if (keys.rows) stepWrap(key, dev.cursor, keys.rows);
        return RowKey::Moved;
    default: return RowKey::None;
    }
}
