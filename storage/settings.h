// Moving the settings between memory and "serv/settings", and repairing them after a load.
#pragma once
#include <cstdint>

// The folder that holds "serv/"; relative paths are taken from the working directory. Default ".".
// Setting it makes it the settings folder too.
void setDataDir(const char* dir);
const char* dataDir();
// The folder whose "serv/settings" is loaded and saved, when it is not the data folder (an
// installed data folder is read-only; the settings are the user's own).
void setSettingsDir(const char* dir);
const char* settingsDir();

// Reads the file over the block (a short file replaces only its leading bytes), repairs every
// field, loads the channel plan of the standard and derives the brightness factor.
void loadSettings();
// Replaces the file with the 200-byte image, through a temporary file of its own beside the file
// and a rename, so a failed save leaves the previous file whole and two programs saving at once
// never mix their saves. A symbolic link is followed and stays. Returns 1 on success, 0 on failure
// (said in one line).
uint8_t saveSettings();
// Where the saves of this run go. On (as the instrument does, and the default): into
// serv/settings. Off: a save keeps its 200-byte image in memory instead, which the next power-on
// reads in place of the file, so the run behaves as if it had saved and no file is written.
void setSettingsSavesToFile(bool on);
// The 200-byte image the next power-on reads instead of serv/settings: a run that starts from
// given settings. `name` is the image's source for the load's lines (a repaired field). A save
// replaces it: into memory, or, when the saves go to the file, by the file. Null forgets it.
void startSettingsFrom(const uint8_t* image, const char* name);
// How many saves failed since the program started: a run that ends with settings it could not
// keep can say so in its exit status.
uint32_t failedSettingsSaves();
// Every field's repair rule, in file order (the channel range needs the plan already loaded), and
// the brightness factor that follows from the brightness. Returns the fields it changed, bit k for
// row k of kSettingsFields; a new file tag is set without being counted.
uint64_t repairSettings();
