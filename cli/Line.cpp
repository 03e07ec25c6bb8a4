// qzd-cli line CODES [--select MASK]: every indicator of one line, by ID and name, over the whole
// line or over the positions a Y/n selection picks.
#include <memory>
#include <string>

#include "Command.h"
#include "filter/LotFunc.h"

namespace qzd::cli {
namespace {

class LineCommand : public Command {
public:
    LineCommand() : Command("line", "every indicator of one line (8 codes)") {}

    void Setup(CLI::App& app) override {
        app.add_option("CODES", codes_, "the line, 8 codes 0..3, e.g. 01230123")->required();
        app.add_option("--select", select_, "selection of 8 characters, Y for a selected position, e.g. YYYYnnnn");
    }

    void Run(Context& ctx) override {
        if (!IsLineCodes(codes_))
            throw UsageError("CODES must be 8 codes 0..3, e.g. 01230123; got \"" + Quote(codes_) + "\"");
        // An empty --select means no selection; the mask is checked, and turned into flags, only
        // when one is given.
        const bool withSel = !select_.empty();
        if (withSel) CheckPositionMask("--select", select_);
        TBinChipD d{};
        // Each character '0'..'3' becomes the code 0..3, so "01230123" gives 0,1,2,3,0,1,2,3; this
        // relies on the CODES check above.
        for (int i = 0; i < kPosCount; ++i) d[i] = static_cast<uint8_t>(codes_[i] - '0');
        TSelFlags sel{};
        if (withSel) TLotFunc::SelectStr2Arr(select_, sel);

        Output& out = ctx.Out();
        nlohmann::json list = nlohmann::json::array();
        out.Line("line: " + codes_ + (withSel ? "  selection: " + select_ : std::string()));
        // Every FltNameTable entry below 500 gives one JSON object and one tab-separated text
        // line, in table order.
        for (auto& e : FltNameTable()) {
            if (e.Id >= 500) continue;  // filter kinds, not indicators
            // With a selection the value comes from GetSupFltItemVal over the selected positions,
            // otherwise from GetCommFltItemVal over the whole line.
            const int v = withSel ? TLotFunc::GetSupFltItemVal(e.Id, d, sel) : TLotFunc::GetCommFltItemVal(e.Id, d);
            list.push_back({{"id", e.Id}, {"name", e.Name}, {"value", v}});
            out.Line(std::to_string(e.Id) + "\t" + e.Name + "\t" + std::to_string(v));
        }
        // The JSON keys are set after the loop; select appears only when a selection was given.
        out.Json()["line"] = codes_;
        if (withSel) out.Json()["select"] = select_;
        out.Json()["indicators"] = list;
    }

private:
    std::string codes_, select_;
};

const CommandRegistrar lineRegistrar("", [] { return std::make_unique<LineCommand>(); });

}  // namespace
}  // namespace qzd::cli
