// A recording of presented frames into an animated GIF or PNG. Each frame is the picture as
// presented, shown until the next frame is presented, on the host's clock; a frame presented
// again unchanged makes the one before it longer, and a frame shorter than one unit of the file's
// delays is not kept. Only the rectangle that holds every changed pixel is stored. The file is
// written through an OutputFile (host/capture/output_file.h): under a temporary name of its own
// beside the target, taking the target's name when stopped.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/capture/frame_writer.h"
#include "host/capture/output_file.h"
#include "host/common/sim_host.h"

class WindowPicture;

class Recorder final : private FrameObserver {
public:
    // Starts recording into path, the format chosen by its ending (.gif; .apng or .png): the LCD
    // when window is null, else that window picture drawn `scale` times larger, whose frames are
    // also presented when a key picture is drawn. What is shown now is the first frame. Null, with
    // one line saying why in error, when the path or the host does not allow it.
    static std::unique_ptr<Recorder> start(SimHost& host, const std::string& path, const WindowPicture* window,
                                           int scale, std::string& error);
    ~Recorder();  // a recording not stopped leaves no file behind
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Ends the recording at the host's time (the last frame lasts until then) and gives the file
    // its name. False, with the reason, when it cannot be written or failed before.
    bool stop(std::string& error);
    // Why a frame could not be stored, or empty. A failed recording has removed its file and
    // watches no more frames.
    const std::string& failure() const { return failure_; }
    // Told the failure when it happens (a window says it at once); it must not destroy the
    // recording.
    void onFailure(std::function<void(const std::string&)> f) { onFailure_ = std::move(f); }
    const std::string& path() const { return path_; }

private:
    Recorder(SimHost& host, const std::string& path, std::unique_ptr<OutputFile> output, const WindowPicture* window,
             int scale, std::unique_ptr<FrameWriter> writer);
    void framePresented(bool lcd, int64_t tMs) override;
    const uint32_t* shown() const;  // the picture as presented, unscaled
    int64_t unitAt(int64_t tMs) const;
    bool same(const std::vector<uint32_t>& a, const uint32_t* b) const;
    // Writes `pic` as the next frame, `delay` units long, storing what changed since the last one.
    bool emit(const std::vector<uint32_t>& pic, int64_t startUnit, int64_t delay);
    void fail(const std::string& why);
    void close();  // unhooks and removes the temporary file

    SimHost& host_;
    std::string path_;
    std::unique_ptr<OutputFile> output_;  // the stream writer_ writes into
    const WindowPicture* window_;
    int scale_, w_, h_;
    std::unique_ptr<FrameWriter> writer_;
    int unitMs_;
    int64_t t0_;  // ms, when the recording started
    // The frame being timed (a_, from unit startA_) and the one presented after it (b_, from
    // startB_), not yet written: b_ can still be replaced by a frame of the same unit, or turn out
    // to equal a_. written_ is the picture the file shows so far.
    std::vector<uint32_t> a_, b_, written_, scaled_;
    int64_t startA_ = 0, startB_ = 0;
    bool haveB_ = false, wroteAny_ = false;
    std::string failure_;
    std::function<void(const std::string&)> onFailure_;
};
