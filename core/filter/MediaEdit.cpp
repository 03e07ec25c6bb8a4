#include "filter/MediaEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chip/AChipFunc.h"
#include "data/Database.h"
#include "filter/FltText.h"
#include "filter/HistShotFilters.h"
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

int TSupMediaEdit::SetField(std::vector<std::string>& lines, const std::vector<size_t>& indexes, TSupField field,
                            const std::string& value) {
    int changed = 0;
    for (size_t i : indexes) {
        if (i >= lines.size()) continue;
        auto f = Fields(lines[i]);
        switch (field) {
        case TSupField::Name: f[1] = value; break;
        case TSupField::Tip: f[2] = value; break;
        case TSupField::Action: f[5] = value; break;
        default: {
            // A range is low "-" high; only the named end changes.
            std::string& range = f[field == TSupField::Low || field == TSupField::High ? 3 : 4];
            const size_t dash = range.find('-', 1);
            std::string low = range.substr(0, dash);
            std::string high = dash == std::string::npos ? "" : range.substr(dash + 1);
            (field == TSupField::Low || field == TSupField::Low2 ? low : high) = value;
            range = low + "-" + high;
            break;
        }
        }
        const std::string line = Join(f);
        if (line != lines[i]) {
            lines[i] = line;
            ++changed;
        }
    }
    return changed;
}

int TSupMediaEdit::ShiftRange(std::vector<std::string>& lines, const std::vector<size_t>& indexes, TRangeShift shift,
                              bool second) {
    int changed = 0;
    for (size_t i : indexes) {
        if (i >= lines.size()) continue;
        auto f = Fields(lines[i]);
        std::string& range = f[second ? 4 : 3];
        const size_t dash = range.find('-', 1);
        int low = 0, high = 0;
        if (dash == std::string::npos || !TryStrToInt(range.substr(0, dash), low) ||
            !TryStrToInt(range.substr(dash + 1), high))
            continue;
        ShiftRangeEnd(low, high, shift, 0, kPosCount);
        range = std::to_string(low) + "-" + std::to_string(high);
        const std::string line = Join(f);
        if (line != lines[i]) {
            lines[i] = line;
            ++changed;
        }
    }
    return changed;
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

std::vector<TShotSetRow> TSupMediaEdit::DefaultShotSetRows() {
    static const int64_t kClasses[12][2] = {{1, 1},         {2, 16},          {17, 32},    {33, 64},
                                            {65, 128},      {129, 256},       {257, 512},  {513, 1024},
                                            {1025, 4096},   {4097, 10000},    {10000, 50000}, {50000, 99999999}};
    std::vector<TShotSetRow> rows;
    for (int i = 1; i <= 12; ++i) {
        TShotSetRow r;
        r.CountLow = kClasses[i - 1][0];
        r.CountHigh = kClasses[i - 1][1];
        // The formula runs past 8 for the last rows; the lists hold 0..8 only.
        r.Low = std::min(i / 2 + 1, kPosCount);
        r.High = std::min(static_cast<int>(std::nearbyint(i / 1.2)) + 1, kPosCount);
        r.Low2 = std::max(r.Low - 1, 0);
        r.High2 = std::min(r.High + 1, kPosCount);
        rows.push_back(r);
    }
    return rows;
}

std::string TSupMediaEdit::ShotSetText(const std::vector<TShotSetRow>& rows) {
    std::string out;
    for (const auto& r : rows) {
        if (!r.On) continue;
        if (!out.empty()) out += "\r\n";
        out += r.ClassText() + "|" + std::to_string(r.Low) + "-" + std::to_string(r.High) + ":" + std::to_string(r.Low2) +
               "-" + std::to_string(r.High2);
    }
    return out;
}

void TSupMediaEdit::ReadShotSetText(std::string_view text, std::vector<TShotSetRow>& rows) {
    std::string t(text);
    for (char& c : t)
        if (c == ';') c = '\n';
    const auto lines = SplitFltLines(t);
    for (auto& r : rows) {
        r.On = false;
        const std::string head = r.ClassText() + "|";
        for (const auto& raw : lines) {
            const std::string l = Trim(raw);
            if (l.rfind(head, 0) != 0) continue;
            int v[4];
            if (std::sscanf(l.c_str() + head.size(), "%d-%d:%d-%d", &v[0], &v[1], &v[2], &v[3]) != 4) continue;
            r.On = true;
            r.Low = v[0];
            r.High = v[1];
            r.Low2 = v[2];
            r.High2 = v[3];
            break;
        }
    }
}

int TSupMediaEdit::ApplyShotSet(std::vector<std::string>& lines, const std::vector<size_t>& indexes,
                                const std::vector<TShotSetRow>& rows) {
    int changed = 0;
    for (size_t i : indexes) {
        if (i >= lines.size()) continue;
        auto f = Fields(lines[i]);
        const int64_t count = TAChipFunc::GetChipCount(Trim(f[2]));
        for (const auto& r : rows) {
            if (!r.On || count < r.CountLow || count > r.CountHigh) continue;
            f[3] = std::to_string(r.Low) + "-" + std::to_string(r.High);
            f[4] = std::to_string(r.Low2) + "-" + std::to_string(r.High2);
            lines[i] = Join(f);
            ++changed;
            break;
        }
    }
    return changed;
}

int TSupMediaEdit::ApplyShotRate(std::vector<std::string>& lines, const TBinChipF& reference, int64_t below,
                                 int64_t above) {
    TShotRateSetting s;
    s.UserChip = reference;
    s.Below = below;
    s.Above = above;
    int changed = 0;
    for (auto& l : lines) {
        auto f = Fields(l);
        TBinChipF tip{};
        if (!THistData::ReadCompound(f[2], tip)) continue;
        int low = 0, high = 0;
        ShotRateRange(s, tip, low, high);
        f[3] = std::to_string(low) + "-" + std::to_string(high);
        f[4] = std::to_string(std::max(low - 2, 0)) + "-" + std::to_string(std::min(high + 2, kPosCount));
        l = Join(f);
        ++changed;
    }
    return changed;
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
