// The single entry of every key and internal event.
#pragma once
#include <cstdint>

#include "core/keys.h"

// The shut-down dialog's question and answers (ShutdownChoice::No, Yes), as drawn.
inline constexpr const char* kShutdownQuestion = "Shut down:";
inline constexpr const char* kShutdownAnswers[2] = {" NO ", " YES "};

// Routes a key: shut-down dialog first, then the tab keys, then the current screen's handler.
// Returns 0, or ResultShutdown after a confirmed shut-down. Never presents the frame.
uint8_t dispatchKey(KeyCode key);
// At tab level F1..F4 switch tabs (F4 saves the settings first) and become KeyShow.
KeyCode filterTabKey(KeyCode key);
// The dialog's keys; returns 0, ResultShutdown, or KeyShow when the dialog has closed.
uint8_t shutdownDialogKey(KeyCode key);
void drawShutdownDialog();
