#pragma once
// The odds filters. Each carries the odds it judges by inside its own condition text, so a saved
// scheme is filtered with the odds it was built with, whatever the database holds later.
//
// 进球数赔率过滤 (goal-count odds, 8 positions) and 波胆赔率过滤 (correct-score odds, 4 matches):
//   first line:   the odds text with every ';' written as '|'  (keeps the stored text on one line)
//   other lines:  "K|" or "D|", measure name, ':', selection flags, ':', low '~' high (decimals)
//                 e.g. "K|赔率和:YYYYnnnn:8.00~15.50"
// The measures are 赔率和, 赔率积 and 赔率均值 over the selected positions (matches).
//
// 胜负赔率过滤 (win/draw/loss odds of the four matches), one line:
//   odds text ','  items  e.g. "2.80#3.74#2.16#...#,PLH:8.0~18.0,PL1:nnnYY,PL3:Ynnnn"
//   PLH:low~high   the odds sum of the line (a 3:3 match may stand for any outcome) must be able
//                  to lie in the range;
//   PLk:five flags the number of matches the line shares with odds line k (k = 1 the
//                  favourites, 2 the second choices, 3 the outsiders) must be able to be one of
//                  the allowed counts 0..4.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/EuroBet.h"
#include "filter/FilterBase.h"

namespace qzd {

// One measure entry of a goal-count or score odds filter.
struct TOddsEntry {
    std::string Line;       // the condition line as written
    bool Remove = false;    // "D|": the line fails inside the range
    int Fid = 0;            // fidOddsSum, fidOddsMult or fidOddsAvg
    TSelFlags Select{};     // positions (goal counts) or matches (scores, first four)
    TOddsVal Low = 0, High = 0;
};

// What the goal-count and the score filter share: the odds line and the measure entries.
class TOddsMeasureFilter : public TSupFilter {
public:
    bool FPrepare() override;
    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;

    // The measure of the entry over a line in code form.
    virtual TOddsVal Measure(const TOddsEntry& entry, const TBinChipD& line) const = 0;
    // Number of selection flags of an entry: 8 positions or 4 matches.
    virtual int SelectCount() const = 0;
    const std::vector<TOddsEntry>& Entries() const { return FEntries; }

    // An entry line, e.g. EntryLine(false, "赔率和", "YYnnnnnn", 15000, 90000) gives
    // "K|赔率和:YYnnnnnn:1.50~9.00".
    static std::string EntryLine(bool remove, const std::string& measure, const std::string& select, TOddsVal low,
                                 TOddsVal high);
    // The odds text as the first condition line (';' -> '|') and back.
    static std::string OddsToLine(const std::string& odds);
    static std::string LineToOdds(const std::string& line);
    // Reads one entry line with selCount flags; false when it is not one.
    static bool ParseEntry(std::string_view line, int selCount, TOddsEntry& entry);
    // A value as the debug view and the windows show it ("%0.2f").
    static std::string ValueText(TOddsVal v);

protected:
    // Reads the odds text into the kind's table; false when a value is not an odds value.
    virtual bool ParseOdds(const std::string& odds) = 0;

private:
    bool Fails(const TOddsEntry& e, const TBinChipD& line, TOddsVal& v) const;
    std::vector<TOddsEntry> FEntries;
};

class TJqsBetFilter : public TOddsMeasureFilter {
public:
    static constexpr const char* kName = "进球数赔率过滤";
    TJqsBetFilter();
    TOddsVal Measure(const TOddsEntry& entry, const TBinChipD& line) const override;
    int SelectCount() const override { return kPosCount; }
    const TBetJqs& Odds() const { return FOdds; }

protected:
    bool ParseOdds(const std::string& odds) override;

private:
    TBetJqs FOdds;
};

class TScoreBetFilter : public TOddsMeasureFilter {
public:
    static constexpr const char* kName = "波胆赔率过滤";
    TScoreBetFilter();
    TOddsVal Measure(const TOddsEntry& entry, const TBinChipD& line) const override;
    int SelectCount() const override { return 4; }
    const TBetScore& Odds() const { return FOdds; }

protected:
    bool ParseOdds(const std::string& odds) override;

private:
    TBetScore FOdds;
};

class TEuroBetFilter : public TSupFilter {
public:
    static constexpr const char* kName = "胜负赔率过滤";
    TEuroBetFilter();
    bool FPrepare() override;
    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;

    // The condition line of the window's settings; an off item is left out.
    struct TSettings {
        std::string Odds;                 // European odds text
        bool SumOn = false;
        TOddsVal Low = 0, High = 0;
        std::array<bool, 3> LineOn{};     // odds lines 1..3
        std::array<std::array<bool, 5>, 3> Allowed{};  // allowed counts 0..4 per odds line
    };
    static std::string BuildLine(const TSettings& s);
    // Reads a condition line back; false when it cannot be prepared.
    static bool ParseLine(std::string_view line, TSettings& s);

    const TSettings& Settings() const { return FSet; }
    // The three odds lines, one outcome character per match.
    const std::array<std::string, 3>& OddsLines() const { return FOddsLines; }

private:
    // Outcome of each match ('3', '1', '0'; 'X' for 3:3, which may be any) and their number.
    static void Outcomes(const TBinChipD& line, char out[4], int& open);
    // Highest count of matches agreeing with odds line k (open matches agree).
    int Agreeing(int k, const char out[4]) const;
    bool SumFails(const TBinChipD& line, TOddsVal& mn, TOddsVal& mx) const;
    bool CountFails(int k, int h, int open) const;

    TSettings FSet;
    TBet310 FOdds;
    std::array<std::string, 3> FOddsLines;
};

// Registration of the three kinds (FilterKinds.cpp).
class TFilterKindTable;
void RegisterOddsFilterKinds(TFilterKindTable& table);

}  // namespace qzd
