/*
 * Hands work to the UI thread: post appends under the mutex from any thread, and run_pending pops
 * tasks one at a time through take, so the lock is never held while a task runs and tasks may post
 * more. _running blocks re-entry from nested event loops, and report routes task failures to the
 * optional sink.
 */
#include "launcher/core/ui_task_queue.h"

#include <utility>

namespace brenmoor::launcher {

void UiTaskQueue::post(Task task) {
    std::lock_guard lock(_mutex);
    _tasks.push_back(std::move(task));
}

bool UiTaskQueue::take(Task& task) {
    std::lock_guard lock(_mutex);
    if (_tasks.empty()) {
        return false;
    }
    task = std::move(_tasks.front());
    _tasks.pop_front();
    return true;
}

void UiTaskQueue::report(const std::exception_ptr& error) const {
    if (!_error_sink) {
        return;
    }
    try {
        _error_sink(error);
    } catch (...) {
        // The sink is the last resort; a failure there must not stop the pump.
    }
}

std::size_t UiTaskQueue::run_pending() {
    if (_running) {
        return 0;
    }
    _running = true;
    // Clears _running on every exit path, so a later timer tick can drain the queue again.
    struct ResetOnExit {
        bool& flag;
        ~ResetOnExit() { flag = false; }
    } reset{_running};
    std::size_t count = 0;
    Task task;
    while (take(task)) {
        ++count;
        try {
            task();
        } catch (...) {
            report(std::current_exception());
        }
        task = nullptr; // release captured state before the next task runs
    }
    return count;
}

void UiTaskQueue::set_error_sink(ErrorSink sink) {
    _error_sink = std::move(sink);
}

std::size_t UiTaskQueue::size() const {
    std::lock_guard lock(_mutex);
    return _tasks.size();
}

} // namespace brenmoor::launcher
