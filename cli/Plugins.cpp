// qzd-cli plugins: the filter and function plug-ins registered in qzd.ini of the application
// folder (sections "过滤插件" and "功能插件"), each with the library it names and whether that
// library loads and names itself. Plug-in filters themselves run through `qzd-cli filter` like any
// other kind (--set NAME=TEXT with the registered name, or a scheme that lists it).
#include <iostream>
#include <memory>
#include <string>

#include "Command.h"
#include "plugin/PluginLib.h"
#include "plugin/PluginRegistry.h"

namespace qzd::cli {
namespace {

nlohmann::json ListKind(Context& ctx, TPluginKind kind, const std::string& label) {
    nlohmann::json list = nlohmann::json::array();
    for (const TPluginEntry& e : ReadPluginEntries(ctx.Settings(), kind)) {
        const std::string path = ResolvePluginPath(e.Library);
        std::string message;
        const TPluginEntry info = LoadDllFltInfo(path, kind, message);
        list.push_back({{"name", e.Name},
                        {"version", e.Version},
                        {"author", e.Author},
                        {"library", e.Library},
                        {"path", path},
                        {"loaded", message.empty()},
                        {"pluginName", info.Name},
                        {"message", message}});
        ctx.Out().Line(label + ": " + e.Name + "  " + e.Version + "  " + e.Author + "  " + path +
                       (message.empty() ? "" : "  " + ForTerminal(message)));
    }
    return list;
}

class PluginsCommand : public Command {
public:
    PluginsCommand() : Command("plugins", "list the registered filter and function plug-ins") {}

    void Setup(CLI::App&) override {}

    void Run(Context& ctx) override {
        auto& j = ctx.Out().Json();
        j["filters"] = ListKind(ctx, pkFilter, "过滤插件");
        j["functions"] = ListKind(ctx, pkFunction, "功能插件");
    }
};

const CommandRegistrar pluginsRegistrar("", [] { return std::make_unique<PluginsCommand>(); });

// A plug-in that cannot be loaded during any command (a filter run, say) is reported on stderr;
// the command goes on without it as the engine decides.
const bool kSink = [] {
    PluginMessageSink() = [](const std::string& text) { std::cerr << ForTerminal(text) << "\n"; };
    return true;
}();

}  // namespace
}  // namespace qzd::cli
