#include "data/MediaFunc.h"

#include <cmath>
#include <vector>

#include "chip/AChipFunc.h"
#include "data/Database.h"
#include "data/LotIssue.h"
#include "shell/Encoding.h"

namespace qzd {

namespace {
std::string JoinCrLf(const std::vector<std::string>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += "\r\n";
        out += v[i];
    }
    return out;
}
}  // namespace

int TMediaFunc::CalcShot(const std::string& commend, const std::string& result) {
    const TBinChipF a = TAChipFunc::ChipStr2Bin(commend);
    const TBinChipF b = TAChipFunc::ChipStr2Bin(result);
    int n = 0;
    for (int i = 0; i < kPosCount; ++i)
        if (a[i] & b[i]) ++n;
    return n;
}

int TMediaFunc::UpdateNullMTStat(IProgress* progress) {
    if (!dmLottery.Connected()) return 0;
    IProgress& pr = progress ? *progress : NullProgress();
    TCancelScope scope(dmLottery, pr);
    struct Row {
        std::string Issue, Name, Commend;
    };
    std::vector<Row> rows;
    dmLottery.ForEach(
        "SELECT LotIssue, MediaName, Commend FROM FL_MediaCommend WHERE (MatchNum IS NULL) OR (MatchNum <= 0) "
        "ORDER BY LotIssue",
        {}, [&](const DbRow& r) {
            rows.push_back({r.Str(0), r.Str(1), r.Str(2)});
            return true;
        });
    pr.SetLabel("正在进行历史媒体数据统计，请稍等 ...");
    pr.SetMax(static_cast<int64_t>(rows.size()));
    pr.SetPos(0);
    dmLottery.BeginTrans();
    if (pr.IsCancelled()) {  // also when the walk above was cut short
        dmLottery.RollbackTrans();
        return -1;
    }
    std::string lastIssue, result;
    bool haveIssue = false;
    int written = 0;
    int64_t pos = 0;
    for (const Row& row : rows) {
        if (!haveIssue || row.Issue != lastIssue) {
            // The issue's own draw only: a tip of an issue without a draw has no hit count yet.
            result = Trim(dmLottery.GetFirstValStr("SELECT Result FROM FL_Issue WHERE LotIssue=?", "", {row.Issue}));
            lastIssue = row.Issue;
            haveIssue = true;
        }
        if (Utf8Length(result) > 7) {
            if (dmLottery.ExecuteUpdate("UPDATE FL_MediaCommend SET MatchNum=? WHERE LotIssue=? AND MediaName=?",
                                        {static_cast<int64_t>(CalcShot(row.Commend, result)), row.Issue, row.Name}))
                ++written;
        }
        pr.SetPos(++pos);
        if ((pos & 255) == 0) pr.ProcessMessages();
        if (pr.IsCancelled()) {
            dmLottery.RollbackTrans();
            return -1;
        }
    }
    dmLottery.CommitTrans();
    return written;
}

int TMediaFunc::UpdateAllMTStat(IProgress* progress) {
    if (!dmLottery.Connected()) return 0;
    dmLottery.BeginTrans();
    dmLottery.ExecuteUpdate("UPDATE FL_MediaCommend SET MatchNum=NULL");
    int n = UpdateNullMTStat(progress);
    if (n < 0) {
        dmLottery.RollbackTrans();
        return -1;
    }
    dmLottery.CommitTrans();
    return n;
}

std::string TMediaFunc::GetAllMTName() {
    std::vector<std::string> v;
    dmLottery.ForEach("SELECT DISTINCT MediaName FROM FL_MediaCommend ORDER BY MediaName", {}, [&](const DbRow& r) {
        v.push_back(r.Str(0));
        return true;
    });
    return JoinCrLf(v);
}

std::string TMediaFunc::GetTopMtName(int n) {
    std::vector<std::string> v;
    if (n <= 0) return "";
    dmLottery.ForEach(
        "SELECT MediaName, COUNT(*) AS Tips FROM FL_MediaCommend GROUP BY MediaName ORDER BY Tips DESC, MediaName "
        "LIMIT ?",
        {static_cast<int64_t>(n)}, [&](const DbRow& r) {
            v.push_back(Trim(r.Str(0)));
            return true;
        });
    return JoinCrLf(v);
}

std::string TMediaFunc::GetMtChips(const std::string& issue) {
    std::vector<std::string> v;
    dmLottery.ForEach("SELECT Commend FROM FL_MediaCommend WHERE LotIssue=? ORDER BY rowid", {issue},
                      [&](const DbRow& r) {
                          v.push_back(Trim(r.Str(0)));
                          return true;
                      });
    return JoinCrLf(v);
}

int64_t TMediaFunc::GetShotAvg(const std::string& issue) {
    const double avg = dmLottery.GetFirstValDbl("SELECT AVG(MatchNum) FROM FL_MediaCommend WHERE LotIssue=?", 0, {issue});
    return static_cast<int64_t>(std::llround(avg * 10000.0));
}

}  // namespace qzd
