#pragma once
// Runs the solver on a worker thread, one search at a time, so that the editor's window
// never waits for it. A new level cancels the search under way and is searched next; only
// the newest level's result is ever reported, on the thread of the context object.
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "levelfile/level.h"
#include "solver/solver.h"

class LevelCheckRunner {
  public:
    using Done = std::function<void(const solver::Solution& solution, uint64_t ticket)>;
    using SolveFunction =
        std::function<solver::Solution(const levelfile::Level&, const solver::SolveOptions&)>;

    // `done` runs on `context`'s thread, and never once the runner is gone; `context` must
    // outlive the runner (the window that owns it is its context).
    // `solve` is the solver (tests give a stand-in).
    LevelCheckRunner(QObject* context, Done done, SolveFunction solve = DefaultSolve);
    // Cancels the search under way and waits for the worker, which stops within
    // milliseconds.
    ~LevelCheckRunner();
    LevelCheckRunner(const LevelCheckRunner&) = delete;
    LevelCheckRunner& operator=(const LevelCheckRunner&) = delete;

    // Searches this level next, cancelling the search under way; returns the ticket its
    // result will carry.
    uint64_t Start(const levelfile::Level& level);
    // Cancels the search under way and any waiting one; a cancelled search reports a
    // solution with `cancelled` set.
    void Cancel();
    // A search is under way or waiting.
    bool Busy() const;

    static solver::Solution DefaultSolve(const levelfile::Level& level,
                                         const solver::SolveOptions& options);

  private:
    void Work();

    QObject* context_;
    Done done_;
    SolveFunction solve_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<levelfile::Level> waiting_;
    uint64_t waitingTicket_ = 0;
    uint64_t lastTicket_ = 0;
    bool running_ = false;
    bool stop_ = false;
    std::atomic<bool> cancel_{false};
    // Shared with the reports on their way to the context's thread: cleared when the runner
    // goes, so that a report arriving after that is dropped.
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    std::thread worker_;  // last: starts after everything it uses exists
};
