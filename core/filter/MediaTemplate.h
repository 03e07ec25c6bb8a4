#pragma once
// Media templates: named sets of ranges per media (data/ZCMTSet.mtm, 媒体过滤模板) or per pair of
// media (data/ZCCompSet.mtm, 媒体对比模板), kept as settings files (section = template name,
// key = media name or "nameA|nameB"). The filter windows export, apply and import them; the
// template editor window lists, edits, renames and deletes them through the same functions.
#include <string>
#include <utility>
#include <vector>

namespace qzd {

inline constexpr const char* kMtRangeSep = "@_@";
inline constexpr const char* kMsgTemplateExists = "该模板已经存在，要替换它吗？";

// The value lists and defaults of a template file's editor (SetShotBound).
struct TShotBound {
    int Lowest = 0, Highest = 8;
    int Low = 3, High = 6, Low2 = 2, High2 = 8;
};
// The bounds of the super media templates (0, 8, 3, 6, 2, 8) and of the pair templates
// (-8, 8, -2, 2, -4, 4), as the main window sets them at start.
TShotBound& MtSetShotBound();
TShotBound& CompSetShotBound();
void SetShotBound(TShotBound& bound, int lowest, int highest, int low, int high, int low2, int high2);

using TTemplateEntries = std::vector<std::pair<std::string, std::string>>;  // key, value

class TMediaTemplateFile {
public:
    explicit TMediaTemplateFile(std::string path) : FPath(std::move(path)) {}
    const std::string& Path() const { return FPath; }

    // Template names in file order (what SelectMod offers).
    std::vector<std::string> Names() const;
    bool Exists(const std::string& name) const;
    TTemplateEntries Entries(const std::string& name) const;
    // Replaces the template (erases its section first) and saves the file.
    bool Save(const std::string& name, const TTemplateEntries& entries) const;
    bool Remove(const std::string& name) const;
    // False when the new name is taken or the old one missing.
    bool Rename(const std::string& from, const std::string& to) const;

    // --- 超级媒体过滤 lines ("Y|name|tip|low-high|low2-high2|action") ---------------------------
    // 导出过滤模板: one key per line with a name: name = hit range "@_@" second range.
    static TTemplateEntries SupMediaEntries(const std::vector<std::string>& lines);
    // 应用过滤模板: each line whose name is in the template takes both ranges; answers the indexes
    // of the lines without a value.
    static std::vector<size_t> ApplySupMedia(std::vector<std::string>& lines, const TTemplateEntries& entries);
    // 导入过滤模板: one line "Y|name||range|range2|保留" per entry.
    static std::vector<std::string> SupMediaLinesOf(const TTemplateEntries& entries);

    // --- pair lines of 媒体同对同错过滤 / 超级媒体对比过滤 -----------------------------------------
    // Export: key nameA "|" nameB; same-hit value low~high "@_@0~8", compare low~high "@_@" low2~high2.
    static TTemplateEntries PairEntries(const std::vector<std::string>& lines, bool compare);
    // Apply: the range part of each line from the template (same-hit: after the second ':', the
    // value's part before "@_@"; compare: after the first ':', "@_@" read as "|"); answers the
    // indexes of the lines without a value.
    static std::vector<size_t> ApplyPairs(std::vector<std::string>& lines, const TTemplateEntries& entries, bool compare);

private:
    std::string FPath;
};

// Removes the lines at the given indexes (ascending) — the "Yes" of the template questions.
void RemoveLinesAt(std::vector<std::string>& lines, const std::vector<size_t>& indexes);

}  // namespace qzd
