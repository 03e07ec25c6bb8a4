// qzd-cli db: the local lottery database (Data/qzd.db of the application folder); one subcommand
// each, in cli/db/.
//
//   db init                      open the database, creating it with its tables when missing
//   db issues                    the issue numbers, newest first
//   db issue ISSUE               the record, fixtures, odds and media tips
//   db import-draws FILE         a draw-record file ("开奖记录.txt" form)
//   db export-draws FILE [--codes]  the draw records (or, with --codes, the draw codes)
//   db import-sql FILE [--raw]   statement lines, as the data update runs them (or as written)
//   db import-odds ISSUE FILE | --dir DIR     odds files (*.pl)
//   db import-media ISSUE FILE | --dir DIR    media tip files (*.jsm)
//   db restat [--null]           recompute the derived history values (or only the missing ones)
//   db load-sample               the sample history shipped with the program
//   db issue-add / issue-save / issue-delete ISSUE ...    the draw record of an issue
//   db fixtures-save / fixtures-delete ISSUE ...          the four fixtures of an issue
//   db odds-save / odds-delete ISSUE --kind K ...         one odds text of an issue
//   db tip-add / tip-save / tip-delete / tips-clear / tips-export ISSUE ...   media tips
//   db clear                     every issue with its fixtures, odds and tips (asks)
//   db backfill [ISSUE]          media back-fill: a compound bet from the tips
//   db check                     the integrity check of the database file
//   db matches ...               league matches of a round or a day (the fixture picker)
//
// Every command that writes runs in one transaction: a failure or Ctrl-C leaves the database as
// it was.
#include <memory>

#include "Command.h"

namespace qzd::cli {
namespace {

const CommandRegistrar dbRegistrar("", [] { return std::make_unique<CommandGroup>("db", "the local lottery database"); });

}  // namespace
}  // namespace qzd::cli
