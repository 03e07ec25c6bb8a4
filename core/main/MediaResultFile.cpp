/*
 * Reads media result and media bet files made of '|'-separated lines. MediaField picks out one
 * field, and each reader walks the lines from last to first, keeping only records whose bet text
 * is long enough. LoadMChipFromFile checks the extension, reads the file under a size cap, decodes
 * and splits it, and then chooses the .mdc or .jsm field layout.
 */
#include "main/MediaResultFile.h"

#include <algorithm>
#include <filesystem>

#include "model/ChipStream.h"
#include "shell/Encoding.h"
#include "shell/RegularFile.h"
#include "shell/TextFile.h"

namespace qzd {

// For "a|b|c|d", n = 3 gives "c". n = 4 gives "" because no fourth '|' follows, but with toEnd it
// gives "d".
std::string MediaField(std::string_view line, int n, bool toEnd) {
    size_t begin = 0;
    for (int i = 1; i < n; ++i) {
        const size_t bar = line.find('|', begin);
        if (bar == std::string_view::npos) return {};
        begin = bar + 1;
    }
    if (toEnd) return Trim(line.substr(begin));
    const size_t end = line.find('|', begin);
    if (end == std::string_view::npos) return {};
    return Trim(line.substr(begin, end - begin));
}

TStrArrayChip ReadMediaResultLines(const std::vector<std::string>& lines) {
    TStrArrayChip texts;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->find('|') == std::string::npos) continue;
        std::string chip = MediaField(*it, 3);
        // The length is counted in UTF-8 characters, not bytes.
        if (Utf8Length(chip) > 6) texts.push_back(std::move(chip));
    }
    return texts;
}

TArrMediaChip ReadMediaChipLines(const std::vector<std::string>& lines, bool mdc) {
    TArrMediaChip list;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->find('|') == std::string::npos) continue;
        TMediaChip m;
        m.Name = MediaField(*it, mdc ? 1 : 2);
        m.Chip = mdc ? MediaField(*it, 2, true) : MediaField(*it, 3);
        if (Utf8Length(m.Chip) > 7) list.push_back(std::move(m));
    }
    return list;
}

TArrMediaChip LoadMChipFromFile(const std::string& fileName) {
    // The extension is compared in lower case, so ".JSM" is accepted too.
    std::string ext = AsciiLower(std::filesystem::path(fileName).extension().string());
    if (ext != ".jsm" && ext != ".mdc") return {};
    std::string bytes, err;
    if (!ReadRegularFile(fileName, kMaxTextResultBytes, bytes, err)) return {};
    return ReadMediaChipLines(SplitLines(DecodeText(bytes)), ext == ".mdc");
}

}  // namespace qzd
