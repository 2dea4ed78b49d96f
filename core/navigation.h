// Named values of the navigation bytes of DeviceState: which tab, mode, view, page or choice a
// byte holds. The bytes stay plain u8 fields (scripts, fuzzers and the settings file see numbers);
// every comparison and assignment in the instrument goes through these names.
#pragma once
#include <cstdint>

// topTab: the tab F1..F4 select at tab level, in softkey order.
namespace Tab {
inline constexpr uint8_t Modes = 0, Settings = 1, BrightnessVolume = 2, Info = 3;
inline constexpr uint8_t Count = 4;
}  // namespace Tab

// mode: the measurement mode open on the Modes tab; each is also its row on the Modes list.
namespace Mode {
inline constexpr uint8_t None = 0, CpdRadar = 1, Tdr = 2, SpectrumAnalyzer = 3, Leakage = 4;
inline constexpr uint8_t Count = 5;
}  // namespace Mode

// settingsPage: the page open on the Settings tab. General, Bluetooth and Calibration are also
// the rows of the Settings list; the Calibration row opens the Password page first.
namespace SettingsPage {
inline constexpr uint8_t List = 0, General = 1, Bluetooth = 2, Calibration = 3, Password = 4;
}  // namespace SettingsPage

// cpdView, activeCpdPage, passiveCpdPage.
namespace CpdView {
inline constexpr uint8_t Chooser = 0, Active = 1, Passive = 2;
}  // namespace CpdView
namespace ActiveCpdPage {
inline constexpr uint8_t None = 0, Marker = 1, TxLevel = 2;
}  // namespace ActiveCpdPage
namespace PassiveCpdPage {
inline constexpr uint8_t None = 0, Marker = 1, Settings = 2;
}  // namespace PassiveCpdPage
// cursor on the CPD radar's attention question, and cpdNoiseSuppression.
namespace CpdWarningChoice {
inline constexpr uint8_t No = 0, Yes = 1;
}  // namespace CpdWarningChoice
namespace NoiseSuppression {
inline constexpr uint8_t High = 0, Std = 1;  // High: the mean of up to seven sweeps; Std: each sweep
}  // namespace NoiseSuppression

// leakageView, and the antenna frequency of the leakage detector: the set-up page's cursor row
// and leakageUseF2, the one named on the chart.
namespace LeakageView {
inline constexpr uint8_t Setup = 0, Measurement = 1;
}  // namespace LeakageView
namespace LeakageFrequency {
inline constexpr uint8_t F1 = 0, F2 = 1;
}  // namespace LeakageFrequency

// tdrView, tdrPage, and tdrDevice (the chooser's answer, also its cursor).
namespace TdrView {
inline constexpr uint8_t DeviceChooser = 0, Trace = 1, Spectrum = 2;
}  // namespace TdrView
namespace TdrPage {
inline constexpr uint8_t None = 0, Marker = 1;
}  // namespace TdrPage
namespace TdrDevice {
inline constexpr uint8_t Probe = 1, Amplifier = 2;
}  // namespace TdrDevice

// saView (its Forward and Return are the FWD / RTN chooser's answers, also its cursor), fwdView,
// fwdListPage, fwdSpectrumPage, and rtnPage (shared by both return spectrum views).
namespace SaView {
inline constexpr uint8_t Chooser = 0, Forward = 1, Return = 2;
}  // namespace SaView
namespace FwdView {
inline constexpr uint8_t Levels = 0, Table = 1, Spectrum = 2;
}  // namespace FwdView
namespace FwdListPage {
inline constexpr uint8_t None = 0, Range = 1;
}  // namespace FwdListPage
namespace FwdSpectrumPage {
inline constexpr uint8_t None = 0, Marker = 1;
}  // namespace FwdSpectrumPage
namespace RtnPage {
inline constexpr uint8_t None = 0, Marker = 1, Trace = 2, Settings = 3;
}  // namespace RtnPage

// The two answers of a chooser (cursor 1 left, 2 right) and of the shut-down dialog.
namespace Choice {
inline constexpr uint8_t Left = 1, Right = 2;
}  // namespace Choice
namespace ShutdownChoice {
inline constexpr uint8_t No = 0, Yes = 1;
}  // namespace ShutdownChoice

// activeMarker: which of the two markers Left and Right move.
namespace ActiveMarker {
inline constexpr uint8_t None = 0, First = 1, Second = 2;
}  // namespace ActiveMarker

// channelKind: what a channel carries.
namespace ChannelKind {
inline constexpr uint8_t Noise = 0, Analog = 1, Qam = 2, Ofdm = 3;
inline constexpr uint8_t Count = 4;
}  // namespace ChannelKind

// passwordEntry: a position of the access code not entered yet.
inline constexpr uint8_t kDigitNotEntered = 10;

// selectedSoftkey: a softkey cell 0..3 drawn selected, or none.
inline constexpr uint8_t kNoSoftkey = 255;
