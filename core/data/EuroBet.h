#pragma once
// Odds of an issue: the three odds texts (European win/draw/loss, correct score, goal count),
// their records, the odds files (*.pl), the fixed-point arithmetic over a line and the odds
// statistics stored beside the history.
//
// Odds values are fixed-point: units of 1/10000 in a signed 64-bit integer (1.85 is 18500).
// Products start at 10000 and are rounded after each factor; a product of exactly 1.0 answers 0.
#include <array>
#include <cstdint>
#include <string>

#include "model/LotteryDef.h"
#include "shell/Progress.h"

namespace qzd {

using TOddsVal = int64_t;
constexpr TOddsVal kOddsOne = 10000;
// The largest odds value the system takes (100,000.00). Real odds stay far below it; the bound
// keeps every sum and average of a record far inside 64 bits. Products are capped (MulOdds).
constexpr TOddsVal kOddsMax = 100000 * kOddsOne;

// The three kinds of odds texts.
enum class TOddsKind { Euro, Score, Jqs };

// European odds of the four matches: [match][0] home win (outcome 3), [1] draw (1), [2] away win (0).
struct TBet310 {
    std::array<std::array<TOddsVal, 3>, 4> V{};
};
// Correct-score odds: [match][10 * home goals + away goals].
constexpr int kScoreSlots = 45;
struct TBetScore {
    std::array<std::array<TOddsVal, kScoreSlots>, 4> V{};
};
// Goal-count odds: [position][goals 0, 1, 2, 3+].
struct TBetJqs {
    std::array<std::array<TOddsVal, 4>, kPosCount> V{};
};

// Match and position selections: non-zero means selected.
using TMatchSelect = std::array<uint8_t, 4>;
using TPosSelect = std::array<uint8_t, kPosCount>;

class TEuroBet {
public:
    // A decimal text as a fixed-point value; false when it is not a number.
    static bool StrToOdds(const std::string& text, TOddsVal& value);
    // A fixed-point value as text with the given number of decimals ("1.85").
    static std::string OddsToStr(TOddsVal value, int decimals = 2);

    // Why an odds text cannot be stored ("" when it can): the first bad value, quoted, and where
    // it stands (where, e.g. the issue, then the kind and the match or position). A value must be
    // a number above 0 and at most kOddsMax; in score and goal-count texts 0 is the form of an
    // empty cell and is taken. A European match is given whole or left blank; a goal-count group
    // holds four values. The odds-entry windows check with it on entry, the imports on import.
    static std::string CheckOddsText(TOddsKind kind, const std::string& text, const std::string& where = "");
    // The same for one value of an entry cell.
    static std::string CheckOddsValue(TOddsKind kind, const std::string& text, const std::string& where = "");
    // True when the text holds at least one odds value that is not 0.
    static bool HoldsOdds(TOddsKind kind, const std::string& text);

    // European text: values separated by "#" or line breaks; up to four matches of three values.
    // A match whose first value is blank stays 0; a match with a value that is not an odds value
    // (not a number, negative or above kOddsMax) is set back to 0. Values beyond the twelfth are
    // ignored.
    static void ConvertBet310Str2Rec(const std::string& text, TBet310& rec);
    // Score text: up to four groups separated by ";", entries "h:a-odds" separated by ",".
    // False (record cleared) when an entry cannot be read or its value is not an odds value;
    // entries whose goals lie outside 0..3 are outside the format and ignored.
    static bool ConvertScoreBetStr2Rec(const std::string& text, TBetScore& rec);
    // Goal-count text: up to eight groups separated by ";", four values each; a group without
    // exactly four values stays 0. False (record cleared) when a value is not an odds value.
    static bool ConvertJqsBetStr2Rec(const std::string& text, TBetJqs& rec);

    // Stored texts of an issue ("" when none).
    static std::string GetEuroBetByIssue(const std::string& issue);
    static std::string GetScoreBetByIssue(const std::string& issue);
    static std::string GetJqsBetByIssue(const std::string& issue);
    // Stores a text: updates the issue's row of FL_Bet310, or adds one. True when it ran.
    static bool UpdateEuroBetByIssue(const std::string& issue, const std::string& text);
    static bool UpdateScoreBetByIssue(const std::string& issue, const std::string& text);
    static bool UpdateJqsBetByIssue(const std::string& issue, const std::string& text);
    // Stores an empty text for the issue: kind 1 score odds, 2 goal-count odds, else European.
    static bool DeleteBet(const std::string& issue, int kind);

    // Odds files: one section per kind ("欧洲赔率"/"威廉希尔", "入球赔率"/"std", "进球数赔率"/"std").
    static std::string LoadEuroBetFromFile(const std::string& file);
    static std::string LoadScoreBetFromFile(const std::string& file);
    static std::string LoadJqsBetFromFile(const std::string& file);
    static bool SaveEuroBetToFile(const std::string& file, const std::string& text);
    static bool SaveScoreBetToFile(const std::string& file, const std::string& text);
    static bool SaveJqsBetToFile(const std::string& file, const std::string& text);

    // Outcome characters of each match ordered by odds, lowest first (equal odds keep 3, 1, 0):
    // favourites, second and third choices as 4-character texts.
    static void GetChipByBet310(const TBet310& rec, std::string& first, std::string& second, std::string& third);
    static void GetChipByBet310(const std::string& text, std::string& first, std::string& second, std::string& third);

    // Sum over the four matches of the odds of the line's outcome (3:3 is a draw).
    static TOddsVal GetBet310Sum(const TBet310& rec, const TBinChipD& line);
    // Largest and smallest possible sums: a match 3:3 (open outcome) adds its largest odds to the
    // maximum and its smallest to the minimum.
    static void GetBet310Sum(const TBet310& rec, const TBinChipD& line, TOddsVal& max, TOddsVal& min);
    static TOddsVal GetBet310Mult(const TBet310& rec, const TBinChipD& line);

    static TOddsVal GetBetScoreSum(const TBetScore& rec, const TBinChipD& line, const TMatchSelect& matches);
    static TOddsVal GetBetScoreAvg(const TBetScore& rec, const TBinChipD& line, const TMatchSelect& matches);
    // Product over the selected matches; a score whose odds are 0 (missing) is skipped.
    static TOddsVal GetBetScoreMult(const TBetScore& rec, const TBinChipD& line, const TMatchSelect& matches);

    // Over the eight positions of a line text; characters outside 0..3 are skipped.
    static TOddsVal GetBetJqsSum(const TBetJqs& rec, const std::string& line);
    static TOddsVal GetBetJqsMult(const TBetJqs& rec, const std::string& line);
    // Over the selected positions of a value line; codes outside 0..3 are skipped, a goal-count
    // odds value of 0 is multiplied in (and makes the product 0).
    static TOddsVal GetBetJqsSum(const TBetJqs& rec, const TBinChipD& line, const TPosSelect& positions);
    static TOddsVal GetBetJqsMult(const TBetJqs& rec, const TBinChipD& line, const TPosSelect& positions);
    static TOddsVal GetBetJqsAvg(const TBetJqs& rec, const TBinChipD& line, const TPosSelect& positions);
    // Average over the selected positions of the lowest of the four goal-count odds.
    static TOddsVal GetBetJqsAvg1st(const TBetJqs& rec, const TPosSelect& positions);
    static TOddsVal GetBetJqsAvg1st(const std::string& text, const TPosSelect& positions);

    // Odds statistics of drawn issues: Bet310Sum and Bet310Hit1..3. UpdateNullStat fills the rows
    // still without a sum; UpdateAllStat recomputes every row. Number of rows written; -1 when
    // cancelled, kRunNotSaved when the database could not keep it (nothing of that run is kept).
    static int UpdateNullStat(IProgress* progress = nullptr);
    static int UpdateAllStat(IProgress* progress = nullptr);

    // Fixed-point product step: a * b / 10000, rounded to the nearest (ties to even); a product
    // beyond 64 bits is held at the largest (smallest) value rather than wrapping.
    static TOddsVal MulOdds(TOddsVal a, TOddsVal b);
    // Fixed-point quotient of a sum by a count, rounded the same way.
    static TOddsVal DivOdds(TOddsVal sum, int64_t count);
};

// Section and key names of the odds file.
extern const char* const kEuroSection;   // "欧洲赔率"
extern const char* const kEuroKey;       // "威廉希尔"
extern const char* const kScoreSection;  // "入球赔率"
extern const char* const kJqsSection;    // "进球数赔率"
extern const char* const kStdKey;        // "std"

}  // namespace qzd
