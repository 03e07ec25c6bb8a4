// qzd-cli result page IN N: page N (1,000 records) as the result list shows it.
#include <memory>
#include <string>
#include <vector>

#include "model/ChipStream.h"
#include "result/ResultFile.h"

namespace qzd::cli {
namespace {

class PageCommand : public Command {
public:
    PageCommand() : Command("page", "page N (1,000 records) as the result list shows it") {}

    void Setup(CLI::App& app) override {
        app.add_option("IN", in_, "result file to read")->required();
        app.add_option("N", page_, "page number, from 1")->required();
    }

    void Run(Context& ctx) override {
        // The page number is checked before the file is read, so a bad N fails the same way
        // whatever the file is.
        if (page_ < 1) throw UsageError("the page number starts at 1");
        TChipStream stream;
        LoadResultFile(ctx.Out(), stream, in_);
        std::vector<std::string> items;
        stream.GetChipStrByPage(items, page_);
        Output& out = ctx.Out();
        out.Json()["page"] = page_;
        // The page count is reported alongside the page, in both JSON and the header text line, so
        // callers can tell where the last page is.
        out.Json()["pages"] = stream.FGetPageCount();
        out.Json()["items"] = items;
        out.Line("page " + std::to_string(page_) + " of " + std::to_string(stream.FGetPageCount()));
        for (const auto& item : items) out.Line(item);
    }

private:
    std::string in_;
    // 0 is below the valid range; the option is required, so a real page number always replaces
    // it.
    int page_ = 0;
};

const CommandRegistrar resultPageRegistrar("result", [] { return std::make_unique<PageCommand>(); });

}  // namespace
}  // namespace qzd::cli
