// qzd-cli result shuffle IN OUT [--seed S]: the records in a uniformly random order.
#include <memory>

#include "main/ResultOps.h"
#include "model/ChipStream.h"
#include "result/ResultFile.h"
#include "result/ResultOpsCli.h"

namespace qzd::cli {
namespace {

class ShuffleCommand : public ResultTransformCommand {
public:
    ShuffleCommand() : ResultTransformCommand("shuffle", "random reorder (乱序重排)") {}

    void Setup(CLI::App& app) override {
        ResultTransformCommand::Setup(app);
        app.add_option("--seed", seed_, "seed of the shuffle (default: the clock)");
    }

protected:
    void Change(Context& ctx, TChipStream& stream) override {
        // The records are shuffled as a copy and then committed over the stream's content.
        TArrBinChipF recs = stream.GetAllChipBin();
        // A non-zero --seed is passed straight through; 0, the default, takes the clock seed.
        ShuffleRecords(recs, seed_ ? seed_ : ClockSeed());
        ReplaceResult(ctx, stream, recs, "");
    }

private:
    uint64_t seed_ = 0;
};

const CommandRegistrar resultShuffleRegistrar("result", [] { return std::make_unique<ShuffleCommand>(); });

}  // namespace
}  // namespace qzd::cli
