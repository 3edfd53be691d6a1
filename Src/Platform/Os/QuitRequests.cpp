/*
 * Counts termination and interrupt signals in an atomic, from which the program takes them one at
 * a time by polling.
 */
#include "Platform/Os/Os.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> gQuitRequests{0};

extern "C" void OnQuitRequest(int)
{
    gQuitRequests.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

void OsCatchQuitRequests()
{
    struct sigaction action{};
    action.sa_handler = OnQuitRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool OsTakeQuitRequest()
{
    int pending = gQuitRequests.load(std::memory_order_relaxed);
    while (pending > 0) {
        // A failed exchange reloads pending, so a signal arriving meanwhile is kept and the count
        // stays at zero or above.
        if (gQuitRequests.compare_exchange_weak(pending, pending - 1, std::memory_order_relaxed))
            return true;
    }
    return false;
}
