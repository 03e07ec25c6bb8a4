// qzd-cli db load-sample: loads the sample history shipped with the program (league matches,
// issues with draws, fixtures, odds, media tips) into the database of the application folder.
// Only what is missing is added, so a second run adds nothing and says so.
#include <string>

#include "CliCommon.h"
#include "data/Database.h"
#include "data/SampleData.h"
#include "shell/AppPaths.h"

namespace qzd::cli {
namespace {

void Print(Output& out, const TSampleLoad& r) {
    auto& j = out.Json();
    j["count"] = r.Count;
    j["message"] = r.Message;
    j["kinds"] = nlohmann::json::object();
    for (const auto& k : r.Kinds) j["kinds"][k.Key] = k.Count;
    j["skipped"] = r.Skipped;
    out.Line(r.Message);  // names what each kind added
    for (const auto& s : r.Skipped) out.Line("跳过: " + s);
}

RunFunc Setup(CLI::App& app) {
    // A subcommand of `db`, whose unit registers first (the table runs in name order).
    app.get_subcommand("db")->add_subcommand("load-sample", "load the sample history shipped with the program");
    return [](Context& ctx) {
        const std::string home = ctx.AppHome ? ctx.AppHome() : std::string();
        if (!home.empty()) SetAppDir(home);
        const TSampleLoad r = LoadSampleData(AppDir(), ctx.Progress);
        dmLottery.Close();
        if (r.Failed) throw Failure(r.Message);
        Print(*ctx.Out, r);
    };
}

Registrar reg("db load-sample", Setup);

}  // namespace
}  // namespace qzd::cli
