/*
 * Keeps the table of filter kinds, registered under their display names, and the filter set built
 * from it. The set creates filters by name, prepares them with questions to the user, decides for
 * each line whether it is deleted, and saves and loads itself in ini files. Names are trimmed and
 * ASCII-lowercased both in the kind table and in the set, so "Abc " and "abc" are one name.
 * Add(name) tries in turn an existing filter, a built-in kind, a plug-in entry in the settings and
 * finally a TBareFilter. Prepare must run before IsDelete, since DeletingFilter skips filters that
 * are not Prepared and adds to FailCount, which ResetFailCounts clears.
 */
#include "filter/FilterFactory.h"

#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "filter/CommFilter.h"
#include "filter/DeletingFilter.h"
#include "filter/FltText.h"
#include "model/LotteryGlobals.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"
#include "shell/Progress.h"
#include "shell/ShareFunc.h"
#include "shell/TextFile.h"

namespace qzd {

// ------------------------------------------------------------------------------------------------
// Kind table

void TFilterKindTable::Add(const std::string& name, TFilterCreator creator) {
    // The display name keeps its case and is listed once, in the order of first registration.
    // Registering the same name again only replaces the creator.
    std::string key = AsciiLower(Trim(name));
    if (creators_.find(key) == creators_.end()) names_.push_back(Trim(name));
    creators_[key] = std::move(creator);
}

const TFilterCreator* TFilterKindTable::Find(std::string_view name) const {
    auto it = creators_.find(AsciiLower(Trim(name)));
    return it == creators_.end() ? nullptr : &it->second;
}

std::vector<std::string> TFilterKindTable::Names() const { return names_; }

TFilterKindTable& FilterKinds() {
    static TFilterKindTable table;
    static std::once_flag once;
    // The built-in kinds are registered exactly once, on first use, even when several threads get
    // here at the same time; RegisterFilterKind adds to the table after them.
    std::call_once(once, [] { RegisterBuiltinFilterKinds(table); });
    return table;
}

void RegisterFilterKind(const std::string& name, TFilterCreator creator) { FilterKinds().Add(name, std::move(creator)); }

// ------------------------------------------------------------------------------------------------
// TFilterFactoryBase

TFilterFactoryBase::TFilterFactoryBase() { Init(); }
TFilterFactoryBase::~TFilterFactoryBase() = default;

TFilterFactoryBase::TPluginCreator& TFilterFactoryBase::PluginCreator() {
    static TPluginCreator creator;
    return creator;
}

void TFilterFactoryBase::Init() {
    // byName_ holds raw pointers to filters owned by filters_, so the two are always cleared
    // together.
    filters_.clear();
    byName_.clear();
    pluginLibs_.clear();
    totalOn_ = false;
    totalLow_ = totalHigh_ = 0;
}

void TFilterFactoryBase::Clear() { Init(); }

TFilter* TFilterFactoryBase::Get(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return filters_[index].get();
}

TFilter* TFilterFactoryBase::Find(std::string_view name) const {
    auto it = byName_.find(AsciiLower(Trim(name)));
    return it == byName_.end() ? nullptr : it->second;
}

TFilter* TFilterFactoryBase::Add(const std::string& name) {
    std::string trimmed = Trim(name);
    // An existing name is answered first, so asking twice for a name gives the same filter and the
    // set holds each key once.
    if (TFilter* existing = Find(trimmed)) return existing;
    if (const TFilterCreator* create = FilterKinds().Find(trimmed)) return Add((*create)());

    // Not a kind of this program: a plug-in listed in the settings file?
    TExtIniFile* ini = settings_ ? settings_ : SysIni;
    // The entry is split at each "&_&", and its third part is the library path. For example,
    // "x&_&y&_&z" gives the parts x, y and z. An entry with fewer than three parts is the only
    // case where Add(name) answers null.
    if (ini && ini->ValueExists(kFltPluginSection, trimmed)) {
        std::string entry = ini->ReadString(kFltPluginSection, trimmed, "");
        std::vector<std::string> lines;
        size_t start = 0;
        while (true) {
            size_t p = entry.find("&_&", start);
            lines.push_back(entry.substr(start, p == std::string::npos ? std::string::npos : p - start));
            if (p == std::string::npos) break;
            start = p + 3;
        }
        if (lines.size() < 3) return nullptr;  // no library line: no filter for this name
        return Add(trimmed, Trim(lines[2]));
    }
    // Unknown everywhere: a filter that cannot be prepared, keeping the name it was asked for so
    // that the question names it and a saved set keeps its entry.
    auto bare = std::make_unique<TBareFilter>();
    bare->Name = trimmed;
    return Add(std::move(bare));
}

TFilter* TFilterFactoryBase::Add(std::unique_ptr<TFilter> filter) {
    if (!filter) return nullptr;
    TFilter* f = filter.get();
    filters_.push_back(std::move(filter));
    // emplace keeps an existing key, so a second filter under the same name can still be reached
    // by Get but not by Find.
    byName_.emplace(AsciiLower(Trim(f->Name)), f);
    return f;
}

TFilter* TFilterFactoryBase::Add(const std::string& pluginName, const std::string& libPath) {
    if (TFilter* existing = Find(pluginName)) return existing;
    std::unique_ptr<TFilter> f;
    // The creator is given the set's plug-in library list. Whatever name it sets is then replaced
    // by the trimmed plug-in name, so Find(pluginName) finds the filter.
    if (auto& create = PluginCreator()) f = create(pluginName, libPath, pluginLibs_);
    if (!f) f = std::make_unique<TBareFilter>();  // the library cannot be loaded here
    f->Name = Trim(pluginName);
    return Add(std::move(f));
}

void TFilterFactoryBase::SetTotalCanErr(bool on, int low, int high) {
    totalOn_ = on;
    totalLow_ = low;
    totalHigh_ = high;
}

void TFilterFactoryBase::GetTotalCanErr(bool& on, int& low, int& high) const {
    on = totalOn_;
    low = totalLow_;
    high = totalHigh_;
}

std::string FltPrepareQuestion(const TFilter& f) {
    // Normally the question is the name followed by kFltPrepareQuestion. When there is a reason,
    // it is the name, a space, the reason and kFltIgnoreQuestion.
    return f.PrepareError.empty() ? f.Name + kFltPrepareQuestion : f.Name + " " + f.PrepareError + kFltIgnoreQuestion;
}

bool TFilterFactoryBase::Prepare(const QuestionFunc& ask) {
    return Prepare(ask, [](TFilter& f) { return f.Prepare(); });
}

bool TFilterFactoryBase::Prepare(const QuestionFunc& ask, const std::function<bool(TFilter&)>& prepareOne) {
    for (auto& f : filters_) {
        // Filters are prepared in order, and the first one that fails ends the preparation unless
        // the user accepts going on. An accepted filter stays in the set with whatever Prepared
        // state prepareOne left it in.
        if (prepareOne(*f)) continue;
        // Stopped by the user (a long script): no question, the preparation ends.
        if (UserCancelFlag().load()) return false;
        if (!ask || !ask(FltPrepareQuestion(*f))) return false;
    }
    return true;
}

void TFilterFactoryBase::ResetFailCounts() {
    for (auto& f : filters_) {
        f->FailCount = 0;
        f->NoAnswerCount = 0;
        f->NoAnswerMessage.clear();
    }
}

// Answers the index of the filter that decided a deletion, n when the line is deleted for too few
// total failures, or -1 when it is kept. With total tolerance off, low and high are 0, so any
// failure deletes the line. With total tolerance 1-2, two tolerant filters failing once each sum
// to 2 and the line is kept; a third failure makes 3 > 2 and returns that filter's index. A sum of
// 0 returns n. Filters after the deciding one do not run, so their FailCount is not increased for
// that line.
int DeletingFilter(const TFilterFactoryBase& filters, std::string_view line) {
    const bool on = filters.TotalCanErr();
    const int64_t low = on ? filters.TotalCanErrMin() : 0;
    const int64_t high = on ? filters.TotalCanErrMax() : 0;
    const int n = filters.GetCount();
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        TFilter& f = *filters.Get(i);
        if (!f.Prepared) continue;  // failed to prepare and ignored by the user
        int a = f.Execute(line);
        if (a == 0) continue;
        ++f.FailCount;
        sum += a;
        if (sum > high) return i;
        if (!f.CanTotalErr) return i;
    }
    return sum < low ? n : -1;
}

bool TFilterFactoryBase::IsDelete(std::string_view line) { return DeletingFilter(*this, line) >= 0; }

// ------------------------------------------------------------------------------------------------
// Scheme and .flt files

bool TFilterFactoryBase::SaveToFile(const std::string& path) const {
    TExtIniFile ini(path, false);
    SaveToIni(ini);
    return ini.Save();
}

void TFilterFactoryBase::SaveToIni(TExtIniFile& ini) const {
    // Both sections are erased first so that filters no longer in the set leave no entries behind.
    // Only the last common filter's CanErrStr is written.
    ini.EraseSection(kFltSection);
    ini.EraseSection(kCanErrSection);
    std::string adv;
    const TCommFilterBase* comm = nullptr;
    for (auto& f : filters_) {
        ini.WriteString(kFltSection, f->Name, FltStrToStored(f->FilterStr));
        if (auto* c = dynamic_cast<const TCommFilterBase*>(f.get())) {
            comm = c;
        } else if (f->CanTotalErr) {
            adv += f->Name + "|";
        }
    }
    if (comm) ini.WriteString(kCanErrSection, kCommFltName, comm->CanErrStr);
    ini.WriteString(kCanErrSection, kAdvCanErrKey, adv);
    ini.WriteString(kCanErrSection, kTotalCanErrKey,
                    std::string(totalOn_ ? "Y|" : "N|") + std::to_string(totalLow_) + "-" + std::to_string(totalHigh_));
}

bool TFilterFactoryBase::LoadFromFile(const std::string& path) {
    if (!FileExists(path)) return false;
    TExtIniFile ini(path, false);
    LoadFromIni(ini);
    return true;
}

void TFilterFactoryBase::LoadFromIni(const TExtIniFile& ini) {
    Clear();
    const std::string total = ini.ReadString(kCanErrSection, kTotalCanErrKey, "");
    const std::string commCanErr = ini.ReadString(kCanErrSection, kCommFltName, "");
    const TNameEntrySet adv(ini.ReadString(kCanErrSection, kAdvCanErrKey, ""));
    // One pass over the section: a file may list tens of thousands of entries, and looking each
    // key up again would make the load quadratic. A key listed twice takes its first value.
    std::vector<std::pair<std::string, std::string>> entries;
    ini.ReadSectionValues(kFltSection, entries);
    // The string_views point into entries, which outlives the map. emplace keeps the first value
    // of each exact key.
    std::unordered_map<std::string_view, std::string_view> firstValue;
    firstValue.reserve(entries.size());
    for (auto& [key, value] : entries) firstValue.emplace(key, value);
    for (auto& entry : entries) {
        TFilter* f = Add(entry.first);
        if (!f) continue;
        f->FilterStr = FltStrFromStored(std::string(firstValue[entry.first]));
        if (auto* c = dynamic_cast<TCommFilterBase*>(f)) {
            c->CanErrStr = commCanErr;
        } else {
            f->CanTotalErr = adv.Has(f->Name);
        }
    }
    if (!total.empty() && (total[0] == 'Y' || total[0] == 'y')) {
        int low = 0, high = 0;
        // The stored form is "Y|low-high". A bound that does not parse falls back to 0, and with
        // no dash both bounds stay 0 while total tolerance is still switched on.
        std::string_view rest = std::string_view(total).substr(total.size() >= 2 ? 2 : total.size());
        size_t dash = rest.find('-');
        if (dash != std::string_view::npos) {
            if (!TryStrToInt(rest.substr(0, dash), low)) low = 0;
            if (!TryStrToInt(LeftChars(rest.substr(dash + 1), 100), high)) high = 0;
        }
        SetTotalCanErr(true, low, high);
    } else {
        SetTotalCanErr(false, 0, 0);
    }
}

std::string TFilterFactoryBase::ConvertFltStrWhenGet(const std::string& editText) {
    // An edit text in which Utf8Pos finds ".mod" past position 1 is taken as a file name and
    // replaced by that file's contents, or by "" when the file cannot be read. This undoes
    // ConvertFltStrWhenSet.
    if (Utf8Pos(".mod", editText) > 1) {
        std::string text;
        if (FileExists(editText) && ReadTextFile(editText, text)) return text;
        return {};
    }
    return editText;
}

std::string TFilterFactoryBase::ConvertFltStrWhenSet(const std::string& fltStr, const std::string& name) {
    // A text of up to 2000 characters stays in the edit box. A longer one is written to a
    // temporary .mod file and replaced by its path. If anything fails, the text itself is
    // returned.
    if (Utf8Length(fltStr) <= 2000) return fltStr;
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    if (ec) return fltStr;
    // Made exclusively under an unpredictable name first (the shared temporary folder), then
    // filled; either failing leaves the long text in the edit box.
    std::string path = CreateUniqueFile(dir.string(), "~" + name + "-" + GenId(), ".mod");
    if (path.empty()) return fltStr;
    if (!WriteTextFile(path, fltStr, true)) {
        std::filesystem::remove(path, ec);
        return fltStr;
    }
    return path;
}

}  // namespace qzd
