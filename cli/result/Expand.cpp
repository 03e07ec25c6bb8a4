// qzd-cli result expand IN OUT: compound records expanded into single lines.
#include <memory>

#include "model/ChipStream.h"
#include "result/ResultFile.h"

namespace qzd::cli {
namespace {

class ExpandCommand : public ResultTransformCommand {
public:
    ExpandCommand() : ResultTransformCommand("expand", "expand compound records into lines") {}

protected:
    void Change(Context& ctx, TChipStream& stream) override {
        const bool ok = stream.UnCombineResult(ctx.Progress());
        ctx.ThrowIfCancelled();
        if (!ok) throw Failure(stream.LastError().empty() ? "对不起，复式展开失败！" : stream.LastError());
    }
};

const CommandRegistrar resultExpandRegistrar("result", [] { return std::make_unique<ExpandCommand>(); });

}  // namespace
}  // namespace qzd::cli
