/*
 * Keeps a global, mutex-guarded list of job threads. Each thread sets its shared done flag as the
 * last step after its work returns. The next StartBackgroundJob joins and drops the flagged
 * threads. StopBackgroundJobs takes the whole list, stops transfers, joins every thread and then
 * allows transfers again.
 */
#include "shell/BackgroundJobs.h"

#include <QCoreApplication>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "net/WebGet.h"

namespace qzd::gui {

namespace {

struct TJob {
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> Done = std::make_shared<std::atomic<bool>>(false);
};

std::mutex& JobsLock() {
    static std::mutex m;
    return m;
}

std::list<TJob>& Jobs() {
    static std::list<TJob> jobs;
    return jobs;
}

// Joins the finished jobs (the lock is held).
void ReapFinished() {
    auto& jobs = Jobs();
    for (auto it = jobs.begin(); it != jobs.end();) {
        if (it->Done->load()) {
            // This join returns quickly, because done is set only as the thread's final step.
            it->Thread.join();
            it = jobs.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

void StartBackgroundJob(std::function<void()> work) {
    std::lock_guard<std::mutex> g(JobsLock());
    ReapFinished();
    // The static initialiser runs once, so the post routine is registered with the first job only.
    static const bool joinAtExit = [] {
        // The application object's destructor runs its post routines while it still exists.
        qAddPostRoutine(StopBackgroundJobs);
        return true;
    }();
    (void)joinAtExit;
    // std::list keeps this reference valid while other entries are erased.
    TJob& job = Jobs().emplace_back();
    job.Thread = std::thread([work = std::move(work), done = job.Done] {
        work();
        *done = true;
    });
}

void StopBackgroundJobs() {
    std::list<TJob> running;
    {
        std::lock_guard<std::mutex> g(JobsLock());
        // The list is swapped out under the lock and joined outside it, so joining never holds the
        // lock that StartBackgroundJob and BackgroundJobCount need.
        running.swap(Jobs());
    }
    if (running.empty()) return;
    StopAllTransfers(true);
    for (TJob& job : running) job.Thread.join();
    StopAllTransfers(false);
}

int BackgroundJobCount() {
    std::lock_guard<std::mutex> g(JobsLock());
    return static_cast<int>(Jobs().size());
}

}  // namespace qzd::gui
