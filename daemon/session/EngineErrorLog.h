// Where the plain C++ session engine reports failures it swallows: the service log, category "ERR".
#pragma once

#include <string>

void logEngineError(std::string const& message);
