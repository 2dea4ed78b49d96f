// What one event costs on every screen, against a plain copy of the LCD frame measured in the same
// run. Prints a table of screen, nanoseconds per event and the ratio to the frame copy, and fails
// when a screen is over its budget:
//   every refresh tick (its generator and redraw) <= 3 frame copies, every key (on menus, pages,
//   pop-ups and charts alike) <= 2.5.
// Every event writes every pixel of the screen, as the instrument does; a band whose inputs did not
// change since the last events (the tab header, the softkey bar, a pop-up) is copied in from its
// prepared picture.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/device_state.h"
#include "core/dispatch.h"
#include "core/power.h"
#include "core/screen_table.h"
#include "host/common/script.h"
#include "host/common/sim_host.h"
#include "lcd/framebuffer.h"
#include "screen_cases.h"
#include "sim/refresh.h"
#include "storage/settings.h"

namespace fs = std::filesystem;

namespace {

const char* const kFrameCopy = "LcdFrame memcpy";

// The copy's destination lives as long as the program, so that every run copies between the
// same two warm buffers, as presenting does.
uint32_t copyTarget[kLcdPixels];

void FrameCopy(benchmark::State& state) {
    // The frame as presenting finds it: drawn. Memory never written reads as the kernel's one
    // zero page, and a copy from it would time little more than the stores.
    for (int i = 0; i < kLcdPixels; ++i) dev.LcdFrame[i] = uint32_t(i) * 2654435761u & 0xFFFFFFu;
    for (auto _ : state) {
        std::memcpy(copyTarget, dev.LcdFrame, kLcdBytes);
        benchmark::DoNotOptimize(copyTarget);
        benchmark::ClobberMemory();
    }
}

// A fresh instrument driven by the case's keys from program start, over a scratch data folder.
bool reach(const ScreenCase& c, SimHost& host) {
    resetInstrument();
    std::istringstream script(c.script);
    std::ostringstream err;
    if (runScript(script, host, err) != 0) return false;
    return currentScreenId() != kNoScreen;
}

void ScreenEvent(benchmark::State& state, const ScreenCase* c) {
    SimHost host;
    if (!reach(*c, host)) {
        state.SkipWithError("the script does not reach the screen");
        return;
    }
    const ScreenId screen = currentScreenId();
    const bool tick = c->event == KeyRefresh;
    bool generated = true;
    for (auto _ : state) {
        if (tick) generated &= c->kind == ScreenKind::ReturnTick ? runSpectrumGenerator() : runMeasurementGenerator();
        dispatchKey(c->event);
        benchmark::ClobberMemory();
    }
    if (!generated) state.SkipWithError("no generator runs on this screen");
    if (currentScreenId() != screen) state.SkipWithError("the event left the screen");
}

// The budget of a case's event, in frame copies: a tick 3, a key 2.5.
double budget(const ScreenCase& c) { return c.event == KeyRefresh ? 3.0 : 2.5; }

// Keeps the fastest of each benchmark's repetitions (or its only run) in nanoseconds.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    std::map<std::string, bool> failed;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string name = r.run_name.function_name;
            if (r.error_occurred) failed[name] = true;
            const bool fastest = r.run_type == Run::RT_Aggregate && r.aggregate_name == "min";
            if (fastest || (r.run_type == Run::RT_Iteration && !ns.count(name)))
                ns[name] = r.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                           benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
    }
};

// With `judgeBudgets` false (a run of fixed iterations, which measures nothing) only a case that
// failed to reach its screen or left it fails the run.
int printTable(const TableReporter& rep, bool judgeBudgets) {
    auto copy = rep.ns.find(kFrameCopy);
    if (copy == rep.ns.end() || copy->second <= 0) {
        std::printf("\nno frame copy in this run: run every benchmark for the table\n");
        return 0;
    }
    const double unit = copy->second;
    std::printf("\n%-36s %-8s %10s %7s %7s\n", "screen", "event", "ns/event", "ratio", "budget");
    std::printf("%-36s %-8s %10.0f %7.2f\n", kFrameCopy, "", unit, 1.0);
    int over = 0;
    for (const ScreenCase& c : kScreenCases) {
        auto it = rep.ns.find(c.name);
        if (it == rep.ns.end()) continue;
        const double ratio = it->second / unit, limit = budget(c);
        const bool bad = (judgeBudgets && ratio > limit) || rep.failed.count(c.name);
        over += bad;
        std::printf("%-36s %-8s %10.0f %7.2f %7.1f%s\n", c.name, c.event == KeyRefresh ? "tick" : "key", it->second,
                    ratio, limit,
                    rep.failed.count(c.name) ? "  FAILED"
                    : bad                    ? "  OVER"
                                             : "");
    }
    if (!judgeBudgets)
        std::printf(over ? "\n%d screen(s) failed\n" : "\nevery screen reached (fixed iterations: no budgets)\n", over);
    else
        std::printf(over ? "\n%d screen(s) over budget\n" : "\nevery screen within its budget\n", over);
    return over ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The scripts power on, which reads the settings and plans: work on a scratch copy of them.
    const fs::path dir = fs::temp_directory_path() / ("tavrix-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy(fs::path(DATA_DIR) / "serv", dir / "serv", fs::copy_options::recursive);
    setDataDir(dir.c_str());

    // Each benchmark runs twelve short times and keeps its fastest run: on a shared machine the
    // minimum is the figure least disturbed by other work, for the frame copy and the screens alike.
    // TAVRIX_BENCH_ITERATIONS=N instead runs every benchmark once for exactly N events, for
    // counting instructions under callgrind rather than timing.
    const char* fixed = std::getenv("TAVRIX_BENCH_ITERATIONS");
    const long iterations = fixed ? std::strtol(fixed, nullptr, 10) : 0;
    auto add = [&](benchmark::internal::Benchmark* b) {
        if (iterations > 0) {
            b->Iterations(iterations);
            return;
        }
        b->Repetitions(12)->MinTime(0.1)->ReportAggregatesOnly(true)->ComputeStatistics(
            "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    };
    add(benchmark::RegisterBenchmark(kFrameCopy, FrameCopy));
    for (const ScreenCase& c : kScreenCases) add(benchmark::RegisterBenchmark(c.name, ScreenEvent, &c));
    // Repetitions run in a random order across all benchmarks, so that a slow spell of the machine
    // (seconds long on a shared one) takes a few repetitions of many benchmarks, not all of one.
    // Flags given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    setDataDir(".");
    fs::remove_all(dir);
    return printTable(reporter, iterations <= 0);
}
