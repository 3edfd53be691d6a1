/*
 * Counts heap requests in global atomics that the sanitizer's malloc hook updates while gWatching
 * is set. The counters are shared by all watches, so two must not overlap: starting the second
 * would clear the first one's figures.
 */
#include "Support/AllocationWatch.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ALLOCATION_HOOKS 1
#endif
#endif

#if defined(VELMORA_ALLOCATION_HOOKS)
// AddressSanitizer's allocation hooks (its runtime exports them; g++ ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};
std::atomic<size_t> gTotal{0};

[[maybe_unused]] void OnMalloc(const volatile void*, size_t size)
{
    if (!gWatching)
        return;
    gTotal += size;
    // A failed exchange reloads largest, so the loop ends as soon as this or another thread has
    // stored a value at least as big as size.
    size_t largest = gLargest;
    while (size > largest && !gLargest.compare_exchange_weak(largest, size)) {
    }
}

[[maybe_unused]] void OnFree(const volatile void*) {}

bool InstallHooks()
{
#if defined(VELMORA_ALLOCATION_HOOKS)
    // The static makes the installation happen once, however many watches are made.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
#else
    return false;
#endif
}

} // namespace

AllocationWatch::AllocationWatch()
{
    InstallHooks();
    // The counters are cleared before gWatching is set, so no counted block is lost to the reset.
    gLargest = 0;
    gTotal = 0;
    gWatching = true;
}

AllocationWatch::~AllocationWatch()
{
    gWatching = false;
}

bool AllocationWatch::Available()
{
    return InstallHooks();
}

size_t AllocationWatch::Largest() const
{
    return gLargest;
}

size_t AllocationWatch::Total() const
{
    return gTotal;
}
