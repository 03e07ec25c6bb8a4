// qzd-cli result combine IN OUT: lines merged into compound records.
#include <memory>

#include "model/ChipStream.h"
#include "result/ResultFile.h"

namespace qzd::cli {
namespace {

// Both the engine's refusal and a late cancel end with this same message.
constexpr const char* kMsgCombineCancelled = "合成复式操作被取消！";

class CombineCommand : public ResultTransformCommand {
public:
    CombineCommand() : ResultTransformCommand("combine", "merge lines into compound records") {}

protected:
    void Change(Context& ctx, TChipStream& stream) override {
        // A false return from CombineResult is reported as a cancellation, not as an engine error.
        if (!stream.CombineResult(ctx.Progress())) throw Failure(kMsgCombineCancelled);
        // Even after CombineResult succeeds, a cancel seen by the context still ends the command,
        // and OUT is not saved.
        ctx.ThrowIfCancelled(kMsgCombineCancelled);
    }
};

const CommandRegistrar resultCombineRegistrar("result", [] { return std::make_unique<CombineCommand>(); });

}  // namespace
}  // namespace qzd::cli
