#pragma once

#include "launcher/core/launcher_state.h"
#include "launcher/core/ui_port.h"

namespace brenmoor::launcher {

// The automatic-update setting as every caller changes it (the dock's check
// box, the review dialogs): stores it, saves the whole settings document at
// once and mirrors it to the dock's check box. Any thread. Throws when the
// file cannot be written; the box still shows the stored value.
void _set_auto_update(LauncherState& state, UiPort& port, bool enabled);

} // namespace brenmoor::launcher
