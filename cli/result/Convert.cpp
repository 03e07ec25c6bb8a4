// qzd-cli result convert IN OUT: the same result set in the format OUT's extension names.
#include <memory>

#include "result/ResultFile.h"

namespace qzd::cli {
namespace {

class ConvertCommand : public ResultTransformCommand {
public:
    ConvertCommand() : ResultTransformCommand("convert", "copy a result set between formats") {}

protected:
    void Change(Context&, TChipStream&) override {}
};

const CommandRegistrar resultConvertRegistrar("result", [] { return std::make_unique<ConvertCommand>(); });

}  // namespace
}  // namespace qzd::cli
