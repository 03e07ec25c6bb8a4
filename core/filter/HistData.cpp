#include "filter/HistData.h"

#include "chip/AChipFunc.h"
#include "data/Database.h"
#include "filter/AdvHelpers.h"
#include "model/LotteryGlobals.h"
#include "shell/Encoding.h"

namespace qzd {

bool THistData::HaveDatabase() { return dmLottery.Connected(); }

std::string THistData::CurrentIssue() {
    if (!Trim(CurIssue).empty()) return Trim(CurIssue);
    if (!HaveDatabase()) return "";
    return Trim(dmLottery.GetFirstValStr("SELECT MAX(LotIssue) FROM FL_Issue", ""));
}

std::vector<THistDraw> THistData::DrawsBefore(const std::string& issue) {
    std::vector<THistDraw> out;
    if (!HaveDatabase()) return out;
    const bool all = issue.empty();
    const std::string sql = all ? "SELECT LotIssue, Result FROM FL_Issue ORDER BY LotIssue"
                                : "SELECT LotIssue, Result FROM FL_Issue WHERE LotIssue < ? ORDER BY LotIssue";
    DbParams params;
    if (!all) params.push_back(issue);
    dmLottery.ForEach(sql, params, [&](const DbRow& r) {
        std::string result = Trim(r.Str(1));
        if (Utf8Length(result) >= 7) out.push_back({Trim(r.Str(0)), std::move(result)});
        return true;
    });
    return out;
}

std::vector<TMediaTip> THistData::TipsOf(const std::string& issue) {
    std::vector<TMediaTip> out;
    if (!HaveDatabase()) return out;
    dmLottery.ForEach("SELECT MediaName, Commend FROM FL_MediaCommend WHERE LotIssue = ? ORDER BY MediaName", {issue},
                      [&](const DbRow& r) {
                          out.push_back({Trim(r.Str(0)), Trim(r.Str(1))});
                          return true;
                      });
    return out;
}

bool THistData::IssueExists(const std::string& issue) {
    if (!HaveDatabase()) return false;
    return dmLottery.GetFirstValInt("SELECT COUNT(*) FROM FL_Issue WHERE LotIssue = ?", 0, {issue}) > 0;
}

std::string THistData::NoHistoryText(const std::string& issue) {
    if (!HaveDatabase()) return "没有历史开奖数据（没有打开数据库）";
    if (issue.empty()) return "没有历史开奖数据";
    return "没有历史开奖数据（第 " + issue + " 期之前没有开奖结果）";
}

bool THistData::ReadCompound(std::string_view text, TBinChipF& rec) {
    if (TAdvFilterFunc::ParseCompound(text, rec)) return true;
    std::string t = Trim(text);
    if (t.find('#') == std::string::npos) return false;
    // The checks refuse an empty position; test the text with a code in its place, then read the
    // real one, where "#" leaves the position empty.
    std::string probe = t;
    for (char& c : probe)
        if (c == '#') c = '0';
    TBinChipF dummy{};
    if (!TAdvFilterFunc::ParseCompound(probe, dummy)) return false;
    rec = TAChipFunc::ChipStr2Bin(t);
    return true;
}

TBinChipF THistData::DrawBits(std::string_view result) {
    TBinChipF rec{};
    for (int i = 0; i < kPosCount && i < static_cast<int>(result.size()); ++i) {
        int v = CharToValue(result[i]);
        rec[i] = v < 0 ? 0 : static_cast<uint8_t>(1u << v);
    }
    return rec;
}

}  // namespace qzd
