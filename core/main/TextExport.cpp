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
    if (ec != std::errc() || end != t.data() + t.size() || n <= 0) return kSplitDefaultOnBadInput;
    return n;
}

std::string SplitFileName(const std::string& baseName, int n) {
    std::string stem = baseName;
    if (stem.size() >= 4 && AsciiLower(stem.substr(stem.size() - 4)) == ".txt") stem.resize(stem.size() - 4);
    return fmt::format("{}_{:05d}.txt", stem, n);
}

bool WriteSplitTextFiles(const TChipStream& stream, const std::string& baseName, int perFile,
                         std::vector<std::string>& files, std::string* error) {
    files.clear();
    perFile = std::max(perFile, 1);
    const int count = stream.RecordCount;
    TFileCommitBatch batch;
    std::string text;
    char buf[kMaxBracketTextLen];
    const int fileCount = count == 0 ? 1 : (count + perFile - 1) / perFile;  // an empty set still gives one file
    for (int n = 1; n <= fileCount; ++n) {
        text.clear();
        const int first = (n - 1) * perFile;
        const int last = std::min(count, first + perFile);
        for (int i = first; i < last; ++i) {
            text.append(buf, ChipText::WriteBracket(stream.Records()[i], buf));
            text += "\r\n";
        }
        const std::string name = SplitFileName(baseName, n);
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
    std::replace(path.begin(), path.end(), ' ', '|');
    return {std::to_string(GetPrintLotID(lotteryId)), path};
}

}  // namespace qzd
