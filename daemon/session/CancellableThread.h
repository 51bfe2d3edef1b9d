// A thread that runs a function once or periodically, after an initial delay, and that can be
// cancelled at any time: its waits end at once, and its destructor waits for a call in progress.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CancellableThread
{
public:
    // Delays in microseconds; a period of 0 runs the function once.
    CancellableThread(std::function<void()> function, std::int64_t initialDelay, std::int64_t period);
    // Cancels and joins; on the thread itself (a session ending from its own callback) it only
    // cancels, and the thread ends on its own once the function returns.
    ~CancellableThread();

    CancellableThread(CancellableThread const&) = delete;
    CancellableThread& operator=(CancellableThread const&) = delete;

    struct Wrapper
    {
        std::int64_t initialDelay = 0;
        std::int64_t period = 0;
        std::mutex mutex;
        std::condition_variable condition;
        bool cancelled = false;

        // False when cancelled before the time was up.
        bool wait(std::int64_t microseconds);
    };

    // Shares the wrapper with the owner, so a thread left to finish on its own still has it.
    static void run(std::shared_ptr<Wrapper> wrapper, std::function<void()> function);

private:
    std::shared_ptr<Wrapper> m_wrapper;
    std::thread m_thread;
};
