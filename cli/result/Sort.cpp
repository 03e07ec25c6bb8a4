// qzd-cli result sort IN OUT --kind N: the set sorted by a result-menu kind (1 by characters,
// 21/22 by line count up/down, 23..30 by odds).
#include <memory>

#include "model/ChipStream.h"
#include "result/ResultFile.h"

namespace qzd::cli {
namespace {

class SortCommand : public ResultTransformCommand {
public:
    SortCommand() : ResultTransformCommand("sort", "sort by a result-menu kind") {}

    void Setup(CLI::App& app) override {
        ResultTransformCommand::Setup(app);
        app.add_option("--kind", kind_, "1 by characters; 21/22 line count up/down; 23..30 by odds")->required();
    }

protected:
    void Change(Context& ctx, TChipStream& stream) override {
        if (kind_ <= 0) throw UsageError("--kind must be a result-menu kind (1, 21..30)");
        const bool sorted = stream.Sort(kind_, ctx.Progress(), ctx.Asker());
        ctx.ThrowIfCancelled();
        if (!sorted) {
            const std::string why = stream.LastError().empty() ? "本期没有赔率数据" : stream.LastError();
            throw Failure("对不起，投注结果没有排序：" + why);
        }
    }

private:
    int kind_ = 0;
};

const CommandRegistrar reg("result", [] { return std::make_unique<SortCommand>(); });

}  // namespace
}  // namespace qzd::cli
