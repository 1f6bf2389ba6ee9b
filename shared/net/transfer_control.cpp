// TransferControl: the pause, cancel and speed limit that the player's
// buttons set and the downloading thread obeys.
#include "shared/net/net.h"

namespace brenmoor::net {

// No notify is needed: waiters only wait while paused, and pausing makes their condition false.
void TransferControl::pause() {
    std::lock_guard lock(_mutex);
    _paused = true;
}

void TransferControl::resume() {
    {
        std::lock_guard lock(_mutex);
        _paused = false;
    }
    _changed.notify_all();
}

void TransferControl::cancel() {
    {
        std::lock_guard lock(_mutex);
        _cancelled = true;
    }
    _changed.notify_all();
}

// Clears both flags and wakes any waiters, which then return true.
void TransferControl::reset() {
    {
        std::lock_guard lock(_mutex);
        _paused = false;
        _cancelled = false;
    }
    _changed.notify_all();
}

bool TransferControl::paused() const {
    std::lock_guard lock(_mutex);
    return _paused;
}

bool TransferControl::cancelled() const {
    std::lock_guard lock(_mutex);
    return _cancelled;
}

void TransferControl::set_speed_limit(std::uint64_t bytes_per_second) {
    _limit = bytes_per_second;
}

std::uint64_t TransferControl::speed_limit() const {
    return _limit;
}

// Returns at once when not paused. Otherwise it blocks until it is resumed (true) or cancelled
// (false). _waiting counts the threads blocked here.
bool TransferControl::wait_while_paused() const {
    std::unique_lock lock(_mutex);
    ++_waiting;
    _changed.wait(lock, [this] { return !_paused || _cancelled; });
    --_waiting;
    return !_cancelled;
}

// Reports 0 as soon as the control is unpaused, even before the woken waiters have decremented the
// count.
int TransferControl::waiting() const {
    std::lock_guard lock(_mutex);
    return _paused ? _waiting : 0;
}

} // namespace brenmoor::net
