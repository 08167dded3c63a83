#pragma once

// Measures how much heap a piece of code takes while it runs.
//
// AddressSanitizer reserves terabytes of address space, so an address-space
// limit says nothing under it: there the allocator's hooks count every byte
// allocated and freed, and the peak growth is known exactly. Without the
// sanitizer the code runs in a forked child under an address-space limit of
// the child's current size plus the bound; the peak is then unknown, and what
// the code changed stays in the child (see Outcome::inProcess).

#include "tests/support/ChildProcess.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace heappeak {

struct Outcome {
    bool completed = false;   // the code ran to its end (in the child: exited normally)
    bool withinBound = false; // the heap never grew by more than the bound
    bool result = false;      // what the code returned
    int64_t peakBytes = -1;   // the highest growth, when it can be measured
    bool inProcess = false;   // the code ran in this process, so its effects are here
};

#if defined(__SANITIZE_ADDRESS__)

namespace detail {
inline std::atomic<bool> counting{false};
inline std::atomic<int64_t> current{0};
inline std::atomic<int64_t> peak{0};

inline void onMalloc(const volatile void*, size_t size)
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    const int64_t now = current.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
    int64_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

inline void onFree(const volatile void* p)
{
    if (counting.load(std::memory_order_relaxed) && p)
        current.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(p)));
}
} // namespace detail

inline Outcome run(const std::function<bool()>& body, int64_t boundBytes)
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(detail::onMalloc, detail::onFree) != 0;
    Outcome outcome;
    if (!installed)
        return outcome;
    detail::current = 0;
    detail::peak = 0;
    detail::counting = true;
    outcome.result = body();
    detail::counting = false;
    outcome.completed = true;
    outcome.inProcess = true;
    outcome.peakBytes = detail::peak;
    outcome.withinBound = outcome.peakBytes <= boundBytes;
    return outcome;
}

#else

inline int64_t addressSpaceInUse()
{
    unsigned long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    const int read = std::fscanf(statm, "%lu", &pages);
    std::fclose(statm);
    return read == 1 ? static_cast<int64_t>(pages) * ::sysconf(_SC_PAGESIZE) : -1;
}

inline Outcome run(const std::function<bool()>& body, int64_t boundBytes)
{
    const int status = childprocess::runInChild([&] {
        const int64_t inUse = addressSpaceInUse();
        if (inUse < 0)
            return 3;
        const rlimit limit{static_cast<rlim_t>(inUse + boundBytes), static_cast<rlim_t>(inUse + boundBytes)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            return 3;
        return body() ? 0 : 1;
    });
    const int code = childprocess::exitCode(status);
    Outcome outcome;
    outcome.completed = code == 0 || code == 1;
    outcome.withinBound = outcome.completed;
    outcome.result = code == 0;
    return outcome;
}

#endif

} // namespace heappeak
