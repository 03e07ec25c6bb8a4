#include "data/EuroBet.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "chip/AChipFunc.h"
#include "data/Database.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

namespace qzd {

const char* const kEuroSection = "欧洲赔率";
const char* const kEuroKey = "威廉希尔";
const char* const kScoreSection = "入球赔率";
const char* const kJqsSection = "进球数赔率";
const char* const kStdKey = "std";

namespace {

// q = n / d rounded to the nearest integer, ties to even (d > 0).
int64_t RoundDiv(__int128 n, __int128 d) {
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) {
        r = -r;
    }
    const __int128 twice = 2 * r;
    if (twice > d || (twice == d && (q % 2 != 0))) q += (n < 0) ? -1 : 1;
    return static_cast<int64_t>(q);
}

std::string ReplaceAll(std::string s, char from, const char* to) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == from)
            out += to;
        else
            out += c;
    }
    return out;
}

std::vector<std::string> SplitAt(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        if (p == std::string::npos) {
            out.push_back(s.substr(start));
            break;
        }
        out.push_back(s.substr(start, p - start));
        start = p + 1;
    }
    return out;
}

// Outcome index of a match in the European record: 0 home win, 1 draw, 2 away win.
int OutcomeIndex(uint8_t h, uint8_t a) { return h > a ? 0 : (h < a ? 2 : 1); }

bool IsCode(uint8_t v) { return v <= 3; }

TOddsVal ProductOrZero(TOddsVal p) { return p == kOddsOne ? 0 : p; }

std::string LoadSectionValue(const std::string& file, const std::string& section, bool oldStyle) {
    std::string text;
    if (!FileExists(file) || !ReadTextFile(file, text)) return "";
    const std::vector<std::string> lines = SplitLines(text);
    const std::string header = "[" + section + "]";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != header) continue;
        if (i + 1 >= lines.size()) return "";
        const std::string& next = lines[i + 1];
        size_t eq = next.find('=');
        return eq == std::string::npos ? std::string() : Trim(next.substr(eq + 1));
    }
    if (oldStyle && (lines.size() == 1 || lines.size() == 2)) return Trim(lines[0]);
    return "";
}

bool SaveSectionValue(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& text) {
    TExtIniFile ini(file, false);
    ini.WriteString(section, key, text);
    return ini.Save();
}

// A stored or delivered value as the records take it: a number from 0 to kOddsMax.
bool ReadOdds(const std::string& text, TOddsVal& v) {
    return TEuroBet::StrToOdds(text, v) && v >= 0 && v <= kOddsMax;
}

// Why a value text is not an odds value ("" when it is).
std::string ValueProblem(const std::string& text, bool zeroAllowed) {
    TOddsVal v = 0;
    if (!TEuroBet::StrToOdds(text, v)) return "不是有效的数值";
    if (v < 0) return "赔率不能为负数";
    if (v == 0 && !zeroAllowed) return "赔率必须大于 0";
    if (v > kOddsMax) return "赔率不能超过 100000.00";
    return "";
}

std::string BadOdds(const std::string& value, const std::string& where, const std::string& place,
                    const std::string& problem) {
    return "对不起，赔率数据错误：“" + QuoteForMessage(Trim(value)) + "”（" + where + place + "）" + problem + "！";
}

const char* KindName(TOddsKind kind) {
    switch (kind) {
        case TOddsKind::Euro: return kEuroSection;
        case TOddsKind::Score: return kScoreSection;
        default: return kJqsSection;
    }
}

std::string MatchPlace(TOddsKind kind, size_t match) {
    return std::string(KindName(kind)) + " 第" + std::to_string(match + 1) + "场";
}

std::string CheckEuroText(const std::string& text, const std::string& where) {
    static const char* const kOutcome[3] = {"主胜", "平局", "客胜"};
    const std::vector<std::string> lines = SplitLines(ReplaceAll(text, '#', "\n"));
    const size_t matches = std::min<size_t>(lines.size() / 3, 4);
    for (size_t m = 0; m < matches; ++m) {
        int blanks = 0;
        for (int k = 0; k < 3; ++k) blanks += Trim(lines[3 * m + k]).empty() ? 1 : 0;
        if (blanks == 3) continue;  // a match without odds
        if (blanks > 0)
            return BadOdds(lines[3 * m] + "#" + lines[3 * m + 1] + "#" + lines[3 * m + 2], where,
                           MatchPlace(TOddsKind::Euro, m), "一场比赛的三个赔率必须全部填写");
        for (int k = 0; k < 3; ++k) {
            const std::string why = ValueProblem(lines[3 * m + k], false);
            if (!why.empty())
                return BadOdds(lines[3 * m + k], where, MatchPlace(TOddsKind::Euro, m) + " " + kOutcome[k], why);
        }
    }
    return "";
}

std::string CheckScoreText(const std::string& text, const std::string& where) {
    const std::vector<std::string> groups = SplitLines(ReplaceAll(text, ';', "\n"));
    for (size_t g = 0; g < groups.size() && g < 4; ++g) {
        if (Trim(groups[g]).empty()) continue;
        for (const std::string& raw : SplitAt(groups[g], ',')) {
            const std::string entry = Trim(raw);
            if (entry.size() < 3 || entry[0] < '0' || entry[0] > '9' || entry[2] < '0' || entry[2] > '9')
                return BadOdds(entry, where, MatchPlace(TOddsKind::Score, g), "不是“比分-赔率”的形式");
            if (entry[0] > '3' || entry[2] > '3') continue;  // not a score of this pool: never stored
            const std::string value = entry.size() > 4 ? entry.substr(4) : std::string();
            const std::string why = ValueProblem("0" + value, true);
            if (!why.empty())
                return BadOdds(value, where, MatchPlace(TOddsKind::Score, g) + " 比分 " + entry.substr(0, 3), why);
        }
    }
    return "";
}

std::string CheckJqsText(const std::string& text, const std::string& where) {
    const std::vector<std::string> groups = SplitLines(ReplaceAll(text, ';', "\n"));
    for (size_t g = 0; g < groups.size() && g < static_cast<size_t>(kPosCount); ++g) {
        if (Trim(groups[g]).empty()) continue;
        const std::string place = std::string(kJqsSection) + " 第" + std::to_string(g / 2 + 1) + "场" +
                                  (g % 2 == 0 ? "主队" : "客队");
        const std::vector<std::string> vals = SplitAt(groups[g], ',');
        if (vals.size() != 4) return BadOdds(groups[g], where, place, "每组必须是 4 个赔率");
        for (int k = 0; k < 4; ++k) {
            const std::string why = ValueProblem(vals[k], true);
            if (!why.empty()) return BadOdds(vals[k], where, place + " " + std::to_string(k) + (k == 3 ? "+球" : "球"), why);
        }
    }
    return "";
}

template <class Rec>
bool AnyNonZero(const Rec& rec) {
    for (const auto& row : rec.V)
        for (TOddsVal v : row)
            if (v != 0) return true;
    return false;
}

bool UpdateBetColumn(const std::string& column, const std::string& issue, const std::string& text) {
    if (!dmLottery.IsEmpty("SELECT 1 FROM FL_Bet310 WHERE LotIssue=?", {issue}))
        return dmLottery.ExecuteUpdate("UPDATE FL_Bet310 SET " + column + "=? WHERE LotIssue=?", {text, issue});
    return dmLottery.ExecuteUpdate("INSERT INTO FL_Bet310 (LotIssue, " + column + ") VALUES (?, ?)", {issue, text});
}

}  // namespace

TOddsVal TEuroBet::MulOdds(TOddsVal a, TOddsVal b) {
    // |a * b| < 2^126 always fits; only the quotient may leave 64 bits.
    const __int128 q = static_cast<__int128>(a) * b / kOddsOne;
    if (q >= std::numeric_limits<TOddsVal>::max()) return std::numeric_limits<TOddsVal>::max();
    if (q <= std::numeric_limits<TOddsVal>::min()) return std::numeric_limits<TOddsVal>::min();
    return RoundDiv(static_cast<__int128>(a) * b, kOddsOne);
}

TOddsVal TEuroBet::DivOdds(TOddsVal sum, int64_t count) { return count <= 0 ? 0 : RoundDiv(sum, count); }

bool TEuroBet::StrToOdds(const std::string& textIn, TOddsVal& value) {
    const std::string text = Trim(textIn);
    size_t i = 0;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        neg = text[i] == '-';
        ++i;
    }
    __int128 whole = 0;
    int digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        whole = whole * 10 + (text[i] - '0');
        if (whole > 900000000000000) return false;  // far beyond any odds value
        ++i;
        ++digits;
    }
    __int128 frac = 0;  // in units of 1e-5, for rounding at the fourth decimal
    if (i < text.size() && text[i] == '.') {
        ++i;
        int fd = 0;
        bool sticky = false;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (fd < 5)
                frac = frac * 10 + (text[i] - '0');
            else if (text[i] != '0')
                sticky = true;
            ++fd;
            ++i;
            ++digits;
        }
        for (int k = fd; k < 5; ++k) frac *= 10;
        if (sticky && frac % 10 == 5) frac += 1;  // just above the half: round up
    }
    if (i != text.size() || digits == 0) return false;
    __int128 units = whole * 100000 + frac;  // 1e-5 units
    int64_t v = RoundDiv(units, 10);
    value = neg ? -v : v;
    return true;
}

std::string TEuroBet::OddsToStr(TOddsVal value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    int64_t scale = 1;
    for (int i = decimals; i < 4; ++i) scale *= 10;
    int64_t v = RoundDiv(value, scale);
    const bool neg = v < 0;
    uint64_t a = neg ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
    int64_t div = 1;
    for (int i = 0; i < decimals; ++i) div *= 10;
    std::string s = std::to_string(a / div);
    if (decimals > 0) {
        std::string f = std::to_string(a % div);
        s += "." + std::string(static_cast<size_t>(decimals) - f.size(), '0') + f;
    }
    return neg ? "-" + s : s;
}

// ---- checking -----------------------------------------------------------------------------

std::string TEuroBet::CheckOddsText(TOddsKind kind, const std::string& text, const std::string& where) {
    switch (kind) {
        case TOddsKind::Euro: return CheckEuroText(text, where);
        case TOddsKind::Score: return CheckScoreText(text, where);
        default: return CheckJqsText(text, where);
    }
}

std::string TEuroBet::CheckOddsValue(TOddsKind kind, const std::string& text, const std::string& where) {
    const std::string why = ValueProblem(text, kind != TOddsKind::Euro);
    return why.empty() ? std::string() : BadOdds(text, where, KindName(kind), why);
}

bool TEuroBet::HoldsOdds(TOddsKind kind, const std::string& text) {
    switch (kind) {
        case TOddsKind::Euro: {
            TBet310 rec;
            ConvertBet310Str2Rec(text, rec);
            return AnyNonZero(rec);
        }
        case TOddsKind::Score: {
            TBetScore rec;
            return ConvertScoreBetStr2Rec(text, rec) && AnyNonZero(rec);
        }
        default: {
            TBetJqs rec;
            return ConvertJqsBetStr2Rec(text, rec) && AnyNonZero(rec);
        }
    }
}

// ---- parsing ------------------------------------------------------------------------------

void TEuroBet::ConvertBet310Str2Rec(const std::string& text, TBet310& rec) {
    rec = TBet310{};
    const std::vector<std::string> lines = SplitLines(ReplaceAll(text, '#', "\n"));
    const size_t matches = std::min<size_t>(lines.size() / 3, 4);
    for (size_t m = 0; m < matches; ++m) {
        if (Trim(lines[3 * m]).empty()) continue;
        std::array<TOddsVal, 3> v{};
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) ok = ReadOdds(lines[3 * m + k], v[k]);
        if (ok) rec.V[m] = v;
    }
}

bool TEuroBet::ConvertScoreBetStr2Rec(const std::string& text, TBetScore& rec) {
    rec = TBetScore{};
    const std::vector<std::string> groups = SplitLines(ReplaceAll(text, ';', "\n"));
    for (size_t g = 0; g < groups.size() && g < 4; ++g) {
        if (Trim(groups[g]).empty()) continue;
        for (const std::string& raw : SplitAt(groups[g], ',')) {
            const std::string entry = Trim(raw);
            if (entry.size() < 3 || entry[0] < '0' || entry[0] > '9' || entry[2] < '0' || entry[2] > '9') {
                rec = TBetScore{};
                return false;
            }
            const int h = entry[0] - '0', a = entry[2] - '0';
            TOddsVal v = 0;
            if (!ReadOdds("0" + (entry.size() > 4 ? entry.substr(4) : std::string()), v)) {
                rec = TBetScore{};
                return false;
            }
            if (h > 3 || a > 3) continue;  // not a score of this pool: never stored
            rec.V[g][10 * h + a] = v;
        }
    }
    return true;
}

bool TEuroBet::ConvertJqsBetStr2Rec(const std::string& text, TBetJqs& rec) {
    rec = TBetJqs{};
    const std::vector<std::string> groups = SplitLines(ReplaceAll(text, ';', "\n"));
    for (size_t g = 0; g < groups.size() && g < static_cast<size_t>(kPosCount); ++g) {
        const std::vector<std::string> vals = SplitAt(groups[g], ',');
        if (vals.size() != 4) continue;
        for (int k = 0; k < 4; ++k) {
            if (!ReadOdds(vals[k], rec.V[g][k])) {
                rec = TBetJqs{};
                return false;
            }
        }
    }
    return true;
}

// ---- stored texts -------------------------------------------------------------------------

std::string TEuroBet::GetEuroBetByIssue(const std::string& issue) {
    return dmLottery.GetFirstValStr("SELECT Bet310 FROM FL_Bet310 WHERE LotIssue=?", "", {issue});
}
std::string TEuroBet::GetScoreBetByIssue(const std::string& issue) {
    return dmLottery.GetFirstValStr("SELECT BetScore FROM FL_Bet310 WHERE LotIssue=?", "", {issue});
}
std::string TEuroBet::GetJqsBetByIssue(const std::string& issue) {
    return dmLottery.GetFirstValStr("SELECT BetJqs FROM FL_Bet310 WHERE LotIssue=?", "", {issue});
}
bool TEuroBet::UpdateEuroBetByIssue(const std::string& issue, const std::string& text) {
    return UpdateBetColumn("Bet310", issue, text);
}
bool TEuroBet::UpdateScoreBetByIssue(const std::string& issue, const std::string& text) {
    return UpdateBetColumn("BetScore", issue, text);
}
bool TEuroBet::UpdateJqsBetByIssue(const std::string& issue, const std::string& text) {
    return UpdateBetColumn("BetJqs", issue, text);
}
bool TEuroBet::DeleteBet(const std::string& issue, int kind) {
    if (kind == 1) return UpdateScoreBetByIssue(issue, "");
    if (kind == 2) return UpdateJqsBetByIssue(issue, "");
    return UpdateEuroBetByIssue(issue, "");
}

// ---- odds files ---------------------------------------------------------------------------

std::string TEuroBet::LoadEuroBetFromFile(const std::string& file) { return LoadSectionValue(file, kEuroSection, true); }
std::string TEuroBet::LoadScoreBetFromFile(const std::string& file) {
    return LoadSectionValue(file, kScoreSection, false);
}
std::string TEuroBet::LoadJqsBetFromFile(const std::string& file) { return LoadSectionValue(file, kJqsSection, false); }
bool TEuroBet::SaveEuroBetToFile(const std::string& file, const std::string& text) {
    return SaveSectionValue(file, kEuroSection, kEuroKey, text);
}
bool TEuroBet::SaveScoreBetToFile(const std::string& file, const std::string& text) {
    return SaveSectionValue(file, kScoreSection, kStdKey, text);
}
bool TEuroBet::SaveJqsBetToFile(const std::string& file, const std::string& text) {
    return SaveSectionValue(file, kJqsSection, kStdKey, text);
}

// ---- arithmetic ---------------------------------------------------------------------------

void TEuroBet::GetChipByBet310(const TBet310& rec, std::string& first, std::string& second, std::string& third) {
    first.clear();
    second.clear();
    third.clear();
    for (int m = 0; m < 4; ++m) {
        char c[3] = {'3', '1', '0'};
        TOddsVal v[3] = {rec.V[m][0], rec.V[m][1], rec.V[m][2]};
        auto cas = [&](int i, int j) {
            if (v[i] > v[j]) {
                std::swap(v[i], v[j]);
                std::swap(c[i], c[j]);
            }
        };
        cas(0, 1);
        cas(0, 2);
        cas(1, 2);
        first += c[0];
        second += c[1];
        third += c[2];
    }
}

void TEuroBet::GetChipByBet310(const std::string& text, std::string& first, std::string& second, std::string& third) {
    TBet310 rec;
    ConvertBet310Str2Rec(text, rec);
    GetChipByBet310(rec, first, second, third);
}

TOddsVal TEuroBet::GetBet310Sum(const TBet310& rec, const TBinChipD& line) {
    TOddsVal sum = 0;
    for (int m = 0; m < 4; ++m) sum += rec.V[m][OutcomeIndex(line[2 * m], line[2 * m + 1])];
    return sum;
}

void TEuroBet::GetBet310Sum(const TBet310& rec, const TBinChipD& line, TOddsVal& max, TOddsVal& min) {
    max = 0;
    min = 0;
    for (int m = 0; m < 4; ++m) {
        const uint8_t h = line[2 * m], a = line[2 * m + 1];
        if (h == 3 && a == 3) {
            max += *std::max_element(rec.V[m].begin(), rec.V[m].end());
            min += *std::min_element(rec.V[m].begin(), rec.V[m].end());
        } else {
            const TOddsVal v = rec.V[m][OutcomeIndex(h, a)];
            max += v;
            min += v;
        }
    }
}

TOddsVal TEuroBet::GetBet310Mult(const TBet310& rec, const TBinChipD& line) {
    TOddsVal p = kOddsOne;
    for (int m = 0; m < 4; ++m) p = MulOdds(p, rec.V[m][OutcomeIndex(line[2 * m], line[2 * m + 1])]);
    return ProductOrZero(p);
}

TOddsVal TEuroBet::GetBetScoreSum(const TBetScore& rec, const TBinChipD& line, const TMatchSelect& matches) {
    TOddsVal sum = 0;
    for (int m = 0; m < 4; ++m) {
        const uint8_t h = line[2 * m], a = line[2 * m + 1];
        if (matches[m] && IsCode(h) && IsCode(a)) sum += rec.V[m][10 * h + a];
    }
    return sum;
}

TOddsVal TEuroBet::GetBetScoreAvg(const TBetScore& rec, const TBinChipD& line, const TMatchSelect& matches) {
    int n = 0;
    for (int m = 0; m < 4; ++m)
        if (matches[m]) ++n;
    return DivOdds(GetBetScoreSum(rec, line, matches), n);
}

TOddsVal TEuroBet::GetBetScoreMult(const TBetScore& rec, const TBinChipD& line, const TMatchSelect& matches) {
    TOddsVal p = kOddsOne;
    for (int m = 0; m < 4; ++m) {
        const uint8_t h = line[2 * m], a = line[2 * m + 1];
        // A score without odds (0: the cell was left empty) is no factor: the product of the
        // other matches still ranks the line.
        if (!matches[m] || !IsCode(h) || !IsCode(a)) continue;
        const TOddsVal v = rec.V[m][10 * h + a];
        if (v > 0) p = MulOdds(p, v);
    }
    return ProductOrZero(p);
}

TOddsVal TEuroBet::GetBetJqsSum(const TBetJqs& rec, const std::string& line) {
    TOddsVal sum = 0;
    for (size_t i = 0; i < line.size() && i < static_cast<size_t>(kPosCount); ++i) {
        const int c = CharToValue(line[i]);
        if (c >= 0) sum += rec.V[i][c];
    }
    return sum;
}

TOddsVal TEuroBet::GetBetJqsMult(const TBetJqs& rec, const std::string& line) {
    TOddsVal p = kOddsOne;
    for (size_t i = 0; i < line.size() && i < static_cast<size_t>(kPosCount); ++i) {
        const int c = CharToValue(line[i]);
        if (c >= 0) p = MulOdds(p, rec.V[i][c]);
    }
    return ProductOrZero(p);
}

TOddsVal TEuroBet::GetBetJqsSum(const TBetJqs& rec, const TBinChipD& line, const TPosSelect& positions) {
    TOddsVal sum = 0;
    for (int i = 0; i < kPosCount; ++i)
        if (positions[i] && IsCode(line[i])) sum += rec.V[i][line[i]];
    return sum;
}

TOddsVal TEuroBet::GetBetJqsMult(const TBetJqs& rec, const TBinChipD& line, const TPosSelect& positions) {
    TOddsVal p = kOddsOne;
    for (int i = 0; i < kPosCount; ++i)
        if (positions[i] && IsCode(line[i])) p = MulOdds(p, rec.V[i][line[i]]);
    return ProductOrZero(p);
}

TOddsVal TEuroBet::GetBetJqsAvg(const TBetJqs& rec, const TBinChipD& line, const TPosSelect& positions) {
    int n = 0;
    for (int i = 0; i < kPosCount; ++i)
        if (positions[i]) ++n;
    return DivOdds(GetBetJqsSum(rec, line, positions), n);
}

TOddsVal TEuroBet::GetBetJqsAvg1st(const TBetJqs& rec, const TPosSelect& positions) {
    TOddsVal sum = 0;
    int n = 0;
    for (int i = 0; i < kPosCount; ++i) {
        if (!positions[i]) continue;
        sum += *std::min_element(rec.V[i].begin(), rec.V[i].end());
        ++n;
    }
    return DivOdds(sum, n);
}

TOddsVal TEuroBet::GetBetJqsAvg1st(const std::string& text, const TPosSelect& positions) {
    TBetJqs rec;
    if (!ConvertJqsBetStr2Rec(text, rec)) return 0;
    return GetBetJqsAvg1st(rec, positions);
}

// ---- statistics ---------------------------------------------------------------------------

int TEuroBet::UpdateNullStat(IProgress* progress) {
    if (!dmLottery.Connected()) return 0;
    IProgress& pr = progress ? *progress : NullProgress();
    TCancelScope scope(dmLottery, pr);
    struct Row {
        std::string Issue, Result, Bet;
    };
    std::vector<Row> rows;
    dmLottery.ForEach(
        "SELECT a.LotIssue, b.Result, a.Bet310 FROM FL_Bet310 AS a, FL_Issue AS b WHERE a.LotIssue=b.LotIssue AND "
        "(b.Result IS NOT NULL) AND ((a.Bet310Sum IS NULL) OR a.Bet310Sum<=0)",
        {}, [&](const DbRow& r) {
            rows.push_back({r.Str(0), r.Str(1), r.Str(2)});
            return true;
        });
    pr.SetLabel("正在进行历史赔率数据统计，请稍等 ...");
    pr.SetMax(static_cast<int64_t>(rows.size()));
    pr.SetPos(0);
    if (pr.IsCancelled()) return -1;  // also when the walk above was cut short
    TTransaction trans(dmLottery);
    if (!trans.Began()) return kRunNotSaved;
    int written = 0;
    int64_t pos = 0;
    for (const Row& row : rows) {
        const std::string res = Trim(row.Result);
        if (Utf8Length(res) > 7) {
            const TBinChipD line = TAChipFunc::ChipStr2BinD(res);
            const TBinChip310 outcome = TAChipFunc::ChipBin2Chip310F(line, false);
            TBet310 rec;
            ConvertBet310Str2Rec(row.Bet, rec);
            std::string first, second, third;
            GetChipByBet310(rec, first, second, third);
            const TBinChipF fav = TAChipFunc::Chip310Str2Bin(first);
            const TBinChipF sec = TAChipFunc::Chip310Str2Bin(second);
            int hit1 = 0, hit2 = 0;
            for (int m = 0; m < 4; ++m) {
                if (outcome[m] & fav[m]) ++hit1;
                if (outcome[m] & sec[m]) ++hit2;
            }
            const TOddsVal sum = GetBet310Sum(rec, line);
            const double sum2 = static_cast<double>(RoundDiv(sum, 100)) / 100.0;  // two decimals
            if (dmLottery.ExecuteUpdate(
                    "UPDATE FL_Bet310 SET Bet310Sum=?, Bet310Hit1=?, Bet310Hit2=?, Bet310Hit3=? WHERE LotIssue=?",
                    {sum2, static_cast<int64_t>(hit1), static_cast<int64_t>(hit2),
                     static_cast<int64_t>(4 - hit1 - hit2), row.Issue}))
                ++written;
        }
        pr.SetPos(++pos);
        if ((pos & 63) == 0) pr.ProcessMessages();
        if (pr.IsCancelled()) return -1;
        if (!dmLottery.TransFailure().empty()) return kRunNotSaved;
    }
    return trans.Commit() ? written : kRunNotSaved;
}

int TEuroBet::UpdateAllStat(IProgress* progress) {
    if (!dmLottery.Connected()) return 0;
    TTransaction trans(dmLottery);
    if (!trans.Began() || !dmLottery.ExecuteUpdate("UPDATE FL_Bet310 SET Bet310Sum=NULL")) return kRunNotSaved;
    const int n = UpdateNullStat(progress);
    if (n < 0) return n;
    return trans.Commit() ? n : kRunNotSaved;
}

}  // namespace qzd
