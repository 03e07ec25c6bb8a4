// qzd-cli update [--server URL] [--full FROM-TO]: the data update from a data server.
//
// The server is --server or the setting SYSTEM/daturl of qzd.ini; without either nothing is
// contacted. Without --full the request is incremental (a first update into an empty database
// asks for the whole history); --full asks for every year or issue between FROM and TO, each a
// year (2012) or a day (20120315). The run is all or nothing: a failure or Ctrl-C keeps the
// database as it was and records nothing as updated. The deadlines come from qzd.ini
// (SYSTEM/NetTimeout per transfer, SYSTEM/UpdateTimeout for the run).
#include <memory>
#include <string>

#include "Command.h"
#include "data/Database.h"
#include "data/DbIni.h"
#include "net/DataServer.h"
#include "net/DataUpdater.h"
#include "shell/IniFile.h"

namespace qzd::cli {
namespace {

// A day from "YYYY" (first or last day of the year) or "YYYYMMDD"; 0 when neither.
double ParseDay(const std::string& text, bool last) {
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    if (text.size() == 4) {
        const int y = std::stoi(text);
        return last ? DbDate::EncodeDate(y, 12, 31) : DbDate::EncodeDate(y, 1, 1);
    }
    if (text.size() == 8)
        return DbDate::EncodeDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)), std::stoi(text.substr(6, 2)));
    return 0;
}

class UpdateCommand : public Command {
public:
    UpdateCommand() : Command("update", "update the history from the data server") {}

    void Setup(CLI::App& app) override {
        app.add_option("--server", server_, "base address of the data server (default: SYSTEM/daturl of qzd.ini)");
        app.add_option("--full", full_, "full request FROM-TO, each a year (2012) or a day (20120315)");
    }

    void Run(Context& ctx) override {
        double from = 0, to = 0;
        if (!full_.empty()) {
            const size_t dash = full_.find('-');
            if (dash != std::string::npos) {
                from = ParseDay(full_.substr(0, dash), false);
                to = ParseDay(full_.substr(dash + 1), true);
            }
            if (from == 0 || to == 0 || from > to) throw UsageError("--full must be FROM-TO: \"" + Quote(full_) + "\"");
        }
        const std::string base = server_.empty() ? DataServerBase(ctx.Settings()) : NormalizeServerBase(server_);
        if (base.empty()) throw Failure(server_.empty() ? kMsgNoDataServer : kMsgBadDataServer);
        SetDefaultNetOptions(GetNetOptions(ctx.Settings()));

        const std::string home = ctx.AppHome();
        if (!OpenLotteryDatabase(home)) throw Failure(dmLottery.LastError());
        struct Closer {
            ~Closer() { dmLottery.Close(); }
        } closer;
        TUpdateRequest req = DefaultUpdateRequest(base, home, UserStore());
        if (!full_.empty()) {
            req.Full = true;
            req.From = from;
            req.To = to;
        }
        const TUpdateResult r = RunDataUpdate(req, &ctx.Progress());
        if (r.Failed) throw Failure(r.Message);
        auto& j = ctx.Out().Json();
        j["count"] = r.Count;
        j["message"] = r.Message;
        j["issues"] = r.Issues;
        j["files"] = r.Files;
        j["skipped"] = r.Skipped;
        j["kept"] = r.Kept;
        j["replaced"] = r.Replaced;
        ctx.Out().Line(r.Message);
        for (const auto& s : r.Skipped) ctx.Out().Line("跳过: " + s);
    }

private:
    std::string server_;
    std::string full_;
};

const CommandRegistrar updateRegistrar("", [] { return std::make_unique<UpdateCommand>(); });

}  // namespace
}  // namespace qzd::cli
