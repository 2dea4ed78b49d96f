// Where the instrument's data and the user's settings are, decided once at start.
//
//   --data DIR   DIR holds serv/ and bmp/, and its serv/settings is loaded and saved;
//   portable     a "data" folder beside the executable (a build, or a copied folder) is the same;
//   installed    the read-only data under PREFIX/share/tavrix-sim, and the settings in the user's
//                own folder, $XDG_DATA_HOME/tavrix-sim (default ~/.local/share/tavrix-sim); when
//                the two are one folder (installed into ~/.local), its serv/settings is the user's.
#pragma once
#include <string>

struct DataLocation {
    enum class Kind { Given, Portable, Installed };
    Kind kind = Kind::Given;
    std::string dataDir;      // serv/ with the channel plans and factory settings, bmp/
    std::string settingsDir;  // whose serv/settings is the user's; the data folder unless installed
};

// What the decision depends on, gathered once so that tests can give their own.
struct DataEnvironment {
    std::string exeDir;       // the real executable's folder
    std::string xdgDataHome;  // $XDG_DATA_HOME, empty when unset
    std::string home;         // $HOME, else the user's home folder from the password database
    std::string relativeHome = "";  // a $HOME that is not an absolute path, which is ignored
};

// The environment of this process.
DataEnvironment processEnvironment(const char* argv0);
// The home folder from $HOME (null: not set) or else from the password database's entry (null:
// none): a relative or empty $HOME is ignored, as a relative $XDG_DATA_HOME is, so that the
// settings never land below whatever folder the program was started in. Empty when neither
// gives an absolute path.
std::string homeFolder(const char* homeVariable, const char* passwordDatabaseHome);
// Decides the location from --data (empty: not given) without creating anything; on failure
// returns false with a one-line reason.
bool locateData(const std::string& given, const DataEnvironment& env, DataLocation& out, std::string& error);
// The user's settings folder of an installed program: $XDG_DATA_HOME/tavrix-sim when that is an
// absolute path, else HOME/.local/share/tavrix-sim; empty when there is no home folder either (or
// it is not an absolute path).
std::string perUserFolder(const DataEnvironment& env);
// For an installed location, makes the user's folder with serv/ and, when it has none yet,
// serv/settings as a copy of the factory settings. Never replaces a file there. Does nothing for
// the other kinds. On failure returns false with a one-line reason.
bool preparePerUserFolder(const DataLocation& loc, std::string& error);
// One line for --help: where this program's data and settings are.
std::string describeDataLocation(const DataLocation& loc);
