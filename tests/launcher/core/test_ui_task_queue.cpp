/*
 * Tests for UiTaskQueue, which takes tasks from any thread through post and runs them on the
 * calling thread with run_pending, returning how many it ran. The tests check four things: tasks
 * posted by a running task join the same pass, and a task that throws goes to the error sink
 * without stopping the pass. A run_pending call made while a task is running runs nothing.
 * Concurrent writers lose no task and keep their own order.
 */
#include "launcher/core/ui_task_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace brenmoor::launcher {
namespace {

// Task "a" posts "c" while the pass is running. The count of 3 and the order a, b, c show that the
// pass also runs tasks posted during it, after those already waiting.
TEST(UiTaskQueue, RunsTasksOldestFirstIncludingOnesPostedByTasks) {
    UiTaskQueue queue;
    std::vector<std::string> order;
    queue.post([&] {
        order.push_back("a");
        queue.post([&] { order.push_back("c"); });
    });
    queue.post([&] { order.push_back("b"); });

    EXPECT_EQ(queue.run_pending(), 3U);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(queue.size(), 0U);
}

TEST(UiTaskQueue, FailingTaskIsDroppedAndReportedAndLaterTasksRun) {
    UiTaskQueue queue;
    std::vector<std::string> order;
    std::vector<std::string> errors;
    // The sink gets an exception_ptr, so it rethrows it to tell std::exception texts from any
    // other thrown value, such as the int below.
    queue.set_error_sink([&](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        } catch (...) {
            errors.push_back("not an exception");
        }
    });
    queue.post([] { throw std::runtime_error("widget gone"); });
    queue.post([] { throw 42; });
    queue.post([&] { order.push_back("after"); });

    // Both failing tasks count toward the 3 tasks run, and neither keeps "after" from running in
    // the same pass.
    EXPECT_EQ(queue.run_pending(), 3U);
    EXPECT_EQ(order, std::vector<std::string>{"after"});
    EXPECT_EQ(errors, (std::vector<std::string>{"widget gone", "not an exception"}));

    // The queue keeps working for the next pass.
    queue.post([&] { order.push_back("next pass"); });
    queue.run_pending();
    EXPECT_EQ(order.back(), "next pass");
}

// A task that holds a modal dialog runs the toolkit's nested event loop,
// which may call the pump again. That inner pass must run nothing: tasks
// posted meanwhile wait and then run in posting order after the dialog task.
TEST(UiTaskQueue, NestedPassWhileATaskRunsLeavesLaterTasksWaiting) {
    UiTaskQueue queue;
    std::vector<std::string> order;
    queue.post([&] {
        order.push_back("dialog opened");
        queue.post([&] { order.push_back("posted while open"); });
        // The inner pass returns 0, so neither "posted while open" nor the task queued before the
        // dialog may run until the outer task returns.
        EXPECT_EQ(queue.run_pending(), 0U); // the nested loop's pump
        order.push_back("dialog closed");
    });
    queue.post([&] { order.push_back("posted before open, runs after"); });

    queue.run_pending();
    EXPECT_EQ(order, (std::vector<std::string>{"dialog opened", "dialog closed",
                                               "posted before open, runs after",
                                               "posted while open"}));
}

// Four writers post 500 tasks each while this thread drains the queue. Each task appends its own
// index to its writer's list, so a list reading 0..499 proves nothing was lost or reordered per
// writer.
TEST(UiTaskQueue, ManyWritersLoseNothingAndKeepEachWritersOrder) {
    UiTaskQueue queue;
    constexpr int WRITERS = 4;
    constexpr int PER_WRITER = 500;
    std::vector<std::vector<int>> seen(WRITERS);
    std::vector<std::thread> writers;
    for (int w = 0; w < WRITERS; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < PER_WRITER; ++i) {
                queue.post([&seen, w, i] { seen[static_cast<std::size_t>(w)].push_back(i); });
            }
        });
    }
    std::size_t ran = 0;
    // The loop stops only once the counts returned by run_pending add up to 2000, which is every
    // task from every writer.
    while (ran < WRITERS * PER_WRITER) {
        ran += queue.run_pending();
        std::this_thread::yield();
    }
    // The writers can be joined only after draining, because a count of 2000 means each post has
    // already happened.
    for (auto& writer : writers) {
        writer.join();
    }
    for (const auto& values : seen) {
        ASSERT_EQ(values.size(), static_cast<std::size_t>(PER_WRITER));
        for (int i = 0; i < PER_WRITER; ++i) {
            EXPECT_EQ(values[static_cast<std::size_t>(i)], i);
        }
    }
}

} // namespace
} // namespace brenmoor::launcher
