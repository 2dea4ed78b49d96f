// The settings a run starts from, instead of the data folder's serv/settings: a 200-byte settings
// file (--settings FILE, a key script's `settings FILE`) or the factory settings.
#pragma once
#include <string>

// The word that names the factory settings; a file of that name is given as ./factory.
inline constexpr const char* kFactorySettingsWord = "factory";

// Whether the saves still write serv/settings once a run starts from given settings: --save.
// Default: no, so that the given settings never overwrite the data folder's.
void setSavesOverGivenSettings(bool save);
// Makes the next power-on start from `source`: kFactorySettingsWord, or a file of exactly 200
// bytes, read now and never written; the saves go to serv/settings only as
// setSavesOverGivenSettings says. False, with the reason in `error` as one line without the
// program's name, when the file cannot be read or has another size; the start is then unchanged.
bool startSettingsFromSource(const std::string& source, std::string& error);
