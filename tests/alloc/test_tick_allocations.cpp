// The refresh ticks allocate nothing: every global operator new of this program is counted, and a
// thousand refreshes of every measurement screen, delivered by the headless host on its virtual
// clock and presented into the window picture, leave the count where it was.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/screen_table.h"
#include "core/power.h"
#include "host/common/composed_host.h"
#include "host_fixture.h"
#include "screen_cases.h"

namespace {
long allocations = 0;
}  // namespace

// The replaced allocation functions; the matching deletes release what malloc gave.
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class TickAllocations : public HostTest, public ::testing::WithParamInterface<const ScreenCase*> {};

TEST_P(TickAllocations, AThousandRefreshesAllocateNothing) {
    const ScreenCase& c = *GetParam();
    ComposedHost host(std::string(dataDir()) + "/bmp/", 1);
    ASSERT_EQ(run(host, c.script), 0);
    const ScreenId screen = currentScreenId();
    ASSERT_NE(screen, kNoScreen);
    const int64_t period = c.kind == ScreenKind::ReturnTick ? kSpectrumTickMs : dev.slowRefresh ? kSlowTickMs : kFastTickMs;
    host.advanceTo(host.now() + period);  // the first tick after the script: anything made once is made
    const uint64_t presents = host.presentCount();
    const long before = allocations;
    host.advanceTo(host.now() + 1000 * period);
    const long made = allocations - before;
    EXPECT_EQ(made, 0);
    EXPECT_GE(host.presentCount() - presents, 1000u);
    EXPECT_EQ(currentScreenId(), screen);
}

std::vector<const ScreenCase*> tickCases() {
    std::vector<const ScreenCase*> v;
    for (const ScreenCase& c : kScreenCases)
        if (c.event == KeyRefresh) v.push_back(&c);
    return v;
}

std::string caseName(const ::testing::TestParamInfo<const ScreenCase*>& info) {
    std::string n;
    for (const char* p = info.param->name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(MeasurementScreens, TickAllocations, ::testing::ValuesIn(tickCases()), caseName);

// The counter itself counts: a string too long for its inline buffer is one allocation.
TEST(AllocationCounter, CountsOperatorNew) {
    const long before = allocations;
    std::string s(100, 'x');
    EXPECT_EQ(allocations - before, 1);
}

}  // namespace
