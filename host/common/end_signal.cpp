#include "host/common/end_signal.h"

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <iostream>

namespace {

volatile std::sig_atomic_t caught = 0;

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void noteEndSignal(int sig) {
    if (caught == 0) caught = sig;
}

}  // namespace

void catchEndSignals() {
    struct sigaction act{};
    act.sa_handler = noteEndSignal;
    sigemptyset(&act.sa_mask);
    for (int sig : kEndSignals) sigaddset(&act.sa_mask, sig);
    // No SA_RESTART: a read of the script or a wait that the signal interrupts returns, so the
    // loop around it sees the flag at once.
    act.sa_flags = 0;
    for (int sig : kEndSignals) {
        struct sigaction old{};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &act, nullptr);
    }
}

int endSignalCaught() { return caught; }

int endRun(int status) {
    const int sig = caught;
    if (sig == 0) return status;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    std::raise(sig);
    return 128 + sig;  // a signal whose default is not to end the program (none of the four)
}
