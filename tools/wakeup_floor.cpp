// The CPU time of one write that wakes a sleeping process, as a present of the LCD wakes the X
// server: 200 writes of 40 bytes (an image request's size) into a local socket, 20 ms apart, each
// read by a child asleep on the other end. tools/window-cpu.sh prints the median beside the
// window's present, the part of every present no program can avoid on the machine at hand (on a
// virtual machine, mostly waking the other process's processor).
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
long long threadCpuNs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}
}  // namespace

int main() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        std::perror("wakeup-floor: socketpair");
        return 2;
    }
    const pid_t reader = fork();
    if (reader < 0) {
        std::perror("wakeup-floor: fork");
        return 2;
    }
    if (reader == 0) {
        close(ends[0]);
        char buf[64];
        while (read(ends[1], buf, sizeof buf) > 0) {
        }
        _exit(0);
    }
    close(ends[1]);
    std::vector<long long> ns;
    const char request[40] = {};
    for (int i = 0; i < 200; ++i) {
        const timespec gap{0, 20000000};
        nanosleep(&gap, nullptr);
        const long long t0 = threadCpuNs();
        if (write(ends[0], request, sizeof request) != ssize_t(sizeof request)) break;
        ns.push_back(threadCpuNs() - t0);
    }
    close(ends[0]);
    waitpid(reader, nullptr, 0);
    if (ns.empty()) return 2;
    std::sort(ns.begin(), ns.end());
    std::printf("%.1f %.1f\n", double(ns[ns.size() / 2]) / 1000, double(ns[ns.size() * 9 / 10]) / 1000);
    return 0;
}
