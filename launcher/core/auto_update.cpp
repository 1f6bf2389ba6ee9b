/*
 * Stores the automatic-update setting through the state, then shows the requested value on the
 * port, also before rethrowing a failure.
 */
#include "launcher/core/auto_update.h"

namespace brenmoor::launcher {

void _set_auto_update(LauncherState& state, UiPort& port, bool enabled) {
    try {
        state._set_auto_update(enabled);
    } catch (...) {
        port.show_auto_update(enabled);
        throw;
    }
    port.show_auto_update(enabled);
}

} // namespace brenmoor::launcher
