// Where the session engine reports the failures it swallows. The engine is plain C++ with no log of
// its own: the service installs a sink that writes its log (category "ERR"); until one is installed,
// or after it is removed, the messages are dropped.
#pragma once

#include <functional>
#include <string>

using EngineErrorSink = std::function<void(std::string const& message)>;

// Process-wide; an empty sink removes the current one. Any thread; a call in progress still
// reaches the sink it started with.
void setEngineErrorSink(EngineErrorSink sink);

// Any thread, any time.
void logEngineError(std::string const& message);
