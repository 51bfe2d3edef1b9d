#include "CancellableThread.h"

#include "EngineErrorLog.h"
#include "SessionThreads.h"

#include <chrono>
#include <exception>

CancellableThread::CancellableThread(std::function<void()> function, std::int64_t initialDelay, std::int64_t period)
    : m_wrapper(std::make_shared<Wrapper>())
{
    if (!function) {
        throw std::bad_function_call(); // here, on the caller's thread, rather than inside the new one
    }
    m_wrapper->initialDelay = initialDelay;
    m_wrapper->period = period;
    m_thread = std::thread(&CancellableThread::run, m_wrapper, std::move(function));
}

CancellableThread::~CancellableThread()
{
    {
        std::lock_guard<std::mutex> lock(m_wrapper->mutex);
        m_wrapper->cancelled = true;
    }
    m_wrapper->condition.notify_all();
    if (!m_thread.joinable()) {
        return;
    }
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
    } else {
        m_thread.join();
    }
}

bool CancellableThread::Wrapper::wait(std::int64_t microseconds)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    std::unique_lock<std::mutex> lock(mutex);
    condition.wait_until(lock, deadline, [this] { return cancelled; });
    return !cancelled;
}

void CancellableThread::run(std::shared_ptr<Wrapper> sharedWrapper, std::function<void()> threadFunction)
{
    // Counted until everything the thread holds is gone: a thread left to end on its own may
    // hold the last reference to a session.
    SessionThreads::Member const member;
    std::shared_ptr<Wrapper> const wrapper = std::move(sharedWrapper);
    std::function<void()> function = std::move(threadFunction);
    // An exception must not leave the thread: it would end the whole service.
    auto call = [&function] {
        try {
            function();
        } catch (std::exception const& error) {
            logEngineError(std::string("Session thread failed: ") + error.what());
        } catch (...) {
            logEngineError("Session thread failed with an unknown exception");
        }
    };
    if (wrapper->initialDelay != 0 && !wrapper->wait(wrapper->initialDelay)) {
        return;
    }
    if (wrapper->period == 0) {
        call();
        return;
    }
    do {
        call();
    } while (wrapper->wait(wrapper->period));
}
