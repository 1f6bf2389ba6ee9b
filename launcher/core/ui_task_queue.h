#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

// The one way from any thread to the UI thread: a first-in-first-out queue
// of callables that the UI thread drains every 40 ms. Free of any toolkit; the
// window owns the timer that calls run_pending().
namespace brenmoor::launcher {

class UiTaskQueue {
public:
    using Task = std::function<void()>;
    using ErrorSink = std::function<void(const std::exception_ptr&)>;

    // Appends the task and returns at once. Any thread; unbounded.
    void post(Task task);

    // UI thread. Runs queued tasks, oldest first, until the queue is empty,
    // including tasks posted by the tasks themselves. A task that throws is
    // dropped, its error handed to the error sink, and the pass goes on.
    // A call made while a pass is already running (a task holding a modal
    // dialog's nested event loop) runs nothing and returns 0, so later tasks
    // wait until that task has finished and then run in posting order.
    std::size_t run_pending();

    // Where the errors of failed tasks go; by default they are dropped.
    void set_error_sink(ErrorSink sink);

    // The number of tasks waiting. Any thread.
    std::size_t size() const;

private:
    bool take(Task& task);
    void report(const std::exception_ptr& error) const;

    mutable std::mutex _mutex;
    std::deque<Task> _tasks;
    ErrorSink _error_sink;
    bool _running = false; // UI thread only
};

} // namespace brenmoor::launcher
