// qzd-cli update-check [--soft URL] [--api URL] [--down URL] [--download DIR]: asks the software
// server (its information file) and the API server (its upgrade check) whether a newer program
// exists; with --download the package is saved into DIR (never installed or run).
//
// The addresses default to section Online of qzd.ini (SoftUrl, ApiUrl, DownUrl); with none set
// nothing is contacted.
#include <string>

#include "Command.h"
#include "net/OnlineConfig.h"
#include "net/ProgramUpdate.h"
#include "net/WebGet.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"

namespace qzd::cli {
namespace {

class UpdateCheckCommand : public Command {
public:
    UpdateCheckCommand() : Command("update-check", "check the program-update servers for a newer version") {}

    void Setup(CLI::App& app) override {
        app.add_option("--soft", soft_, "software server (default: Online/SoftUrl of qzd.ini)");
        app.add_option("--api", api_, "API server (default: Online/ApiUrl)");
        app.add_option("--down", down_, "download server of the API server's packages (default: Online/DownUrl)");
        app.add_option("--download", folder_, "save the package of a newer version into this folder");
    }

    void Run(Context& ctx) override {
        const TOnlineConfig c = ReadOnlineConfig(ctx.Settings());
        const std::string soft = ServiceBase("program update", soft_.empty() ? c.SoftUrl : soft_);
        const std::string api = ServiceBase("upgrade check", api_.empty() ? c.ApiUrl : api_);
        const std::string down = ServiceBase("update package", down_.empty() ? c.DownUrl : down_);
        if (soft.empty() && api.empty()) throw Failure("对不起，没有设置软件服务器地址！");
        SetDefaultNetOptions(GetNetOptions(ctx.Settings()));

        const std::optional<TUpdateOffer> offer = FindProgramUpdate(soft, api, down);
        if (!offer) throw Failure(kMsgNetFailed);
        auto& j = ctx.Out().Json();
        j["available"] = offer->Available;
        if (!offer->Available) {
            j["message"] = kMsgNoUpdate;
            ctx.Out().Line(kMsgNoUpdate);
            return;
        }
        j["version"] = offer->Version;
        j["notes"] = offer->Notes;
        j["package"] = offer->PackageUrl;
        j["file"] = offer->FileName;
        // Everything below comes from the servers: quoted, so no escape sequence reaches the terminal.
        ctx.Out().Line("新版本: " + Quote(offer->Version) + (offer->Notes.empty() ? "" : "  " + Quote(offer->Notes)));
        ctx.Out().Line("升级包: " + QuoteForMessage(offer->PackageUrl, std::string::npos));
        if (folder_.empty()) return;
        const TPackageFetch f = DownloadPackage(*offer, folder_, &ctx.Progress());
        if (!f.Ok) throw Failure(f.Message);
        j["saved"] = f.File;
        ctx.Out().Line("已保存: " + QuoteForMessage(f.File, std::string::npos));
    }

private:
    std::string soft_, api_, down_, folder_;
};

const CommandRegistrar updateCheckRegistrar("", [] { return std::make_unique<UpdateCheckCommand>(); });

}  // namespace
}  // namespace qzd::cli
