#include "net/DataUpdater.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>

#include "data/DataImport.h"
#include "data/Database.h"
#include "data/DbIni.h"
#include "data/LotIssue.h"
#include "data/SampleData.h"
#include "net/DataServer.h"
#include "net/DeliveryText.h"
#include "net/OnlineServices.h"
#include "net/SiteManifest.h"
#include "net/UpdateGuard.h"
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

// The history tables with the columns that tell their rows apart: a row counts as changed when its
// key is new or gone or its values differ.
const std::pair<const char*, const char*> kKeyedTables[] = {
    {"FL_Issue", "LotIssue"},          {"FL_Player", "LotIssue, ItemID"}, {"FL_MediaCommend", "LotIssue, MediaName"},
    {"FL_Bet310", "LotIssue"},         {"FL_LossRatio", "LotIssue, PubCompany"}, {"FT_MatchType", "TypeID"},
    {"FT_Teams", "TeamID"},            {"FT_MatchInfo", "MatchID"}};

using TRowMap = std::map<std::string, std::string>;  // key -> the row's values

// The rows of every history table; false when a table could not be read to its end.
bool HistoryRows(std::vector<TRowMap>& tables) {
    tables.clear();
    for (const auto& [table, key] : kKeyedTables) {
        TRowMap& rows = tables.emplace_back();
        const int keyCols = static_cast<int>(std::count(key, key + std::char_traits<char>::length(key), ',')) + 1;
        const bool read = dmLottery.ForEach("SELECT " + std::string(key) + ", * FROM " + table, {}, [&](const DbRow& row) {
            std::string k, v;
            for (int i = 0; i < row.ColumnCount(); ++i) {
                std::string& out = i < keyCols ? k : v;
                out += row.IsNull(i) ? std::string("\x01") : row.Str(i);
                out += '\x1f';
            }
            rows.emplace(std::move(k), std::move(v));
            return true;
        });
        if (!read) return false;
    }
    return true;
}

int CountChangedRows(const std::vector<TRowMap>& before, const std::vector<TRowMap>& after) {
    int changed = 0;
    for (size_t t = 0; t < before.size() && t < after.size(); ++t) {
        for (const auto& [k, v] : after[t]) {
            auto it = before[t].find(k);
            if (it == before[t].end() || it->second != v) ++changed;
        }
        for (const auto& [k, v] : before[t])
            if (!after[t].count(k)) ++changed;
    }
    return changed;
}

// A message of the import as part of the update's own: without its "对不起，" and closing mark.
std::string Inner(std::string m) {
    const std::string sorry = "对不起，";
    if (m.rfind(sorry, 0) == 0) m.erase(0, sorry.size());
    for (const std::string end : {"！", "。"})
        if (m.size() >= end.size() && m.compare(m.size() - end.size(), end.size(), end) == 0) m.resize(m.size() - end.size());
    for (const std::string brk : {"！\r\n", "。\r\n", "\r\n"})
        for (size_t p; (p = m.find(brk)) != std::string::npos;) m.replace(p, brk.size(), "；");
    return m;
}

// Why the update cannot begin its transaction, from the engine's last error.
std::string NotWritableText() {
    sqlite3* db = dmLottery.Handle();
    const int code = db ? sqlite3_errcode(db) : SQLITE_ERROR;
    const std::string file = "（" + dmLottery.FileName() + "）";
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return "对不起，数据库正被其他程序使用，暂时无法更新数据，请稍后再试！" + file;
    if (code == SQLITE_READONLY) return "对不起，数据库文件是只读的，无法更新数据！" + file;
    return "对不起，数据库无法写入，数据更新没有进行：" + std::string(db ? sqlite3_errmsg(db) : "") + file;
}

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
        : req_(req),
          progress_(progress),
          cancel_(progress),
          session_(req.Net),
          runMs_(req.Net.RunTimeoutMs > 0 ? req.Net.RunTimeoutMs : kDefaultRunTimeoutMs),
          deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(runMs_)) {}

    TUpdateResult Run();

private:
    // Everything between the begin and the end of the transaction; false when the run has to stop.
    bool RunInTransaction(int64_t& since);
    // Fetches and imports one kind; false when the run has to stop (result_ says why).
    bool RunKind(int kind, double now, double server);
    bool Deliver(int kind, const std::string& item);
    // One file of the site within the run's deadline; false when the run has to stop.
    bool Get(const std::string& path, THttpResult& r);
    // A delivery checked against the manifest and its kind: the bytes ("" for a missing or empty
    // file), or nothing when the run has to stop.
    std::optional<std::string> FetchDelivery(const std::string& path, int kind);
    bool FetchManifest();
    long MsLeft() const {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now()).count());
    }
    void Fail(const std::string& message) {
        result_.Failed = true;
        result_.Message = message;
    }
    // A failure of one file of the site: the file and what was wrong with it.
    void FailFile(const std::string& path, const std::string& what) {
        Fail("对不起，数据更新失败：" + path + " " + what + "。本次更新没有导入任何数据！");
    }
    void Cancel() {
        result_.Failed = result_.Cancelled = true;
        result_.Message = kMsgImportCancelled;
    }
    std::string Summary(const std::map<std::string, std::string>& before);
    // The values the guard kept and those the deliveries replaced, named for the user.
    std::string GuardNotes();

    const TUpdateRequest& req_;
    IProgress& progress_;
    TCancelOnly cancel_;
    THttpSession session_;
    const long runMs_;
    const std::chrono::steady_clock::time_point deadline_;
    std::optional<TSiteManifest> manifest_;
    TUpdateResult result_;
    TUpdateGuard guard_;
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
    // One update is one transaction: all of it lands or none of it.
    TCancelScope scope(dmLottery, cancel_);
    if (!dmLottery.BeginTrans()) {
        Fail(NotWritableText());
        return result_;
    }
    const auto draws = IssueDraws();
    std::vector<TRowMap> before, after;
    int64_t since = 0;
    const auto unreadable = [&] { Fail("对不起，无法读取数据库：" + dmLottery.LastSqlError() + "。本次更新没有导入任何数据！"); };
    if (!HistoryRows(before) || !guard_.Read()) {
        unreadable();
    } else if (RunInTransaction(since) && !HistoryRows(after)) {
        unreadable();
    }
    if (result_.Failed) {
        if (dmLottery.InTransaction()) dmLottery.RollbackTrans();
        return result_;
    }
    // Counted before the commit: what the run changed, not what it ran.
    result_.Count = CountChangedRows(before, after);
    result_.Message = Summary(draws);
    if (!dmLottery.CommitTrans()) {
        result_ = {};
        Fail("对不起，数据更新保存失败：" + dmLottery.LastSqlError() + "。本次更新没有导入任何数据！");
        return result_;
    }
    // Recorded only now that all of it landed.
    for (int kind = 1; kind <= kUpdateKindCount; ++kind)
        if (delivered_[kind]) SetDataLastUpdate(req_.Store, "", std::to_string(kind));
    SetDataLastUpdate(req_.Store, "", "");
    if (since > 0) SaveUpdateSince(req_.Store, since);
    return result_;
}

bool TUpdateRun::RunInTransaction(int64_t& since) {
    progress_.SetLabel("正在连接数据服务器...");
    THttpResult mark;
    if (!Get("since?key=qzd", mark)) return false;
    // The mark is no delivery (it changes with every publication): it is not in the manifest, and
    // one that does not read leaves the local mark as it is.
    if (mark.Ok()) {
        since = ParseSinceAnswer(mark.Body);
    } else if (!mark.NotFound()) {  // a server without a mark is answered by 404
        FailFile("since", NetFailureText(mark));
        return false;
    }
    if (!FetchManifest()) return false;

    const double now = req_.Now != 0 ? req_.Now : DbDate::Now();
    const double server = req_.ServerTime != 0 ? req_.ServerTime : now;
    for (int kind = 1; kind <= kUpdateKindCount; ++kind)
        if (!RunKind(kind, now, server)) return false;
    // Before the statistics, which are worked out from the draws and odds as they then stand.
    if (!guard_.Restore()) {
        Fail("对不起，数据更新无法保留本地数据：" + dmLottery.LastSqlError() + "。本次更新没有导入任何数据！");
        return false;
    }
    progress_.SetLabel("正在统计历史数据...");
    TLotIssue::ReStatNull(&cancel_);
    if (cancel_.IsCancelled()) {
        Cancel();
        return false;
    }
    return true;
}

bool TUpdateRun::Get(const std::string& path, THttpResult& r) {
    const std::string shown = path.substr(0, path.find('?'));
    const auto pastDeadline = [&] {
        Fail("对不起，数据更新超过了 " + std::to_string((runMs_ + 999) / 1000) + " 秒的时限，停在 " + shown +
             "。本次更新没有导入任何数据！");
    };
    if (MsLeft() <= 0) {
        pastDeadline();
        return false;
    }
    r = session_.Get(req_.Base + path, &cancel_, std::max(MsLeft(), 1L));
    if (r.Cancelled) {
        Cancel();
        return false;
    }
    if (r.Completed()) return true;
    if (r.Failure == TNetFailure::Timeout && MsLeft() <= 0)
        pastDeadline();
    else
        FailFile(shown, NetFailureText(r));
    // A server that cannot be reached at all: the advice on the connection.
    if (r.Failure == TNetFailure::Connect) result_.Message += std::string("\r\n\r\n") + kMsgNetFailed;
    return false;
}

bool TUpdateRun::FetchManifest() {
    THttpResult r;
    if (!Get(kManifestPath, r)) return false;
    if (r.NotFound() || (r.Ok() && r.Body.empty())) return true;  // a site without a manifest
    if (!r.Ok()) {
        FailFile(kManifestPath, NetFailureText(r));
        return false;
    }
    std::string why;
    manifest_ = TSiteManifest::Parse(r.Body, why);
    if (!manifest_) {
        FailFile(kManifestPath, "不是文件清单（" + why + "）");
        return false;
    }
    return true;
}

std::optional<std::string> TUpdateRun::FetchDelivery(const std::string& path, int kind) {
    THttpResult r;
    if (!Get(path, r)) return std::nullopt;
    const bool listed = manifest_ && manifest_->Find(path);
    if (r.NotFound() && !listed) return std::string();  // a missing file is an empty delivery
    if (!r.Ok()) {
        FailFile(path, r.NotFound() ? "在文件清单中，服务器却回答 HTTP 404（文件不存在）" : NetFailureText(r));
        return std::nullopt;
    }
    if (r.Body.empty() && !listed) return std::string();
    std::string why = manifest_ ? manifest_->Check(path, r.Body) : std::string();
    if (why.empty()) why = CheckDeliveryText(kind, r.Body);
    if (!why.empty()) {
        FailFile(path, why);
        return std::nullopt;
    }
    return std::move(r.Body);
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
    const std::string path = "data/xml/" + file;
    const std::optional<std::string> body = FetchDelivery(path, kind);
    if (!body) return false;
    if (body->empty()) return true;
    ++result_.Files;
    const std::string content = DropLongLines(DecodeText(*body), file, result_.Skipped);
    const TImportResult imp = DataUpdate(kind, item, content, req_.AppDir, nullptr, req_.LotteryId, &cancel_);
    if (imp.Cancelled) {
        Cancel();
        return false;
    }
    // A delivery that could not be imported as a whole (or whose statement ended the transaction)
    // leaves the update short of it: the update fails.
    if (imp.Failed || !dmLottery.InTransaction()) {
        FailFile(path, "无法导入（" + Inner(imp.Message.empty() ? "导入失败" : imp.Message) + "）");
        return false;
    }
    delivered_[kind] = true;
    for (const auto& s : imp.Skipped) result_.Skipped.push_back(file + " " + s);
    return true;
}

std::string TUpdateRun::Summary(const std::map<std::string, std::string>& before) {
    for (const auto& [issue, draw] : IssueDraws()) {
        auto it = before.find(issue);
        if (it == before.end() || it->second != draw) result_.Issues.push_back(issue);
    }
    std::string m;
    if (result_.Count == 0) {
        m = "恭喜，数据更新完成，没有新的数据！";
    } else {
        m = "恭喜，数据更新完成！共更新 " + std::to_string(result_.Count) + " 条数据";
        if (!result_.Issues.empty()) {
            m += "，新增或更新了 " + std::to_string(result_.Issues.size()) + " 期开奖数据（" + result_.Issues.front();
            if (result_.Issues.size() > 1) m += " 至 " + result_.Issues.back();
            m += "）";
        }
        m += "。";
    }
    return m + GuardNotes();
}

std::string TUpdateRun::GuardNotes() {
    std::string m;
    for (const auto& v : guard_.Kept()) result_.Kept.push_back(v.Issue + " 期" + v.Field);
    for (const auto& v : guard_.Replaced()) result_.Replaced.push_back(v.Issue + " 期" + v.Field);
    if (!guard_.Kept().empty())
        m += "\r\n服务器没有这些数据，已保留本地数据：" + GuardedValuesText(guard_.Kept()) + "。";
    if (!guard_.Replaced().empty())
        m += "\r\n以下本地数据已被服务器数据替换：" + GuardedValuesText(guard_.Replaced()) + "。";
    return m;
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
