// The plot area of the measurement screens: axes, traces, channel bars, marker symbols and a few
// array helpers. The plot area itself lives in dev.chartX0..chartY1.
#pragma once
#include <cstdint>

inline constexpr float kNoSignal = -100.0f;  // what every trace is cleared to

// The marker modes (MarkerMode::Off, Max, Normal) as the Marker pop-ups draw them.
inline constexpr const char* kMarkerModeRows[3] = {"~OFF", "~Max", "~Normal"};
// The label before the read-outs of the one marker of the TDR, radar and leakage charts.
inline constexpr const char* kMkrLabel = "Mkr:";

// Label and colour of a ChannelKind (0 Noise, 1 Analog, 2 QAM, 3 OFDM).
const char* channelKindLabel(uint8_t kind);
uint8_t channelKindColour(uint8_t kind);

// The top of a measurement screen: the screen between the tab header and the softkey bar
// cleared, the header, and the title centred in it, between two Black lines through the header
// band at x = leftLine and rightLine (none when leftLine is 0). Text boxes and colours start plain.
void drawChartTitle(const char* title, int leftLine, int rightLine);

// Pieces of every chart's axis. The plot area runs from (26, 33) to (x1, 137); the vertical grid
// is `count` LightGrey lines from x = first, `step` apart; the level grid is seven LightGrey rows
// 13 px (10 dB) apart with the eight labels topLevel, topLevel - 10, ... left of the plot, and
// the Black frame around it.
void setPlotArea(int x1);
void drawVerticalGrid(int first, int step, int count);
void drawLevelGridAndFrame(int topLevel);

void drawChannelAxis();
void drawFrequencyAxis();
void drawTdrAxis();
// The TDR axis for an explicit span: 1 us across the chart when shortSpan, else 4 us.
void drawTdrAxisForSpan(bool shortSpan);
void plotTrace(const float* values, uint8_t colour);
// The live trace in Blue and, while maxHoldOn, the max-hold trace in Magenta over it; returns the
// trace the marker reads: the max-hold one while it shows.
const float* plotLiveAndMaxHold();
// The trace the marker reads on a chart of a live and a max-hold trace: the max-hold one while
// maxHoldOn.
const float* liveOrMaxHold();
void drawChannelBars();
void drawTraceMarker(const float* values, char digit, bool selected);
void drawChannelMarker(const float* levels, char digit, bool selected);
void drawPeakMarker(const float* values);
// Cable distance of a round-trip time; `text` holds at least 24 characters.
void formatDistance(double microseconds, char* text);

// The Marker pop-up of the reflectogram and the radar charts, over the plot: markerMode chosen
// among "~OFF", "~Max" and "~Normal".
void drawMarkerModePopup();
// measurementHold of a chart that starts, or comes back from a pop-up, where one sweep is sent
// per Run: held in the Single TX mode, running in the Continual one.
uint8_t holdForTxMode();

int indexOfMax(int count, const float* values);
float maxOf(int count, const float* values);
void clearTrace(int count, float* values);
void mergeMaxHold(int count, const float* live, float* hold);

// The plot row of a level v (dBmV or dB), clamped into chartY0..chartY1. Each drawing routine has
// its own rounding: traces and trace markers scale by chartSpanDb; the peak marker always by 80 dB;
// channel bars round to the nearest row and channel markers truncate, both at 1.3 px per dB.
int traceRow(float v);
int peakRow(float v);
int channelBarRow(float v);
int channelMarkerRow(float v);
// The column of channel c on the channel chart, placed by its centre frequency within the range
// fwdChannelMin..fwdChannelMax; the middle of the plot when the range spans no frequency.
int channelColumn(int c);
