#pragma once
// The options shared by `db issue-add` and `db issue-save`: the issue and its draw-record fields.
// The number options are taken as typed, so that the engine refuses a letter with its message.
#include <string>

#include "data/Database.h"
#include "db/DbCommand.h"

namespace qzd::cli {

class IssueEditCommand : public DbCommand {
public:
    using DbCommand::DbCommand;

    void Setup(CLI::App& app) override {
        app.add_option("ISSUE", edit_.Issue, "issue number, e.g. 2024001")->required();
        app.add_option("--date", date_, "end date yyyy-mm-dd");
        app.add_option("--result", edit_.Result, "draw result, eight codes 0..3 (empty: not drawn)");
        app.add_option("--sale", edit_.Sale, "sales amount");
        app.add_option("--winners1", edit_.Count1, "first-prize winners");
        app.add_option("--prize1", edit_.Bonus1, "first prize per line");
        app.add_option("--winners2", edit_.Count2, "second-prize winners");
        app.add_option("--prize2", edit_.Bonus2, "second prize per line");
    }

protected:
    bool Writes() const override { return true; }
    void CheckUsage() override {
        if (date_.empty()) return;
        edit_.EndTime = DbDate::ParseDate(date_);
        if (edit_.EndTime == 0) throw UsageError("--date wants yyyy-mm-dd; got \"" + Quote(date_) + "\"");
    }

    TIssueEdit edit_;

private:
    std::string date_;
};

}  // namespace qzd::cli
