/*
 * Keeps named range templates for the media windows in one ini-style file, one section per
 * template. Each key is a media name or "nameA|nameB", and each value holds two ranges joined by
 * kMtRangeSep. Every call opens the file anew through TExtIniFile, so nothing is kept between
 * calls. The Entries functions turn window lines into such pairs. The Apply functions write stored
 * ranges back into lines and answer the indexes they could not fill.
 */
#include "filter/MediaTemplate.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "filter/MediaFilters.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"

namespace qzd {

namespace {
// Fields of a super media line (mark included).
std::vector<std::string> SplitBars(std::string_view line) {
    // Empty fields are kept: "Y|A||4-6" gives Y, A, "" and 4-6, so with an empty tip the ranges
    // stay at indexes 3 and 4.
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
        size_t bar = line.find('|', start);
        f.emplace_back(line.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return f;
}

std::string JoinBars(const std::vector<std::string>& f) {
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) out += (i ? "|" : "") + f[i];
    return out;
}

// A template file lives in the data folder of the application, which a new installation may lack.
void EnsureFolder(const std::string& path) {
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

const std::string* Lookup(const TTemplateEntries& entries, const std::string& key) {
    // Linear search. With duplicate keys the first entry wins.
    for (const auto& e : entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

// The pair names of a pair line: nameA "|" nameB.
bool PairKey(const std::string& line, bool compare, std::string& key) {
    // Same-hit lines need "TD:"-style text with ':' at index 2; compare lines start with the pair.
    // Tips are left out of the key, so a template matches a pair of media whatever their tips.
    std::string_view body = line;
    if (!compare) {
        if (body.size() < 3 || body[2] != ':') return false;
        body = body.substr(3);
    }
    const size_t colon = body.rfind(':');
    if (colon == std::string_view::npos) return false;
    TMediaPair p;
    if (!TMediaPair::Parse(body.substr(0, colon), p)) return false;
    key = p.NameA + "|" + p.NameB;
    return true;
}
}  // namespace

TShotBound& MtSetShotBound() {
    static TShotBound b{0, 8, 3, 6, 2, 8};
    return b;
}
TShotBound& CompSetShotBound() {
    static TShotBound b{-8, 8, -2, 2, -4, 4};
    return b;
}
void SetShotBound(TShotBound& b, int lowest, int highest, int low, int high, int low2, int high2) {
    b = TShotBound{lowest, highest, low, high, low2, high2};
}

std::vector<std::string> TMediaTemplateFile::Names() const {
    TExtIniFile ini(FPath, false);
    std::vector<std::string> names;
    // Sections are found by scanning the raw lines for "[name]", in file order.
    for (const auto& l : ini.GetLst()) {
        std::string_view t = TrimView(l);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') names.emplace_back(t.substr(1, t.size() - 2));
    }
    return names;
}

bool TMediaTemplateFile::Exists(const std::string& name) const {
    TExtIniFile ini(FPath, false);
    return ini.SectionExists(name);
}

TTemplateEntries TMediaTemplateFile::Entries(const std::string& name) const {
    TExtIniFile ini(FPath, false);
    TTemplateEntries e;
    ini.ReadSectionValues(name, e);
    return e;
}

bool TMediaTemplateFile::Save(const std::string& name, const TTemplateEntries& entries) const {
    EnsureFolder(FPath);
    TExtIniFile ini(FPath, false);
    // Erasing first makes the entries replace the whole section. With no entries only the header
    // is added, so Names still lists the template.
    ini.EraseSection(name);
    for (const auto& [k, v] : entries) ini.WriteString(name, k, v);
    if (entries.empty()) ini.GetLst().push_back("[" + name + "]");  // a new template starts empty
    return ini.Save();
}

bool TMediaTemplateFile::Remove(const std::string& name) const {
    TExtIniFile ini(FPath, false);
    ini.EraseSection(name);
    return ini.Save();
}

bool TMediaTemplateFile::Rename(const std::string& from, const std::string& to) const {
    // The entries are read before the file is reopened for writing.
    if (from == to || !Exists(from) || Exists(to) || Trim(to).empty()) return false;
    const auto entries = Entries(from);
    EnsureFolder(FPath);
    TExtIniFile ini(FPath, false);
    ini.EraseSection(from);
    for (const auto& [k, v] : entries) ini.WriteString(to, k, v);
    return ini.Save();
}

TTemplateEntries TMediaTemplateFile::SupMediaEntries(const std::vector<std::string>& lines) {
    TTemplateEntries e;
    for (const auto& l : lines) {
        const auto f = SplitBars(l);
        if (f.size() < 5 || Trim(f[1]).empty()) continue;
        // The mark and the tip are not stored, so "n" lines are saved too.
        e.emplace_back(f[1], f[3] + kMtRangeSep + f[4]);
    }
    return e;
}

std::vector<size_t> TMediaTemplateFile::ApplySupMedia(std::vector<std::string>& lines, const TTemplateEntries& entries) {
    std::vector<size_t> missing;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto f = SplitBars(lines[i]);
        const std::string* v = f.size() >= 5 ? Lookup(entries, f[1]) : nullptr;
        const size_t sep = v ? v->find(kMtRangeSep) : std::string::npos;
        if (sep == std::string::npos) {
            missing.push_back(i);
            continue;
        }
        f[3] = v->substr(0, sep);
        // The second range starts three characters past the separator, the length of "@_@".
        f[4] = v->substr(sep + 3);
        lines[i] = JoinBars(f);
    }
    return missing;
}

std::vector<std::string> TMediaTemplateFile::SupMediaLinesOf(const TTemplateEntries& entries) {
    std::vector<std::string> lines;
    for (const auto& [name, v] : entries) {
        const size_t sep = v.find(kMtRangeSep);
        if (name.empty() || sep == std::string::npos) continue;
        // A = "4-6@_@2-8" gives "Y|A||4-6|2-8|保留", with an empty tip.
        lines.push_back("Y|" + name + "||" + v.substr(0, sep) + "|" + v.substr(sep + 3) + "|" + TSupMTFilter::kKeep);
    }
    return lines;
}

TTemplateEntries TMediaTemplateFile::PairEntries(const std::vector<std::string>& lines, bool compare) {
    TTemplateEntries e;
    for (const auto& l : lines) {
        std::string key;
        if (!PairKey(l, compare, key)) continue;
        const std::string range = l.substr(l.rfind(':') + 1);
        if (compare) {
            const size_t bar = range.find('|');
            if (bar == std::string::npos) continue;
            e.emplace_back(key, range.substr(0, bar) + kMtRangeSep + range.substr(bar + 1));
        } else {
            // Same-hit lines have one range, so "0~8" fills the second slot, and ApplyPairs drops
            // it again.
            e.emplace_back(key, range + kMtRangeSep + "0~8");
        }
    }
    return e;
}

std::vector<size_t> TMediaTemplateFile::ApplyPairs(std::vector<std::string>& lines, const TTemplateEntries& entries,
                                                   bool compare) {
    std::vector<size_t> missing;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string key;
        const std::string* v = PairKey(lines[i], compare, key) ? Lookup(entries, key) : nullptr;
        const size_t sep = v ? v->find(kMtRangeSep) : std::string::npos;
        // same-hit: the "@_@" must come after the value's second character
        if (!v || sep == std::string::npos || (!compare && sep < 2)) {
            missing.push_back(i);
            continue;
        }
        const std::string range = compare ? v->substr(0, sep) + "|" + v->substr(sep + 3) : v->substr(0, sep);
        // Only the text after the last ':' is replaced, so the kind, the pair and its tips are
        // kept.
        lines[i] = lines[i].substr(0, lines[i].rfind(':') + 1) + range;
    }
    return missing;
}

void RemoveLinesAt(std::vector<std::string>& lines, const std::vector<size_t>& indexes) {
    // Erasing from the back keeps the remaining indexes valid when they are ascending. Indexes
    // past the end are skipped.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        if (*it < lines.size()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*it));
}

}  // namespace qzd
