/*
 * Runs the win query. SetWinLevelStr marks a range of the nine hit levels and sets their prizes.
 * DoQuery then checks every single line of the result set against the parsed query line and files
 * each hit under a selected level, adding to the counts in mods. WinResultText turns those counts
 * into money text, and the found lines feed the two export texts.
 */
#include "main/WinQuery.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "model/ChipText.h"
#include "model/LineExpand.h"
#include "shell/Encoding.h"
#include "shell/TextFile.h"

namespace qzd {

TArrWinMod LoadCurQueryMod() {
    TArrWinMod mods;
    for (int hits = kPosCount; hits >= 0; --hits) {
        TWinMod m;
        m.Name = hits == kPosCount ? "一等奖" : "中 " + std::to_string(hits) + " 场";
        // Level runs opposite to hits: 8 hits give level 1, 6 hits give level 3 with the name "中 6
        // 场", and 0 hits give level 9.
        m.Level = kPosCount - hits + 1;
        m.Hits = hits;
        m.HitsText = std::to_string(hits);
        mods.push_back(m);
    }
    return mods;
}

void SetWinLevelStr(TArrWinMod& mods, int highIndex, int lowIndex, const std::array<TMoney, 3>& prizes) {
    for (int i = 0; i < static_cast<int>(mods.size()); ++i) {
        TWinMod& m = mods[i];
        // The range is by table index; counts are cleared here, which DoQuery needs because it
        // only adds to them.
        m.Selected = i >= highIndex && i <= lowIndex;
        m.Count = 0;
        m.Prize = m.Level >= 1 && m.Level <= 3 ? prizes[static_cast<size_t>(m.Level - 1)] : 0;
    }
}

int WinModIndexOfHits(const TArrWinMod& mods, std::string_view hitsText) {
    for (int i = 0; i < static_cast<int>(mods.size()); ++i)
        if (mods[i].HitsText == hitsText) return i;
    return -1;
}

std::string ParseQueryLine(std::string_view text, TBinChipF& line) {
    // The length must be exactly kPosCount, and characters are mapped as they are read, so a bad
    // text may leave line partly written. A '#' position can never hit; a '*' position hits any
    // code.
    bool ok = text.size() == kPosCount;
    for (size_t i = 0; ok && i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '3')
            line[i] = LotTables::Value2Mask[c - '0'];
        else if (c == '#')
            line[i] = 0;
        else if (c == '*')
            line[i] = kFullMask;
        else
            ok = false;
    }
    return ok ? "" : std::string(kMsgQueryLineBad) + QuoteForMessage(text);
}

bool WinResultText(const TArrWinMod& mods, std::string& text, TMoney& total) {
    total = 0;
    std::string lines;
    bool any = false;
    TMoney sum = 0;
    for (const auto& m : mods) {
        if (!m.Selected) continue;
        any = true;
        TMoney money = 0;
        // Both count × prize and the running sum are checked; on failure total keeps the 0 set
        // above.
        if (!MoneyMul(m.Count, m.Prize, money) || !MoneyAdd(sum, money, sum)) {
            text = kMsgMoneyOverflow;
            return false;
        }
        lines += m.Name + "  " + std::to_string(m.Count) + " 个，共 " + std::to_string(money) + " 元 \r\n";
    }
    total = sum;
    text = any ? "本次查询结果如下：\r\n\r\n" + lines + "\r\n奖金合计：" + std::to_string(total) + " 元 "
               : std::string(kMsgQueryNothing);
    return true;
}

TWinQueryResult DoQuery(const TBinChipF* recs, size_t count, const TBinChipF& query, TArrWinMod& mods,
                        IProgress& progress) {
    TWinQueryResult r;
    if (count == 0) {
        r.Text = kMsgQueryNoResult;
        return r;
    }
    // Level receiving a line of h hits: the first selected level that asks for h (-1: none).
    std::array<int, kPosCount + 1> levelOfHits;
    levelOfHits.fill(-1);
    // Walked from the end, so when two selected levels ask for the same hits the lower index wins.
    for (int i = static_cast<int>(mods.size()) - 1; i >= 0; --i)
        if (mods[i].Selected && mods[i].Hits >= 0 && mods[i].Hits <= kPosCount) levelOfHits[mods[i].Hits] = i;
    // Positions compared as 64-bit words: a position hits when the masks share a bit.
    uint64_t q = 0;
    std::memcpy(&q, query.data(), sizeof q);
    // Each position is one byte: w & q keeps the shared codes, and the two folds move bits 0..3 of
    // each byte into its bit 0 (bits from the next byte never reach bit 0), so the masked popcount
    // counts the positions with a shared code.
    auto hitsOf = [q](const TBinChipF& line) {
        uint64_t w = 0;
        std::memcpy(&w, line.data(), sizeof w);
        uint64_t x = w & q;
        x |= x >> 1;
        x |= x >> 2;
        return static_cast<int>(__builtin_popcountll(x & 0x0101010101010101ULL));
    };
    // Found lines are gathered in serial order and then placed by a counting sort on the level:
    // the order by level, then by serial number, in two linear passes.
    TArrBonus found;
    found.reserve(count);
    progress.SetLabel(kMsgQuerying);
    progress.SetMax(static_cast<int64_t>(count));
    for (size_t i = 0; i < count; ++i) {
        // On a cancel, the lines found so far are still sorted and priced.
        if (i % 100 == 0) {
            progress.SetPos(static_cast<int64_t>(i));
            progress.ProcessMessages();
            if (progress.IsCancelled()) {
                r.Cancelled = true;
                break;
            }
        }
        const TBinChipF& rec = recs[i];
        auto visit = [&](const TBinChipF& line) {
            const int level = levelOfHits[static_cast<size_t>(hitsOf(line))];
            if (level < 0) return;
            found.push_back({static_cast<int64_t>(i + 1), line, rec, level});
            ++mods[static_cast<size_t>(level)].Count;
        };
        if (IsSingleLine(rec))
            visit(rec);
        else
            ForEachLine(rec, visit);
    }
    // Counting sort: start[m + 1] first counts level m, and the prefix sums turn counts into
    // offsets. Placing the lines in found order keeps serial order within a level; levels with 2,
    // 0 and 3 lines start at 0, 2 and 2.
    std::vector<size_t> start(mods.size() + 1, 0);
    for (const auto& b : found) ++start[static_cast<size_t>(b.ModIndex) + 1];
    for (size_t m = 0; m < mods.size(); ++m) start[m + 1] += start[m];
    r.Found.resize(found.size());
    for (const auto& b : found) r.Found[start[static_cast<size_t>(b.ModIndex)]++] = b;
    r.Overflow = !WinResultText(mods, r.Text, r.Total);
    return r;
}

std::vector<std::string> QueryResultLines(const TArrBonus& found, const TArrWinMod& mods) {
    std::vector<std::string> out;
    out.reserve(found.size() + 1);
    out.emplace_back(kQueryCsvHeader);
    for (const auto& b : found) {
        const TWinMod& m = mods[static_cast<size_t>(b.ModIndex)];
        out.push_back(std::to_string(b.Serial) + "," + ChipText::Bracket(b.Line) + "," + m.Name + "," +
                      std::to_string(m.Prize));
    }
    return out;
}

std::vector<std::string> QueryChipLines(const TArrBonus& found) {
    std::vector<std::string> out;
    out.reserve(found.size());
    for (const auto& b : found) out.push_back(ChipText::Bracket(b.Line));
    return out;
}

std::string WithQueryExtension(const std::string& name, std::string_view ext) {
    // Compares the last three characters in any case: "a.CSV" with "csv" stays, and "result"
    // becomes "result.csv".
    if (name.size() >= 3) {
        std::string tail = name.substr(name.size() - 3);
        std::string want(ext);
        auto lower = [](std::string s) {
            for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        if (lower(tail) == lower(want)) return name;
    }
    return name + "." + std::string(ext);
}

std::string SaveQueryLines(const std::string& path, const std::vector<std::string>& lines) {
    return WriteTextFile(path, JoinLines(lines)) ? "" : kMsgQuerySaveFailed;
}

}  // namespace qzd
