#pragma once
// Batch lists: the scheme files of a first-level batch (*.zcb) or the batch lists of a second-level
// batch (*.zbb), each entry with its tick, and the batch tolerance. The same format serves the lists
// kept between two uses of the batch windows (LastBat.tmp, LastBB.tmp).
//
// Format (GBK text, CR LF): an optional tolerance line "E|min-max" when the tolerance is on, then
// one line per entry "@1 T --- --- path" (T: 1 ticked, 0 unticked; the two "---" are image indexes
// of the list it was saved from). The older entry form "&1 T path" is read as well.
#include <string>
#include <string_view>
#include <vector>

namespace qzd {

inline constexpr const char* kZcbFilter = "批量方案过滤文件(*.zcb)|*.zcb";
inline constexpr const char* kZbbFilter = "批量批量方案过滤文件(*.zbb)|*.zbb";
inline constexpr const char* kLastBatName = "LastBat.tmp";
inline constexpr const char* kLastBBName = "LastBB.tmp";
inline constexpr int kBatchTolMax = 10000;

struct TBatchEntry {
    std::string Path;     // trimmed
    bool Ticked = true;   // takes part in the batch tolerance; an unticked entry is strict
};

struct TBatchTolerance {
    bool On = false;
    int Min = 0;
    int Max = 0;
    // The tolerance a run applies: the range when on, 0 to 0 when off.
    int EffMin() const { return On ? Min : 0; }
    int EffMax() const { return On ? Max : 0; }
};

struct TBatchList {
    TBatchTolerance Tol;
    std::vector<TBatchEntry> Entries;
};

// A tolerance line: "E|" (or "e|"), the minimum, "-" at the fourth character or later, the maximum
// (at most 9 characters); false when either number does not parse.
bool ParseBatchToleranceLine(std::string_view line, int& min, int& max);
// One entry line of either form; false for anything else.
bool ParseBatchEntryLine(std::string_view line, TBatchEntry& entry);

// The list from the lines of a file: the entries as read; a first line that is a tolerance line
// turns the tolerance on and is not an entry. Lines of neither form are left out.
TBatchList ParseBatchList(const std::vector<std::string>& lines);
// The file text (tolerance line first when on), CR LF after each line.
std::string BatchListText(const TBatchList& list);

// False when the file cannot be read (the list is then empty).
bool LoadBatchList(const std::string& path, TBatchList& list);
// Replaces the file atomically; false when it could not be written (an old file stays).
bool SaveBatchList(const std::string& path, const TBatchList& list);

}  // namespace qzd
