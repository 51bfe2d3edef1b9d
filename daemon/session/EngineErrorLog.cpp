#include "EngineErrorLog.h"

#include "LoggerManager.h"

void logEngineError(std::string const& message)
{
    if (auto* logger = LoggerManager::instance()) {
        logger->logOpenVPNError(QString::fromStdString(message));
    }
}
