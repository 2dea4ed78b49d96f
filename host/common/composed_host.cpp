/*
 * Keeps a picture of the window, lends it to key scripts through their hooks, and writes it out as
 * a PNG, enlarged first when the scale is not 1.
 */
#include "host/common/composed_host.h"

#include "host/capture/output_file.h"
#include "host/capture/png_io.h"
#include "storage/file_report.h"

ComposedHost::ComposedHost(const std::string& bmpDir, int scale) : picture_(bmpDir), scale_(scale) {}

void ComposedHost::repaint() {
    picture_.repaint();
    repaintKeys();
    // A new picture of the window (every key released), as a recording of it must see.
    if (FrameObserver* o = frameObserver()) o->framePresented(false, now());
}

bool ComposedHost::writeWindowPng(const std::string& path, std::string& error) const {
    // At least five characters, so a bare `.png` is refused; the comparison minds case, so `a.PNG`
    // is refused too.
    if (path.size() < 5 || path.compare(path.size() - 4, 4, ".png") != 0) {
        error = "window picture path must end in .png: " + path;
        return false;
    }
    const Picture shown = scale_ == 1 ? picture_.canvas() : scaledPicture(picture_.canvas(), scale_);
    std::string why;
    if (writePng(path, shown.w, shown.h, shown.px.data(), why)) return true;
    error = cannotWrite(path, why);
    return false;
}

// The hooks point into this host, so it must outlive them and stay where it is. `windowScale` is
// fixed here, while `writeWindow` reads the scale at each call.
ScriptHooks ComposedHost::scriptHooks() const {
    ScriptHooks hooks;
    hooks.writeWindow = [this](const std::string& path, std::string& error) { return writeWindowPng(path, error); };
    hooks.windowPicture = &picture_;
    hooks.windowScale = scale_;
    return hooks;
}

void ComposedHost::reportPictureProblems() const {
    for (const std::string& note : picture_.problems()) reportFileProblem("%s", note.c_str());
}
