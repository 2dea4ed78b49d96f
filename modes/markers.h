// The two markers of the spectrum screens, their read-outs and the Marker pop-up.
#pragma once
#include <cstdint>

#include "core/device_state.h"
#include "core/keys.h"
#include "lcd/text.h"

// The labels of the read-outs, as drawn: marker 1, marker 2 and their difference (code 5, the
// capital delta).
inline constexpr const char* kMarkerLabels[3] = {"M1:", "M2:", "\x05:"};
// The rows of the Marker pop-up of the spectrum views: the two markers' modes and the delta switch.
inline constexpr const char* kMarkerPopupRows[3] = {"~Marker 1", "~Marker 2", "~Delta marker"};

// First step of a spectrum view's key handler: Max tracking on refresh, selection, movement.
void updateSpectrumMarkers(KeyCode key, bool maxHoldShown);
// The values the M1, M2 and delta read-outs show, in tenths (dB and MHz), before rounding: the
// levels of the markers' columns in `source` and the columns' frequencies, between fFirstMHz at
// the first trace column and fLastMHz at the last.
struct SpectrumMarkerTenths {
    double level1, level2, deltaLevel;  // tenths of a dB
    double mhz1, mhz2, deltaMHz;        // tenths of a MHz
};
SpectrumMarkerTenths spectrumMarkerTenths(const float* source, double fFirstMHz, double fLastMHz);
// M1, M2 and delta read-outs and the two flags; the frequencies are those of the first and last
// trace column.
void drawMarkerReadouts(const float* source, double fFirstMHz, double fLastMHz);
void drawMarkerPopup();
// The rectangle the Marker pop-up fills (its frame included).
LcdRect markerPopupRect();
// Keys while the Marker pop-up is open (forward channel spectrum or a return spectrum view).
uint8_t onMarkerPopupKey(KeyCode key);

// A value in tenths with its decimal comma: "%.0fdB" or "%.0fMHz" right-aligned at `right` (with
// `flags` added to TF_RIGHT), the comma glyph then drawn between the last two digits.
void drawCommaLevel(int right, int y, TextFlags flags, double tenthsDb);
void drawCommaFrequency(int right, int y, TextFlags flags, double tenthsMHz);
