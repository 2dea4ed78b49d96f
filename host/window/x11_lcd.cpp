#include "host/window/x11_lcd.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(TAVRIX_X11_LCD)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#if defined(SDL_VIDEO_DRIVER_X11) && defined(TAVRIX_X11_LCD)
struct X11Lcd::Impl {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool attached = false;
    // The sequence number of the last put, while the server may not have read the image yet.
    unsigned long putSerial = 0;
    bool putPending = false;

    ~Impl() {
        if (attached) {
            XShmDetach(display, &shm);
            XSync(display, False);  // the server lets go of the memory before it goes
        }
        if (image) {
            image->data = nullptr;  // the shared memory is not Xlib's to free
            XDestroyImage(image);
        }
        if (shm.shmaddr && shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.shmaddr);
        if (gc) XFreeGC(display, gc);
    }
};

namespace {
bool attachFailed = false;
int noteAttachError(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}
}  // namespace

std::unique_ptr<X11Lcd> X11Lcd::open(SDL_Window* window, int w, int h) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (w <= 0 || h <= 0 || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->display = info.info.x11.display;
    impl->window = info.info.x11.window;
    Display* d = impl->display;
    XWindowAttributes a;
    if (!XShmQueryExtension(d) || !XGetWindowAttributes(d, impl->window, &a) || !a.visual ||
        a.visual->red_mask != 0xFF0000 || a.visual->green_mask != 0xFF00 || a.visual->blue_mask != 0xFF ||
        (a.depth != 24 && a.depth != 32))
        return nullptr;
    impl->image = XShmCreateImage(d, a.visual, unsigned(a.depth), ZPixmap, nullptr, &impl->shm, unsigned(w), unsigned(h));
    if (!impl->image || impl->image->bits_per_pixel != 32 || impl->image->byte_order != LSBFirst ||
        impl->image->bytes_per_line % 4 != 0)
        return nullptr;
    impl->shm.shmid = shmget(IPC_PRIVATE, size_t(impl->image->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
    if (impl->shm.shmid < 0) return nullptr;
    impl->shm.shmaddr = static_cast<char*>(shmat(impl->shm.shmid, nullptr, 0));
    if (impl->shm.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(impl->shm.shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    impl->image->data = impl->shm.shmaddr;
    impl->shm.readOnly = True;
    // A server on another machine refuses the segment with an error, which would otherwise end
    // the program: it is caught here, and SDL's surface goes on alone.
    XSync(d, False);
    attachFailed = false;
    int (*before)(Display*, XErrorEvent*) = XSetErrorHandler(noteAttachError);
    const bool sent = XShmAttach(d, &impl->shm);
    XSync(d, False);
    XSetErrorHandler(before);
    shmctl(impl->shm.shmid, IPC_RMID, nullptr);  // gone once both sides let go of it
    if (!sent || attachFailed) return nullptr;
    impl->attached = true;
    impl->gc = XCreateGC(d, impl->window, 0, nullptr);
    if (!impl->gc) return nullptr;
    const uint32_t orMask = a.depth == 32 ? 0xFF000000u : 0;
    const size_t pitch = size_t(impl->image->bytes_per_line) / 4;
    return std::unique_ptr<X11Lcd>(new X11Lcd(std::move(impl), w, h, pitch, orMask));
}

void X11Lcd::waitForServer() {
    if (!impl_->putPending) return;
    // The put asked for a completion event. Once anything after the put has come back (that
    // event, read with the window's other events after every present), the image is free again.
    // Sequence numbers are compared by their difference, as they wrap.
    if (long(XLastKnownRequestProcessed(impl_->display) - impl_->putSerial) < 0) XSync(impl_->display, False);
    impl_->putPending = false;
}

uint32_t* X11Lcd::row(int y) {
    waitForServer();
    return reinterpret_cast<uint32_t*>(impl_->image->data) + size_t(y) * pitch_;
}

void X11Lcd::put(int x, int y, int y0, int h) {
    impl_->putSerial = NextRequest(impl_->display);
    XShmPutImage(impl_->display, impl_->window, impl_->gc, impl_->image, 0, y0, x, y + y0, unsigned(w_), unsigned(h),
                 True);
    impl_->putPending = true;
    XFlush(impl_->display);
}
#else
struct X11Lcd::Impl {};
std::unique_ptr<X11Lcd> X11Lcd::open(SDL_Window*, int, int) { return nullptr; }
void X11Lcd::waitForServer() {}
uint32_t* X11Lcd::row(int) { return nullptr; }
void X11Lcd::put(int, int, int, int) {}
#endif

X11Lcd::X11Lcd(std::unique_ptr<Impl> impl, int w, int h, size_t pitch, uint32_t orMask)
    : impl_(std::move(impl)), w_(w), h_(h), pitch_(pitch), orMask_(orMask) {}

X11Lcd::~X11Lcd() = default;
