#include "storage/temp_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>
#include <string>

namespace {

constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRandomChars = 12;

std::string randomName() {
    // Fresh randomness from the system for every name, so that processes forked from one another
    // do not draw the same names; a counter mixed in keeps names apart within one process too.
    thread_local std::random_device rd;
    static std::atomic<unsigned long long> counter{0};
    const unsigned long long seed = (static_cast<unsigned long long>(rd()) << 32) ^ rd();
    std::mt19937_64 gen(seed ^ (0x9E3779B97F4A7C15ull * ++counter));
    std::string name = ".tavrix-";
    for (int i = 0; i < kRandomChars; ++i) name += kAlphabet[gen() % (sizeof kAlphabet - 1)];
    name += ".tmp";
    return name;
}

}  // namespace

bool isTempName(const std::filesystem::path& name) {
    const std::string s = name.filename().string();
    if (s.size() != size_t(kTempNameLength) || s.rfind(".tavrix-", 0) != 0 || s.substr(s.size() - 4) != ".tmp")
        return false;
    for (size_t i = 8; i < s.size() - 4; ++i)
        if (std::string_view(kAlphabet).find(s[i]) == std::string_view::npos) return false;
    return true;
}

std::FILE* createTempBeside(const std::filesystem::path& target, std::filesystem::path& tempPath) {
    const std::filesystem::path folder = target.parent_path();
    static_assert(sizeof(".tavrix-") - 1 + kRandomChars + 4 == kTempNameLength);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder / randomName();
        // "x": exclusive create, so a name some other program took is never opened.
        if (std::FILE* f = std::fopen(tempPath.c_str(), "wbx")) return f;
        if (errno != EEXIST) return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}

bool linkTarget(const std::filesystem::path& path, std::filesystem::path& out, std::string& why) {
    namespace fs = std::filesystem;
    out = path;
    for (int hops = 0; hops < 40; ++hops) {  // as many as the system follows itself
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(out, ec))) return true;
        const fs::path named = fs::read_symlink(out, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
        out = named.is_absolute() ? named : out.parent_path() / named;
    }
    why = std::strerror(ELOOP);
    return false;
}
