#include "filter/MediaEdit.h"

#include <algorithm>

#include "chip/AChipFunc.h"
#include "data/Database.h"
#include "filter/MediaFilters.h"
#include "shell/Encoding.h"

namespace qzd {

std::vector<std::string> TSupMediaEdit::Fields(const std::string& line) {
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
        size_t bar = line.find('|', start);
        f.push_back(line.substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    f.resize(std::max<size_t>(f.size(), 6));
    return f;
}

std::string TSupMediaEdit::Join(const std::vector<std::string>& f) {
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) out += (i ? "|" : "") + f[i];
    return out;
}

std::string TSupMediaEdit::Validate(const std::vector<std::string>& lines, int& bad) {
    bad = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto f = Fields(lines[i]);
        const std::string tip = TAChipFunc::ChangeFormatDH2KH(Trim(f[2]));
        std::string msg = tip.empty() ? std::string("对不起，投注内容为空！") : TAChipFunc::ValidateChip(tip);
        if (!msg.empty()) {
            bad = static_cast<int>(i);
            return kMsgSupMediaInvalid + msg;
        }
        for (size_t j = i + 1; j < lines.size(); ++j) {
            const auto g = Fields(lines[j]);
            if (g[1] == f[1] && Trim(g[2]) == Trim(f[2])) {
                bad = static_cast<int>(j);
                return std::string(kMsgSupMediaInvalid) + kMsgSupMediaDuplicate;
            }
        }
    }
    return "";
}

void TSupMediaEdit::SortBySize(std::vector<std::string>& lines) {
    std::vector<std::pair<int64_t, std::string>> keyed;
    for (auto& l : lines) keyed.emplace_back(TAChipFunc::GetChipCount(Trim(Fields(l)[2])), l);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < lines.size(); ++i) lines[i] = keyed[i].second;
}

void TSupMediaEdit::SortByName(std::vector<std::string>& lines) {
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return Fields(a)[1] < Fields(b)[1]; });
}

std::vector<std::string> TSupMediaEdit::LinesOfTips(const std::vector<TMediaTip>& tips, const TSupMediaRanges& r) {
    std::vector<std::string> out;
    for (const auto& t : tips) out.push_back(TSupMTFilter::MakeLine(true, t.Name, t.Tip, r.Low, r.High, r.Low2, r.High2, r.Delete));
    return out;
}

std::vector<std::string> TSupMediaEdit::LinesOfDraws(const std::vector<THistDraw>& draws, const TSupMediaRanges& r) {
    std::vector<std::string> out;
    for (const auto& d : draws) {
        std::string res = Utf8Left(Trim(d.Result), 8);
        if (Utf8Length(res) < 8) continue;
        out.push_back(TSupMTFilter::MakeLine(true, d.Issue, res, r.Low, r.High, r.Low2, r.High2, r.Delete));
    }
    return out;
}

int TSupMediaEdit::SaveTipsToDatabase(const std::string& issue, const std::vector<std::string>& lines) {
    if (!dmLottery.Connected()) return 0;
    int stored = 0;
    for (const auto& l : lines) {
        const auto f = Fields(l);
        const std::string tip = Trim(f[2]);
        if (Trim(f[1]).empty() || tip.empty()) continue;
        if (dmLottery.GetFirstValInt("SELECT COUNT(*) FROM FL_MediaCommend WHERE LotIssue = ? AND MediaName = ?", 0,
                                     {issue, f[1]}) > 0)
            continue;
        if (dmLottery.ExecuteUpdate("INSERT INTO FL_MediaCommend(LotIssue, MediaName, Commend, FsCount) VALUES(?, ?, ?, ?)",
                                    {issue, f[1], tip, static_cast<int64_t>(TAChipFunc::GetChipCount(tip))}))
            ++stored;
    }
    return stored;
}

}  // namespace qzd
