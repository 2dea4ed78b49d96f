// The key-script commands that record: `record PATH`, `record PATH window` and `stop`, with the
// state they keep over the script's lines.
#pragma once
#include <memory>
#include <string>

#include "host/capture/recorder.h"

struct ScriptHooks;

class ScriptRecording {
public:
    // `record`, given the text after the command: the LCD into PATH, or with " window" after it the
    // window picture at the hooks' scale (where the host has one).
    bool record(const std::string& args, SimHost& host, const ScriptHooks& hooks, std::string& error);
    bool stop(std::string& error);
    // False, with the reason, once a frame of the running recording could not be stored.
    bool healthy(std::string& error) const;
    // The script's end: a recording still running is stopped there, as `stop` would.
    bool finish(std::string& error);

private:
    std::unique_ptr<Recorder> running_;
};
