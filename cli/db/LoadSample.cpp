// qzd-cli db load-sample: loads the sample history shipped with the program (league matches,
// issues with draws, fixtures, odds, media tips) into the database of the application folder.
// Only what is missing is added, so a second run adds nothing and says so.
#include <memory>
#include <string>

#include "data/SampleData.h"
#include "db/DbCommand.h"
#include "shell/AppPaths.h"

namespace qzd::cli {
namespace {

class DbLoadSampleCommand : public DbCommand {
public:
    DbLoadSampleCommand() : DbCommand("load-sample", "load the sample history shipped with the program") {}
    void Setup(CLI::App&) override {}

protected:
    // Not all or nothing: each kind is loaded in a transaction of its own, so after a cancel the
    // kinds already loaded stay and a later run completes the rest.
    void Execute(Context& ctx) override {
        const TSampleLoad r = LoadSampleData(AppDir(), &ctx.Progress());
        if (r.Failed) throw Failure(r.Message);
        ctx.MarkStored();
        auto& j = ctx.Out().Json();
        j["count"] = r.Count;
        j["message"] = r.Message;
        j["kinds"] = nlohmann::json::object();
        for (const auto& k : r.Kinds) j["kinds"][k.Key] = k.Count;
        j["skipped"] = r.Skipped;
        ctx.Out().Line(r.Message);  // names what each kind added
        for (const auto& s : r.Skipped) ctx.Out().Line("跳过: " + s);
    }
};

const CommandRegistrar dbLoadSampleRegistrar("db", [] { return std::make_unique<DbLoadSampleCommand>(); });

}  // namespace
}  // namespace qzd::cli
