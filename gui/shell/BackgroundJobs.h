#pragma once
// The short-lived background threads of the desktop app (the data-mark check, the online services'
// look-ups and reports): every one is owned here and joined, never left to run on its own. A
// finished thread is joined when the next one starts; the rest are stopped (their transfers end at
// the next checkpoint) and joined when the main window goes and, at the latest, when the
// application object does.
#include <functional>

namespace qzd::gui {

// Runs work on a thread of its own. work must not wait for the user-interface thread: it hands its
// result over with a queued call.
void StartBackgroundJob(std::function<void()> work);

// Stops the running transfers of the jobs, waits for every job to end and joins it. Jobs started
// afterwards run normally again.
void StopBackgroundJobs();

// Jobs started and not yet joined.
int BackgroundJobCount();

}  // namespace qzd::gui
