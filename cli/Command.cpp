#include "Command.h"

#include <algorithm>
#include <map>

namespace qzd::cli {

namespace {
std::multimap<std::string, CommandMaker>& Table() {
    static std::multimap<std::string, CommandMaker> table;
    return table;
}
}  // namespace

CommandRegistrar::CommandRegistrar(const std::string& parent, CommandMaker make) {
    Table().emplace(parent, std::move(make));
}

CommandList AddCommands(CLI::App& app, const std::string& parent) {
    std::vector<std::unique_ptr<Command>> made;
    auto [from, to] = Table().equal_range(parent);
    for (auto it = from; it != to; ++it) made.push_back(it->second());
    std::sort(made.begin(), made.end(), [](auto& a, auto& b) { return a->Name() < b->Name(); });
    CommandList list;
    for (auto& c : made) {
        CLI::App* sub = app.add_subcommand(c->Name(), c->Description());
        c->Setup(*sub);
        list.emplace_back(sub, std::move(c));
    }
    return list;
}

Command* ChosenCommand(const CommandList& commands) {
    for (const auto& [app, command] : commands)
        if (app->parsed()) return command.get();
    return nullptr;
}

void CommandGroup::Setup(CLI::App& app) {
    app.require_subcommand(1);
    children_ = AddCommands(app, Name());
}

void CommandGroup::Run(Context& ctx) {
    if (Command* chosen = ChosenCommand(children_)) chosen->Run(ctx);
}

}  // namespace qzd::cli
