/*
 * Keeps one process-wide count of live Member objects under a mutex, and lets a caller block until
 * the count reaches zero or a time bound passes.
 */
#include "SessionThreads.h"

#include <condition_variable>
#include <mutex>

namespace {

// Never destroyed: a thread may end while the process runs its exit-time destructors.
struct Registry
{
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

Registry& registry()
{
    // The local static makes the first creation thread-safe, even when several threads create
    // Members at the same moment.
    static Registry* const instance = new Registry();
    return *instance;
}

} // namespace

SessionThreads::Member::Member()
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    ++registry().running;
}

SessionThreads::Member::~Member()
{
    Registry& threads = registry();
    std::lock_guard<std::mutex> lock(threads.mutex);
    // Only the drop to zero wakes the waiters.
    if (--threads.running == 0) {
        threads.ended.notify_all();
    }
}

int SessionThreads::running()
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    return registry().running;
}

bool SessionThreads::waitUntilNoneRun(std::chrono::milliseconds bound)
{
    Registry& threads = registry();
    std::unique_lock<std::mutex> lock(threads.mutex);
    // The predicate is checked first and after each wake. The result is true once the count is
    // zero, and false on timeout with threads still counted.
    return threads.ended.wait_for(lock, bound, [&threads] { return threads.running == 0; });
}
