#pragma once
// What the history and media kinds read from the lottery database: the draw results before the
// current issue and the tips of an issue. Each kind reads them once, in its preparation (on the
// thread that prepares the run), and keeps what it needs in its own tables, so that the run never
// queries per line.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/LotteryDef.h"

namespace qzd {

// Hit count of every line against one compound, as two 256-entry tables over the halves of the
// line id (positions 1-4 and 5-8): the hot loops of the hit kinds look the count up instead of
// walking eight positions.
struct THitTable {
    std::array<uint8_t, 256> First{};
    std::array<uint8_t, 256> Second{};
    static THitTable Of(const TBinChipF& chip) {
        THitTable t;
        for (int h = 0; h < 256; ++h) {
            int a = 0, b = 0;
            for (int i = 0; i < 4; ++i) {
                const int code = (h >> (2 * (3 - i))) & 3;
                a += (chip[i] >> code) & 1;
                b += (chip[i + 4] >> code) & 1;
            }
            t.First[h] = static_cast<uint8_t>(a);
            t.Second[h] = static_cast<uint8_t>(b);
        }
        return t;
    }
    int Hits(int lineId) const { return First[(lineId >> 8) & 255] + Second[lineId & 255]; }
};

struct THistDraw {
    std::string Issue;
    std::string Result;  // trimmed, at least 7 characters
};

struct TMediaTip {
    std::string Name;
    std::string Tip;  // compound bet as stored
};

class THistData {
public:
    // The issue the kinds are prepared for: the one selected in the main window (CurIssue), else
    // the newest stored issue; "" without a database or issues.
    static std::string CurrentIssue();
    // Whether the lottery database is open.
    static bool HaveDatabase();
    // Draw results of the issues before issue (all when issue is empty), oldest first; results
    // shorter than 7 characters after trimming are left out (they are no draw).
    static std::vector<THistDraw> DrawsBefore(const std::string& issue);
    // The tips of an issue, by media name.
    static std::vector<TMediaTip> TipsOf(const std::string& issue);
    // Whether the issue has a row in the database.
    static bool IssueExists(const std::string& issue);
    // Why a kind that reads the draws cannot prepare when there are none (no database, an empty
    // one, or nothing drawn before issue): the reason its preparation gives.
    static std::string NoHistoryText(const std::string& issue);

    // A compound text as the history kinds read it: any form the bet-text checks accept, or one
    // with "#" (an empty position, which never matches: a short draw padded by an import).
    static bool ReadCompound(std::string_view text, TBinChipF& rec);
    // A draw result as bit form (one code per position; a foreign character gives an empty one).
    static TBinChipF DrawBits(std::string_view result);
};

}  // namespace qzd
