#pragma once
// Plain-text outputs of the print window: the result set split over several numbered files, and
// the arguments the external ticket-printing program is started with.
#include <string>
#include <vector>

#include "model/ChipStream.h"

namespace qzd {

// Lines per file when the user's answer is not a number.
constexpr int kSplitDefaultOnBadInput = 200;
// The user's answer to "请输入每个文件注数:" as a count: a text that is not a positive number
// counts as kSplitDefaultOnBadInput.
int ParseSplitCount(const std::string& text);

// The n-th file (from 1) of a split: the name with its ".txt" replaced by "_%.5d.txt"
// ("qzd.txt", 3 -> "qzd_00003.txt"); a name without ".txt" gets the suffix appended.
std::string SplitFileName(const std::string& baseName, int n);

// Writes every record's text, perFile to a file, to SplitFileName(base, 1), (base, 2), ...; the last
// file holds the rest. The files are replaced together: when one cannot be written none is
// changed. files receives the names written. False with error set on failure.
bool WriteSplitTextFiles(const TChipStream& stream, const std::string& baseName, int perFile,
                         std::vector<std::string>& files, std::string* error = nullptr);

// The ticket-printing program's code for a lottery number; lotteries it does not know give 0
// (this pool among them).
int GetPrintLotID(int lotteryId);
// The arguments the ticket-printing program takes: its lottery code and the file path with every
// space written as '|' (the program reads its arguments split at spaces).
std::vector<std::string> TicketProgramArgs(int lotteryId, const std::string& file);

}  // namespace qzd
