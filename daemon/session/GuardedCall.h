// Runs a function of the session engine so that no exception leaves it: one escaping a session
// thread would end the whole service, one escaping a queued callback would end the worker and lose
// every later call. What is caught goes to the service log as "<what> failed: <reason>".
#pragma once

#include "EngineErrorLog.h"

#include <exception>
#include <string>

template<typename Function> void callGuarded(char const* what, Function const& function)
{
    try {
        function();
    } catch (std::exception const& error) {
        logEngineError(std::string(what) + " failed: " + error.what());
    } catch (...) {
        logEngineError(std::string(what) + " failed with an unknown exception");
    }
}
