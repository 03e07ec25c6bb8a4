// qzd-cli result: work on a result file; one subcommand each, in cli/result/.
//
//   qzd-cli result convert IN OUT           copy a result set between formats
//   qzd-cli result combine IN OUT           merge lines into compound records
//   qzd-cli result expand IN OUT            expand compound records into lines
//   qzd-cli result sort IN OUT --kind N     sort by a result-menu kind (1, 21..30)
//   qzd-cli result page IN N                page N (1,000 records) as the result list shows it
#include <memory>

#include "Command.h"

namespace qzd::cli {
namespace {

const CommandRegistrar resultRegistrar("", [] {
    return std::make_unique<CommandGroup>("result", "convert, combine, expand, sort or page a result file");
});

}  // namespace
}  // namespace qzd::cli
