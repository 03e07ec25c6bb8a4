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

namespace {
struct TTipHits {
    std::string Issue, Name;
    int64_t Hits;
};

// The tips without a hit count yet (NULL or 0) whose count against their own issue's draw differs
// from the stored one. A tip with no hit keeps 0 and is left alone, so a run that finds nothing new
// writes nothing. Walked in one joined query: the per-issue lookups cost more than the scoring.
// False when the walk was cancelled.
bool ChangedNullHits(IProgress& pr, std::vector<TTipHits>& out) {
    struct Row {
        std::string Issue, Name, Commend, Result;
        bool HasStored;
        int64_t Stored;
    };
    std::vector<Row> rows;
    dmLottery.ForEach(
        "SELECT m.LotIssue, m.MediaName, m.Commend, m.MatchNum, "
        "(SELECT i.Result FROM FL_Issue i WHERE i.LotIssue=m.LotIssue LIMIT 1) "
        "FROM FL_MediaCommend m WHERE (m.MatchNum IS NULL) OR (m.MatchNum <= 0) ORDER BY m.LotIssue",
        {}, [&](const DbRow& r) {
            rows.push_back({r.Str(0), r.Str(1), r.Str(2), r.Str(4), !r.IsNull(3), r.Int(3)});
            return true;
        });
    pr.SetLabel("正在进行历史媒体数据统计，请稍等 ...");
    pr.SetMax(static_cast<int64_t>(rows.size()));
    pr.SetPos(0);
    if (pr.IsCancelled()) return false;  // also when the walk above was cut short
    int64_t pos = 0;
    for (const Row& row : rows) {
        // The issue's own draw only: a tip of an issue without a draw has no hit count yet.
        const std::string result = Trim(row.Result);
        if (Utf8Length(result) > 7) {
            const int64_t hits = TMediaFunc::CalcShot(row.Commend, result);
            if (!row.HasStored || row.Stored != hits) out.push_back({row.Issue, row.Name, hits});
        }
        pr.SetPos(++pos);
        if ((pos & 255) == 0) pr.ProcessMessages();
        if (pr.IsCancelled()) return false;
    }
    return true;
}
}  // namespace

int TMediaFunc::UpdateNullMTStat(IProgress* progress) {
    if (!dmLottery.Connected()) return 0;
    IProgress& pr = progress ? *progress : NullProgress();
    TCancelScope scope(dmLottery, pr);
    std::vector<TTipHits> changed;
    if (!ChangedNullHits(pr, changed)) return -1;
    // No transaction (and no sync to disk) when there is nothing to write.
    if (changed.empty()) return 0;
    TTransaction trans(dmLottery);
    if (!trans.Began()) return kRunNotSaved;
    int written = 0;
    for (const TTipHits& t : changed) {
        if (dmLottery.ExecuteUpdate("UPDATE FL_MediaCommend SET MatchNum=? WHERE LotIssue=? AND MediaName=?",
                                    {t.Hits, t.Issue, t.Name}))
            ++written;
        if (pr.IsCancelled()) return -1;
        if (!dmLottery.TransFailure().empty()) return kRunNotSaved;
    }
    return trans.Commit() ? written : kRunNotSaved;
}

int TMediaFunc::UpdateAllMTStat(IProgress* progress) {
    if (!dmLottery.Connected()) return 0;
    TTransaction trans(dmLottery);
    if (!trans.Began() || !dmLottery.ExecuteUpdate("UPDATE FL_MediaCommend SET MatchNum=NULL")) return kRunNotSaved;
    const int n = UpdateNullMTStat(progress);
    if (n < 0) return n;
    return trans.Commit() ? n : kRunNotSaved;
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
