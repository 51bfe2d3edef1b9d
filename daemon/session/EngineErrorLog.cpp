#include "EngineErrorLog.h"

#include <memory>
#include <mutex>

namespace {

std::mutex sinkMutex;
// Shared, so that a message is written outside the lock and a sink replaced meanwhile stays alive
// until the message is through.
std::shared_ptr<EngineErrorSink const> currentSink;

} // namespace

void setEngineErrorSink(EngineErrorSink sink)
{
    auto replacement = sink ? std::make_shared<EngineErrorSink const>(std::move(sink)) : nullptr;
    std::lock_guard<std::mutex> lock(sinkMutex);
    currentSink = std::move(replacement);
}

void logEngineError(std::string const& message)
{
    std::shared_ptr<EngineErrorSink const> sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex);
        sink = currentSink;
    }
    if (sink) {
        (*sink)(message);
    }
}
