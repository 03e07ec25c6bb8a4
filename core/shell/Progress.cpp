/*
 * Supplies the shared cancel flag and a do-nothing sink, and throttles another sink by
 * steady-clock time, holding a skipped position in pending_ until Flush.
 */
#include "shell/Progress.h"

#include <chrono>

namespace qzd {

std::atomic<bool>& UserCancelFlag() {
    // As a function-local static, the flag is created once, on first call, even across threads.
    static std::atomic<bool> flag{false};
    return flag;
}

IProgress& NullProgress() {
    static IProgress none;
    return none;
}

namespace {
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

TThrottledProgress::TThrottledProgress(IProgress& inner, int intervalMs)
    : inner_(inner), intervalNs_(static_cast<int64_t>(intervalMs) * 1000000) {
    // The first update of a run goes through.
    lastPosNs_ = lastMsgNs_ = NowNs() - intervalNs_;
}

void TThrottledProgress::SetMax(int64_t max) {
    max_ = max;
    inner_.SetMax(max);
}

void TThrottledProgress::SetPos(int64_t pos) {
    const int64_t now = NowNs();
    // The maximum always passes, so a final SetPos(max) is never held back; any other position
    // within the interval is only stored.
    if (now - lastPosNs_ < intervalNs_ && pos != max_) {
        pending_ = pos;
        return;
    }
    lastPosNs_ = now;
    pending_ = -1;
    inner_.SetPos(pos);
}

void TThrottledProgress::ProcessMessages() {
    const int64_t now = NowNs();
    if (now - lastMsgNs_ < intervalNs_) return;
    lastMsgNs_ = now;
    inner_.ProcessMessages();
}

void TThrottledProgress::Flush() {
    if (pending_ < 0) return;
    inner_.SetPos(pending_);
    pending_ = -1;
}

}  // namespace qzd
