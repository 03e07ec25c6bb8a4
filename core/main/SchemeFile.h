#pragma once
// Scheme files (*.zcp): the bet settings (section "投注") and the filter set (sections "过滤" and
// "容错") in one ini-style text. A bet-settings file holds only the first part, a filter-settings
// file only the second; a scheme holds both.
//
// A save builds the whole text in memory and replaces the file in one atomic write (temporary
// file in the same folder, flush, rename): a failed save leaves the old file as it was, and a
// reader never sees a file with one part written and the other not yet.
#include <string>

namespace qzd {

class TChipBase;
class TFilterFactoryBase;

// Replaces the file by the given parts (nullptr leaves a part out). False when nothing could be
// written; the old file is then untouched.
bool SaveSchemeFile(const std::string& file, const TChipBase* chip, const TFilterFactoryBase* filters);

// Reads the given parts from the file (the file is read once). False when the file is missing or
// unreadable, or when the bet part is asked for and the file has no section "投注"; the filter part
// is read only after the bet part was found.
bool LoadSchemeFile(const std::string& file, TChipBase* chip, TFilterFactoryBase* filters);

}  // namespace qzd
