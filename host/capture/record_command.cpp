/*
 * Keeps at most one Recorder over a script's lines: record starts it, healthy reports its failure,
 * and stop or finish ends it and lets it go.
 */
#include "host/capture/record_command.h"

#include "host/common/script.h"

bool ScriptRecording::record(const std::string& args, SimHost& host, const ScriptHooks& hooks, std::string& error) {
    if (running_) {
        error = "already recording to " + running_->path() + " (stop it first)";
        return false;
    }
    // A path ending in " window" cannot be a recording path itself: those end in a picture type.
    static const std::string kWindow = " window";
    std::string path = args;
    const bool window =
        path.size() > kWindow.size() && path.compare(path.size() - kWindow.size(), kWindow.size(), kWindow) == 0;
    if (window) {
        // Blanks before the word go too, or "a.gif  window" would leave a path not ending in .gif.
        path.erase(path.size() - kWindow.size());
        while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
        if (!hooks.windowPicture) {
            error = "this host has no window picture";
            return false;
        }
    }
    running_ =
        Recorder::start(host, path, window ? hooks.windowPicture : nullptr, window ? hooks.windowScale : 1, error);
    return running_ != nullptr;
}

bool ScriptRecording::stop(std::string& error) {
    if (!running_) {
        error = "stop without a recording running";
        return false;
    }
    const bool ok = running_->stop(error);
    // Let go even when the stop failed, so that a later record is not refused.
    running_.reset();
    return ok;
}

bool ScriptRecording::healthy(std::string& error) const {
    // A failed recording stays in running_, so the same reason is given until stop or finish.
    if (!running_ || running_->failure().empty()) return true;
    error = running_->failure();
    return false;
}

bool ScriptRecording::finish(std::string& error) { return !running_ || stop(error); }
