// Runs a command several times, one process after the other, its standard input and output on
// /dev/null, and prints the CPU time (user + system) the least and the median run took, us:
// what starting and running the program costs, without the shell's own start in it.
// Usage: child_cpu RUNS COMMAND [ARGUMENTS...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const int runs = argc > 2 ? std::atoi(argv[1]) : 0;
    if (runs < 1) {
        std::fprintf(stderr, "usage: child_cpu RUNS COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    std::vector<long> us;
    for (int i = 0; i < runs; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            execvp(argv[2], argv + 2);
            _exit(127);
        }
        int status = 0;
        rusage r{};
        if (pid < 0 || wait4(pid, &status, 0, &r) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "child_cpu: %s did not run to a status of 0\n", argv[2]);
            return 1;
        }
        us.push_back((r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000L + r.ru_utime.tv_usec + r.ru_stime.tv_usec);
    }
    std::sort(us.begin(), us.end());
    std::printf("%ld %ld\n", us.front(), us[us.size() / 2]);
    return 0;
}
