#include "net/DataUpdater.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "data/DataImport.h"
#include "data/Database.h"
#include "data/DbIni.h"
#include "data/LotIssue.h"
#include "data/SampleData.h"
#include "net/DataServer.h"
#include "net/OnlineServices.h"
#include "shell/Encoding.h"
#include "shell/TextFile.h"

namespace qzd {

namespace {

const char* const kKindLabels[kUpdateKindCount] = {"开奖数据", "开奖结果", "媒体推荐", "赔率数据",
                                                    "对阵数据", "联赛比赛", "联赛球队"};

int YearOf(double day) {
    int y = 0, m = 0, d = 0;
    DbDate::DecodeDate(day, y, m, d);
    return y;
}

std::string YearList(double from, double to) {
    std::string out;
    for (int y = YearOf(from); y <= YearOf(to) && y > 0; ++y) out += std::to_string(y) + "\r";
    return out;
}

bool MoreThanOneMonthApart(double from, double to) {
    int y = 0, m = 0, d = 0;
    DbDate::DecodeDate(from, y, m, d);
    if (++m > 12) {
        m = 1;
        ++y;
    }
    const double later = DbDate::EncodeDate(y, m, std::min(d, 28));
    return to > later;
}

double EndOf(const std::string& issue) { return issue.empty() ? 0 : TLotIssueOne::GetLotIssueEndTime(issue); }

// The incremental window of the odds and fixtures: from the newest issue that has them.
void KeptIssueWindow(const std::string& maxIssue, int issuesAhead, double server, double& start, double& end) {
    start = EndOf(maxIssue);
    const std::string current = TLotIssueOne::GetLotIssueByDate(std::floor(server));
    if (start >= server) start = EndOf(current);
    if (maxIssue.empty()) start = DbDate::EncodeDate(YearOf(server), 1, 1);
    std::string next = current;
    for (int i = 0; i < issuesAhead && !next.empty(); ++i) next = TLotIssueOne::GetNextIssue(next);
    end = EndOf(next);
}

// Passes only the cancel question on: a delivery's own steps would scramble the run's bar.
class TCancelOnly : public IProgress {
public:
    explicit TCancelOnly(IProgress& inner) : inner_(inner) {}
    bool IsCancelled() const override { return inner_.IsCancelled(); }

private:
    IProgress& inner_;
};

std::map<std::string, std::string> IssueDraws() {
    std::map<std::string, std::string> m;
    dmLottery.ForEach("SELECT LotIssue, Result FROM FL_Issue", {}, [&](const DbRow& row) {
        m[Trim(row.Str(0))] = Trim(row.Str(1));
        return true;
    });
    return m;
}

// Leaves out lines longer than the cap and names them.
std::string DropLongLines(const std::string& content, const std::string& file, std::vector<std::string>& skipped) {
    bool any = false;
    for (const auto& l : SplitLines(content))
        if (l.size() > kMaxDeliveryLine) any = true;
    if (!any) return content;
    std::vector<std::string> kept;
    int n = 0;
    for (auto& l : SplitLines(content)) {
        ++n;
        if (l.size() > kMaxDeliveryLine)
            skipped.push_back(file + " 第 " + std::to_string(n) + " 行 : 行太长");
        else
            kept.push_back(std::move(l));
    }
    return JoinLines(kept);
}

class TUpdateRun {
public:
    TUpdateRun(const TUpdateRequest& req, IProgress& progress)
        : req_(req), progress_(progress), cancel_(progress), session_(req.Net) {}

    TUpdateResult Run();

private:
    // Fetches and imports one kind; false when the run has to stop (result_ says why).
    bool RunKind(int kind, double now, double server);
    bool Deliver(int kind, const std::string& item);
    void Fail(const std::string& message) {
        result_.Failed = true;
        result_.Message = message;
    }
    void Cancel() {
        result_.Failed = result_.Cancelled = true;
        result_.Message = kMsgImportCancelled;
    }
    std::string Summary(const std::map<std::string, std::string>& before);

    const TUpdateRequest& req_;
    IProgress& progress_;
    TCancelOnly cancel_;
    THttpSession session_;
    TUpdateResult result_;
    bool delivered_[kUpdateKindCount + 1] = {};
};

TUpdateResult TUpdateRun::Run() {
    if (req_.Base.empty()) {
        Fail(kMsgNoDataServer);
        return result_;
    }
    if (!dmLottery.Connected()) {
        Fail("对不起，数据库没有打开！");
        return result_;
    }
    progress_.SetLabel("正在连接数据服务器...");
    const THttpResult mark = session_.Get(req_.Base + "since?key=qzd", &cancel_);
    if (mark.Cancelled) {
        Cancel();
        return result_;
    }
    if (!mark.Completed()) {
        Fail(kMsgNetFailed);
        return result_;
    }
    const int64_t since = mark.Ok() ? ParseSinceAnswer(mark.Body) : 0;

    const double now = req_.Now != 0 ? req_.Now : DbDate::Now();
    const double server = req_.ServerTime != 0 ? req_.ServerTime : now;
    const auto before = IssueDraws();
    TCancelScope scope(dmLottery, cancel_);
    dmLottery.BeginTrans();
    for (int kind = 1; kind <= kUpdateKindCount; ++kind) {
        if (!RunKind(kind, now, server)) {
            if (dmLottery.InTransaction()) dmLottery.RollbackTrans();
            return result_;
        }
    }
    progress_.SetLabel("正在统计历史数据...");
    TLotIssue::ReStatNull(&cancel_);
    if (cancel_.IsCancelled()) {
        dmLottery.RollbackTrans();
        Cancel();
        return result_;
    }
    if (!dmLottery.CommitTrans()) {
        Fail("对不起，数据更新保存失败：" + dmLottery.LastSqlError());
        return result_;
    }
    for (int kind = 1; kind <= kUpdateKindCount; ++kind)
        if (delivered_[kind]) SetDataLastUpdate(req_.Store, "", std::to_string(kind));
    SetDataLastUpdate(req_.Store, "", "");
    SaveUpdateSince(req_.Store, since);
    result_.Message = Summary(before);
    return result_;
}

bool TUpdateRun::RunKind(int kind, double now, double server) {
    std::string list;
    if (kind == kDataMedia && !req_.Full)
        list = GetUpdateIssue(kind, false, now - 30, now + 7, now, server);  // an incremental ask answers nothing
    else
        list = GetUpdateIssue(kind, !req_.Full, req_.From, req_.To, now, server);
    std::vector<std::string> items;
    for (const auto& part : SplitLines(list))
        if (!Trim(part).empty()) items.push_back(Trim(part));
    progress_.SetLabel("正在更新" + std::string(kKindLabels[kind - 1]) + " (" + std::to_string(kind) + "/" +
                       std::to_string(kUpdateKindCount) + ")...");
    progress_.SetMax(static_cast<int64_t>(items.size()));
    int64_t pos = 0;
    for (const auto& item : items) {
        if (cancel_.IsCancelled()) {
            Cancel();
            return false;
        }
        if (!Deliver(kind, item)) return false;
        progress_.SetPos(++pos);
        progress_.ProcessMessages();
    }
    return true;
}

bool TUpdateRun::Deliver(int kind, const std::string& item) {
    const std::string file = UpdateFileName(kind, item);
    const THttpResult r = session_.Get(req_.Base + "data/xml/" + file, &cancel_);
    if (r.Cancelled) {
        Cancel();
        return false;
    }
    if (r.NotFound()) return true;  // a missing file is an empty delivery
    if (!r.Ok()) {
        Fail(kMsgNetFailed);
        return false;
    }
    ++result_.Files;
    const std::string content = DropLongLines(DecodeText(r.Body), file, result_.Skipped);
    const TImportResult imp = DataUpdate(kind, item, content, req_.AppDir, nullptr, req_.LotteryId, &cancel_);
    if (imp.Cancelled) {
        Cancel();
        return false;
    }
    if (!dmLottery.InTransaction()) {  // a delivered statement ended the transaction
        Fail(imp.Message.empty() ? "对不起，数据更新失败！" : imp.Message);
        return false;
    }
    delivered_[kind] = true;
    result_.Count += imp.Count;
    for (const auto& s : imp.Skipped) result_.Skipped.push_back(file + " " + s);
    if (imp.Failed) result_.Skipped.push_back(file + " : " + imp.Message);
    return true;
}

std::string TUpdateRun::Summary(const std::map<std::string, std::string>& before) {
    for (const auto& [issue, draw] : IssueDraws()) {
        auto it = before.find(issue);
        if (it == before.end() || it->second != draw) result_.Issues.push_back(issue);
    }
    if (result_.Issues.empty() && result_.Count == 0) return "恭喜，数据更新完成，没有新的数据！";
    std::string m = "恭喜，数据更新完成！共导入 " + std::to_string(result_.Count) + " 条数据";
    if (!result_.Issues.empty()) {
        m += "，新增或更新了 " + std::to_string(result_.Issues.size()) + " 期开奖数据（" + result_.Issues.front();
        if (result_.Issues.size() > 1) m += " 至 " + result_.Issues.back();
        m += "）";
    }
    return m + "。";
}

}  // namespace

std::string UpdateFileName(int kind, const std::string& item) {
    switch (kind) {
        case 1: return "issue_" + item + ".sql";
        case 2: return "result_" + item + ".sql";
        case 3: return "mt_" + item + ".jsm";
        case 4: return "pl_" + item + ".pl";
        case 5: return "player_" + item + ".sql";
        case 6: return "match_" + item + ".sql";
        case 7: return "team_" + item + ".sql";
        default: return {};
    }
}

std::string GetUpdateIssue(int kind, bool incremental, double from, double to, double now, double server) {
    if (!incremental) {
        if (kind == 1) return MoreThanOneMonthApart(from, to) ? YearList(from, to) : std::string();
        if (kind == 6 || kind == 7) return YearList(from, to);
        return TLotIssueOne::GetIssueByDateAsc(from, to);
    }
    int y = 0, m = 0, d = 0;
    DbDate::DecodeDate(server, y, m, d);
    if (kind == 1 || kind == 7) {
        const double dayOfYear = std::floor(server) - DbDate::EncodeDate(y, 1, 1) + 1;
        return std::to_string(dayOfYear > 350 ? y + 1 : y);
    }
    if (kind == 6) return std::to_string(y);
    if (kind == kDataMedia) return {};
    double start = 0, end = 0;
    if (kind == kDataOdds) {
        KeptIssueWindow(TLotIssueOne::GetMaxOddsIssue("FL_Bet310"), 1, server, start, end);
    } else if (kind == 5) {
        KeptIssueWindow(TLotIssueOne::GetMaxPlayerIssue(), 2, server, start, end);
    } else {
        start = TLotIssueOne::GetLastUpdateIssueDate();
        if (start > now) start = now - 3;
        end = server + 3;
    }
    if (start <= now) start = now - 3;
    if (end == 0) end = std::floor(now);
    else if (end <= now) end = now + 3;
    if (std::floor(start) > std::floor(end)) {
        end = start;
        start = now + 3;
    }
    return TLotIssueOne::GetIssueByDateAsc(start, end);
}

TUpdateResult RunDataUpdate(const TUpdateRequest& request, IProgress* progress) {
    IProgress& pr = progress ? *progress : NullProgress();
    TUpdateRun run(request, pr);
    return run.Run();
}

TUpdateRequest DefaultUpdateRequest(const std::string& base, const std::string& appDir, TDBIniFile* store) {
    TUpdateRequest req;
    req.Base = base;
    req.AppDir = appDir;
    req.Store = store;
    // The issue lists and the periods of the deliveries follow the server's clock once the
    // software information has given it, so a wrong local clock does not shift them.
    req.ServerTime = DbDate::FromCivil(ServerTime());
    if (LotteryDatabaseEmpty()) {
        req.Full = true;
        req.From = DbDate::EncodeDate(2000, 1, 1);
        req.To = DbDate::Now() + 7;
    }
    return req;
}

}  // namespace qzd
