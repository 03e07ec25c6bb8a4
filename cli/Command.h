#pragma once
// The command base of qzd-cli. One class per command (and per subcommand of `db` and `result`),
// registered at start-up under its parent: "" for a top-level command, the group's name for a
// subcommand. The frame builds the command line from the table, parses it and runs the one chosen.
#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Context.h"

namespace qzd::cli {

class Command {
public:
    Command(std::string name, std::string description) : name_(std::move(name)), description_(std::move(description)) {}
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Description() const { return description_; }

    // Adds the command's arguments and options to its own (sub)command of the parser.
    virtual void Setup(CLI::App& app) = 0;
    // Runs after a successful parse; ends with Failure or UsageError when it cannot succeed.
    virtual void Run(Context& ctx) = 0;

private:
    std::string name_;
    std::string description_;
};

using CommandMaker = std::function<std::unique_ptr<Command>()>;

// `const CommandRegistrar dbIssuesRegistrar("db", [] { return std::make_unique<DbIssuesCommand>(); });`
// The program is built from a few merged units, so names at file level (in anonymous namespaces
// too) must differ from every other command file's: the registrar is named after its file.
struct CommandRegistrar {
    CommandRegistrar(const std::string& parent, CommandMaker make);
};

// The registered commands of parent, each with the parser node made for it.
using CommandList = std::vector<std::pair<CLI::App*, std::unique_ptr<Command>>>;

// Makes every command registered under parent (in name order), adds it to app and sets it up.
CommandList AddCommands(CLI::App& app, const std::string& parent);
// The command of the list whose parser node was chosen on the command line; nullptr when none.
Command* ChosenCommand(const CommandList& commands);

// A command made only of subcommands (`db`, `result`): the subcommands are the commands
// registered under its name; exactly one of them is given.
class CommandGroup : public Command {
public:
    using Command::Command;
    void Setup(CLI::App& app) override;
    void Run(Context& ctx) override;

private:
    CommandList children_;
};

}  // namespace qzd::cli
