#pragma once
// Progress and cancel for long operations. Core never touches a window: the desktop app
// implements IProgress over its progress window, the CLI over stderr, tests over nothing.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace qzd {

// The one process-wide user-cancel flag: set by the progress window's cancel button
// (or Ctrl-C in the CLI), polled by long runs at their checkpoints.
std::atomic<bool>& UserCancelFlag();

class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void SetLabel(const std::string& /*text*/) {}
    virtual void SetMax(int64_t /*max*/) {}
    virtual void SetPos(int64_t /*pos*/) {}
    // Lets a user interface process pending events; called at the checkpoints of a run.
    virtual void ProcessMessages() {}
    virtual bool IsCancelled() const { return UserCancelFlag().load(std::memory_order_relaxed); }
};

// A progress sink that shows nothing and honours the shared cancel flag.
IProgress& NullProgress();

// Passes a long loop's progress on to another sink at most once per interval. Label and maximum
// go through at once; positions and message processing only when the interval has passed since
// the last one that went through (the desktop app hands each to the user-interface thread and
// waits, so a loop that reported every few hundred steps spent its time waiting). The cancel
// question is always passed on: it only reads a flag.
class TThrottledProgress : public IProgress {
public:
    explicit TThrottledProgress(IProgress& inner, int intervalMs = 50);
    void SetLabel(const std::string& text) override { inner_.SetLabel(text); }
    void SetMax(int64_t max) override;
    void SetPos(int64_t pos) override;
    void ProcessMessages() override;
    bool IsCancelled() const override { return inner_.IsCancelled(); }
    // Passes on the last position held back, so the bar ends where the loop ended.
    void Flush();

private:
    IProgress& inner_;
    int64_t intervalNs_;
    int64_t lastPosNs_ = 0;
    int64_t lastMsgNs_ = 0;
    int64_t max_ = 0;
    int64_t pending_ = -1;
};

// A question the engine asks the user (yes/no). A window shows a message box; the CLI answers
// from --yes/--no. Returns true for "yes".
using QuestionFunc = std::function<bool(const std::string& text)>;

// A message the engine shows the user (information or warning).
using MessageFunc = std::function<void(const std::string& text)>;

}  // namespace qzd
