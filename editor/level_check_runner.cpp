/*
 * Hands levels to a single worker thread through a one-place slot: Start fills it, Work empties
 * it, solves and posts the result to the context's thread. The mutex guards the slot, the tickets
 * and the running and stop flags, while cancel_ is atomic because the solver gets a pointer to it
 * and runs without the lock.
 */
#include "editor/level_check_runner.h"

#include <QMetaObject>
#include <utility>

LevelCheckRunner::LevelCheckRunner(QObject* context, Done done, SolveFunction solve)
    : context_(context), done_(std::move(done)), solve_(std::move(solve)) {
    worker_ = std::thread([this] { Work(); });
}

LevelCheckRunner::~LevelCheckRunner() {
    // Destroy the runner on the context's thread: there, this store cannot fall between a report's
    // check of the flag and its call of done.
    alive_->store(false);
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        waiting_.reset();
        cancel_ = true;
    }
    wake_.notify_all();
    // The worker uses the members until it returns, so it must be joined before they are
    // destroyed.
    worker_.join();
}

solver::Solution LevelCheckRunner::DefaultSolve(const levelfile::Level& level,
                                                const solver::SolveOptions& options) {
    return solver::Solve(level, options);
}

uint64_t LevelCheckRunner::Start(const levelfile::Level& level) {
    uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        // A level still waiting is replaced, and its ticket never gets a report. Tickets count
        // from 1.
        waiting_ = level;
        ticket = waitingTicket_ = ++lastTicket_;
        cancel_ = true;  // the search under way is of an older level
    }
    wake_.notify_all();
    return ticket;
}

// A waiting level is dropped without a report. Busy stays true until the solver has returned.
void LevelCheckRunner::Cancel() {
    std::lock_guard lock(mutex_);
    waiting_.reset();
    cancel_ = true;
}

bool LevelCheckRunner::Busy() const {
    std::lock_guard lock(mutex_);
    return running_ || waiting_.has_value();
}

void LevelCheckRunner::Work() {
    for (;;) {
        levelfile::Level level;
        uint64_t ticket = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || waiting_.has_value(); });
            if (stop_) return;
            level = std::move(*waiting_);
            // A moved-from optional still holds a value, so without the reset the next wait would
            // end at once.
            waiting_.reset();
            ticket = waitingTicket_;
            running_ = true;
            cancel_ = false;  // under the lock: a Start after this point cancels this search
        }
        solver::SolveOptions options;
        options.cancel = &cancel_;
        // Solved outside the lock, so Start, Cancel and Busy never wait for a search.
        solver::Solution solution = solve_(level, options);
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            if (stop_) return;
        }
        // Reported on the context's thread; dropped there if the runner is gone by then.
        {
            // Cancelled searches are posted too; the ticket tells the receiver which Start a
            // result answers.
            QMetaObject::invokeMethod(
                context_,
                [alive = alive_, done = done_, solution = std::move(solution), ticket] {
                    if (alive->load()) done(solution, ticket);
                },
                Qt::QueuedConnection);
        }
    }
}
