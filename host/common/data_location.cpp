#include "host/common/data_location.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/common/options.h"

#ifndef TAVRIX_INSTALLED_DATA
#define TAVRIX_INSTALLED_DATA "../share/tavrix-sim"
#endif

namespace fs = std::filesystem;

namespace {

std::string withoutTrailingSlashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();  // paths made from it read plainly
    return dir;
}

std::string installedDataDir(const std::string& exeDir) {
    return (fs::path(exeDir) / TAVRIX_INSTALLED_DATA).lexically_normal().string();
}

bool writeAll(int fd, const std::vector<char>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Writes `bytes` into a new file at `path`, which must not exist yet, with what the umask leaves
// of 0666. Returns 0, or the error number after removing what it made.
int writeNewFile(const std::string& path, const std::vector<char>& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int err = writeAll(fd, bytes) ? 0 : (errno ? errno : EIO);
    if (close(fd) != 0 && !err) err = errno;
    if (err) unlink(path.c_str());
    return err;
}

// Copies the factory settings to `target` through a file of its own beside it, linked to the
// target's name only when whole, so that a second program starting at the same moment, or a
// failure half-way, never leaves a short file or replaces one. On a file system without hard
// links the target is written in place, made only if it is still missing.
bool copyFactorySettings(const fs::path& factory, const fs::path& target, std::string& error) {
    std::ifstream in(factory, std::ios::binary);
    if (!in) return true;  // none installed: the first power-on starts from the built-in values
    const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    const std::string temp = target.string() + ".new-" + std::to_string(getpid());
    unlink(temp.c_str());  // left by a start that was killed, with this same process number
    int err = writeNewFile(temp, bytes);
    if (!err) {
        if (link(temp.c_str(), target.c_str()) != 0 && errno != EEXIST) err = errno;
        unlink(temp.c_str());
        if (err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS) {
            err = writeNewFile(target.string(), bytes);
            if (err == EEXIST) err = 0;
        }
    }
    if (err) error = "cannot write " + target.string() + " (" + std::strerror(err) + ")";
    return !err;
}

// What stops `dir` from being made: the deepest part of it that exists and is no folder, or a
// link to nothing; empty when nothing is in the way.
std::string inTheWay(const fs::path& dir) {
    for (fs::path p = dir; p.has_relative_path(); p = p.parent_path()) {
        std::error_code ec;
        const fs::file_status st = fs::status(p, ec);
        if (fs::exists(st) && !fs::is_directory(st)) return p.string() + " is in the way (not a folder)";
        if (!fs::exists(st) && fs::is_symlink(fs::symlink_status(p, ec)))
            return p.string() + " is in the way (a link to nothing)";
    }
    return "";
}

}  // namespace

DataEnvironment processEnvironment(const char* argv0) {
    DataEnvironment env;
    env.exeDir = fs::path(executablePath(argv0)).parent_path().string();
    if (const char* v = std::getenv("XDG_DATA_HOME")) env.xdgDataHome = v;
    const char* home = std::getenv("HOME");
    if (home && *home && *home != '/') env.relativeHome = home;
    const passwd* pw = home && *home == '/' ? nullptr : getpwuid(getuid());
    env.home = homeFolder(home, pw ? pw->pw_dir : nullptr);
    return env;
}

std::string homeFolder(const char* homeVariable, const char* passwordDatabaseHome) {
    if (homeVariable && homeVariable[0] == '/') return homeVariable;
    if (passwordDatabaseHome && passwordDatabaseHome[0] == '/') return passwordDatabaseHome;
    return "";
}

std::string perUserFolder(const DataEnvironment& env) {
    // A relative XDG_DATA_HOME is not valid and is ignored, as the base-directory rules say.
    if (!env.xdgDataHome.empty() && env.xdgDataHome[0] == '/')
        return withoutTrailingSlashes((fs::path(env.xdgDataHome) / "tavrix-sim").string());
    if (env.home.empty() || env.home[0] != '/') return "";
    return withoutTrailingSlashes((fs::path(env.home) / ".local/share/tavrix-sim").string());
}

bool locateData(const std::string& given, const DataEnvironment& env, DataLocation& out, std::string& error) {
    // The data folder is checked before anything is shown: without its serv/ the instrument would
    // start on nothing but defaults, as if the user's settings were gone.
    if (!given.empty()) {
        if (!isDataFolder(given)) {
            error = "no data folder at " + given + " (it needs serv/ and bmp/)";
            return false;
        }
        out = {DataLocation::Kind::Given, withoutTrailingSlashes(given), withoutTrailingSlashes(given)};
        return true;
    }
    const std::string beside = (fs::path(env.exeDir) / "data").string();
    if (isDataFolder(beside)) {
        out = {DataLocation::Kind::Portable, beside, beside};
        return true;
    }
    const std::string installed = installedDataDir(env.exeDir);
    if (!isDataFolder(installed)) {
        error = "no data folder at " + beside + ", nor an installed one at " + installed +
                " (it needs serv/ and bmp/)";
        return false;
    }
    const std::string user = perUserFolder(env);
    if (user.empty()) {
        error = "no home folder to keep the settings in (" +
                (env.relativeHome.empty() ? std::string("HOME is not set")
                                          : "HOME is '" + env.relativeHome + "', not an absolute path") +
                "); give one with --data DIR";
        return false;
    }
    // Installed under the user's own ~/.local, the two folders are one: its serv/settings is the
    // user's (the install keeps one that is there).
    std::error_code ec;
    out = {DataLocation::Kind::Installed, installed, fs::equivalent(installed, user, ec) ? installed : user};
    return true;
}

bool preparePerUserFolder(const DataLocation& loc, std::string& error) {
    if (loc.kind != DataLocation::Kind::Installed) return true;
    const fs::path serv = fs::path(loc.settingsDir) / "serv";
    std::error_code ec;
    fs::create_directories(serv, ec);
    if (ec || !fs::is_directory(serv, ec)) {
        const std::string blocked = inTheWay(serv);
        error = "cannot make the settings folder " + serv.string() + ": " +
                (blocked.empty() ? (ec ? ec.message() : std::string("it is not a folder")) : blocked);
        return false;
    }
    const fs::path target = serv / "settings";
    if (fs::exists(fs::symlink_status(target, ec))) return true;  // the user's own, whatever it holds
    return copyFactorySettings(fs::path(loc.dataDir) / "serv/settings", target, error);
}

std::string describeDataLocation(const DataLocation& loc) {
    switch (loc.kind) {
    case DataLocation::Kind::Given: return "This run: the data and settings in " + loc.dataDir + " (--data).\n";
    case DataLocation::Kind::Portable: return "This run: the data and settings in " + loc.dataDir + " (portable).\n";
    case DataLocation::Kind::Installed:
        if (loc.settingsDir == loc.dataDir)
            return "This run: the data and settings in " + loc.dataDir + " (installed into the user's own folder).\n";
        return "This run: the data in " + loc.dataDir + " (installed, read-only), the settings in " +
               loc.settingsDir + ".\n";
    }
    return "";
}
