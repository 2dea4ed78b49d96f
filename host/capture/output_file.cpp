#include "host/capture/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "storage/temp_file.h"

namespace {

std::string systemReason(int err) { return std::strerror(err ? err : EIO); }

}  // namespace

std::string cannotWrite(const std::string& path, const std::string& why) {
    return "cannot write " + path + " (" + why + ")";
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!tempPath_.empty()) std::remove(tempPath_.c_str());
    tempPath_.clear();
}

bool OutputFile::open(const std::string& path, std::string& why, Devices devices) {
    discard();
    target_ = path;
    replaces_ = false;
    std::filesystem::path named;
    if (!linkTarget(path, named, why)) return false;
    target_ = named.string();
    struct stat st{};
    const int err = ::lstat(target_.c_str(), &st) == 0 ? 0 : errno;
    if (err != 0 && err != ENOENT) {
        why = systemReason(err);
        return false;
    }
    if (err == 0) {
        if (S_ISDIR(st.st_mode)) {
            why = "a folder";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            if (devices == Devices::Refuse) {
                why = "not a regular file";
                return false;
            }
            // Opened without waiting for a reader; writes then wait for the reader as usual.
            const int fd = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) {
                why = errno == ENXIO && S_ISFIFO(st.st_mode) ? "a pipe that no program reads"
                      : errno == ENXIO && S_ISSOCK(st.st_mode) ? "a socket"
                                                                : systemReason(errno);
                return false;
            }
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            file_ = ::fdopen(fd, "w");
            if (!file_) {
                why = systemReason(errno);
                ::close(fd);
                return false;
            }
            return true;
        }
        // A file its owner made read-only is kept even from a user whom the system would let write
        // it (the administrator), as from everyone else.
        if ((st.st_mode & 0222) == 0) {
            why = "write-protected";
            return false;
        }
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
            why = systemReason(errno);
            return false;
        }
        replaces_ = true;
        mode_ = st.st_mode & 07777;
        uid_ = st.st_uid;
        gid_ = st.st_gid;
    }
    std::filesystem::path temp;
    file_ = createTempBeside(target_, temp);
    if (!file_) {
        why = systemReason(errno);
        return false;
    }
    tempPath_ = temp.string();
    return true;
}

bool OutputFile::place(std::string& why) { return finish(false, why); }

bool OutputFile::commit(std::string& why) { return finish(true, why); }

// Everything written is flushed and the file given its mode before it takes the target's name;
// a commit closes it first, so that a failure of the close, too, leaves the target as it was.
bool OutputFile::finish(bool close, std::string& why) {
    if (!file_) {
        why = "not open";
        return false;
    }
    errno = 0;
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    if (!ok) why = systemReason(errno);
    if (ok && !tempPath_.empty() && replaces_) {
        const int fd = ::fileno(file_);
        // The owner first: a change of owner clears the set-id bits that fchmod then restores.
        struct stat now{};
        if (::fstat(fd, &now) == 0 && (now.st_uid != uid_ || now.st_gid != gid_))
            (void)!::fchown(fd, uid_t(uid_), gid_t(gid_));
        if (::fchmod(fd, mode_t(mode_)) != 0) {
            ok = false;
            why = systemReason(errno);
        }
    }
    if (ok && close) {
        errno = 0;
        ok = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!ok) why = systemReason(errno);
    }
    if (ok && !tempPath_.empty() && std::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        ok = false;
        why = systemReason(errno);
    }
    if (!ok) {
        discard();
        return false;
    }
    tempPath_.clear();
    return true;
}

bool writeOutputFile(const std::string& path, const void* data, size_t n, std::string& why) {
    OutputFile out;
    if (!out.open(path, why)) return false;
    errno = 0;
    if (n && std::fwrite(data, 1, n, out.stream()) != n) {
        why = systemReason(errno);
        return false;
    }
    return out.commit(why);
}
