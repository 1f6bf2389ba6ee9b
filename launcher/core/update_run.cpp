#include "launcher/core/update_run.h"

#include <stdexcept>

// Placeholder while the update run is being written in its own branch; it
// is replaced whole when that branch lands.
namespace brenmoor::launcher {

void _run_updates(const WorkerContext&) {
    throw std::logic_error("the update run is not built yet");
}

} // namespace brenmoor::launcher
