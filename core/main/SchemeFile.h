#pragma once
// Scheme files (*.zcp): the bet settings (section "投注") and the filter set (sections "过滤" and
// "容错") in one ini-style text. A bet-settings file holds only the first part, a filter-settings
// file only the second; a scheme holds both.
//
// A save builds the whole text in memory and replaces the file in one atomic write (temporary
// file in the same folder, flush, rename): a failed save leaves the old file as it was, and a
// reader never sees a file with one part written and the other not yet.
//
// A load reads the file aside first (ReadSchemeFile): the whole text is parsed and the bet part
// checked before any of it reaches a generator or a filter set, so a file that does not read
// changes nothing of what the caller holds.
#include <memory>
#include <optional>
#include <string>

namespace qzd {

class TChipBase;
class TFilterFactoryBase;
class TExtIniFile;

// A scheme file as read, before it is applied.
class TScheme {
public:
    explicit TScheme(std::shared_ptr<const TExtIniFile> ini) : ini_(std::move(ini)) {}
    // Puts the parts into the generator and the filter set (nullptr leaves a part out).
    void Apply(TChipBase* chip, TFilterFactoryBase* filters) const;

private:
    std::shared_ptr<const TExtIniFile> ini_;
};

struct TSchemeRead {
    std::optional<TScheme> Scheme;  // empty when the file does not read
    std::string Error;              // then why, in the user's words
};

// Reads the file aside. withBet: the bet part is wanted (a scheme or a bet-settings file); it must
// then be there, with an issue that is empty or an issue number and a compound bet that is empty
// or eight positions of the game's codes.
TSchemeRead ReadSchemeFile(const std::string& file, bool withBet);

// Replaces the file by the given parts (nullptr leaves a part out). False when nothing could be
// written; the old file is then untouched.
bool SaveSchemeFile(const std::string& file, const TChipBase* chip, const TFilterFactoryBase* filters);

// Reads the given parts from the file (ReadSchemeFile, then Apply). False, with chip and filters
// untouched, when the file does not read.
bool LoadSchemeFile(const std::string& file, TChipBase* chip, TFilterFactoryBase* filters);

}  // namespace qzd
