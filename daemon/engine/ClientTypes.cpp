/*
 * Fills the engine settings' program path and runtime folder from build-time values.
 */
#include "ClientTypes.h"

#include "LumatrelBuildSettings.h"

namespace lumatrel::engine {

EngineSettings EngineSettings::defaults()
{
    return { LUMATREL_OPENVPN_PROGRAM, LUMATREL_RUNTIME_DIR };
}

} // namespace lumatrel::engine
