/*
 * Writes the result set as numbered plain-text files of perFile records each, and builds the
 * command arguments for the ticket-printing program. The split count comes from the user's text
 * and the file names from the chosen base name.
 */
#include "main/TextExport.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "model/ChipText.h"
#include "shell/AtomicFile.h"
#include "shell/Encoding.h"

namespace qzd {

int ParseSplitCount(const std::string& text) {
    const std::string t = Trim(text);
    int n = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    // Blanks around the number are trimmed; anything else, including "12a", "0" or "-3", falls
    // back to the default.
    if (ec != std::errc() || end != t.data() + t.size() || n <= 0) return kSplitDefaultOnBadInput;
    return n;
}

std::string SplitFileName(const std::string& baseName, int n) {
    std::string stem = baseName;
    // The extension test ignores case, so "qzd.TXT" loses its extension too; the number is
    // zero-padded to five digits.
    if (stem.size() >= 4 && AsciiLower(stem.substr(stem.size() - 4)) == ".txt") stem.resize(stem.size() - 4);
    return fmt::format("{}_{:05d}.txt", stem, n);
}

bool WriteSplitTextFiles(const TChipStream& stream, const std::string& baseName, int perFile,
                         std::vector<std::string>& files, std::string* error) {
    files.clear();
    // A count below 1 is taken as 1.
    perFile = std::max(perFile, 1);
    const int64_t count = stream.RecordCount;
    TFileCommitBatch batch;
    std::string text;
    char buf[kMaxBracketTextLen];
    // Counted without adding perFile to count, which overflows for a count near the int range.
    const int64_t fileCount = count == 0 ? 1 : count / perFile + (count % perFile != 0);  // an empty set still gives one file
    for (int64_t n = 1; n <= fileCount; ++n) {
        text.clear();
        // With 450 records and 200 per file there are three files, and the last holds records 400
        // to 449.
        const int64_t first = (n - 1) * perFile;
        const int64_t last = std::min(count, first + perFile);
        for (int64_t i = first; i < last; ++i) {
            text.append(buf, ChipText::WriteBracket(stream.Records()[i], buf));
            text += "\r\n";
        }
        const std::string name = SplitFileName(baseName, static_cast<int>(n));
        // A failed write empties files and returns at once.
        if (!WriteFileAtomic(name, text, error)) {
            files.clear();
            return false;
        }
        files.push_back(name);
    }
    if (!batch.Commit()) {
        if (error) *error = "文件改名失败。";
        files.clear();
        return false;
    }
    return true;
}

int GetPrintLotID(int /*lotteryId*/) {
    // The program's codes cover number games this program does not play; none is this pool's.
    return 0;
}

std::vector<std::string> TicketProgramArgs(int lotteryId, const std::string& file) {
    std::string path = file;
    // Spaces become '|', so a path with blanks reaches the program as one argument.
    std::replace(path.begin(), path.end(), ' ', '|');
    return {std::to_string(GetPrintLotID(lotteryId)), path};
}

}  // namespace qzd
