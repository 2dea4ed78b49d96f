// Small value steppers of the key handlers. They react to KeyUp and KeyDown only.
#pragma once
#include <cstdint>

#include "core/keys.h"

// 1-based cursor 1..max with wrap: Up goes back, Down goes on.
void stepWrap(KeyCode key, uint8_t& value, uint8_t max);
// 0-based option 0..count-1 without wrap; returns 1 for Up and Down (also at a limit).
uint8_t stepClamp(KeyCode key, uint8_t& value, uint8_t count);
// One decimal digit with wrap; 10 means not entered yet and counts as 0.
void stepDigit(KeyCode key, uint8_t& digit);
// Down decreases down to min, Up increases up to max.
void stepRange(KeyCode key, uint8_t& value, uint8_t min, uint8_t max);
// The len decimal digits of value, most significant first (leading zeros kept).
void splitDigits(int32_t value, int len, uint8_t* digits);
int32_t joinDigits(int len, const uint8_t* digits);

// What a key means on a page or pop-up of editable rows, where the cursor picks a row and Enter
// starts and ends editing it (`dev.cursor`, `dev.editing`).
enum class RowKey : uint8_t {
    None,         // nothing for the rows: a key of the screen's own, or only a redraw
    Moved,        // Up or Down, not editing: the cursor moved (or is the screen's to move)
    Leave,        // Exit, and F4 where it leaves, not editing: leave the page or close the pop-up
    EditStarted,  // Enter, not editing: editing has started
    EditEnded,    // Enter, and F4 where it ends editing, while editing: editing has ended
    Edit,         // any other key while editing: the screen steps the edited value with it
};
struct RowKeys {
    uint8_t rows;     // Up and Down step the cursor 1..rows with wrap; 0: the screen moves it
    bool f4Leaves;    // F4 ("Back") leaves like Exit: the settings pages
    bool f4EndsEdit;  // F4 ends editing like Enter
};
// Updates the cursor and the editing flag for the key and says what happened. While editing,
// Exit never leaves.
RowKey rowKey(KeyCode key, RowKeys keys);
