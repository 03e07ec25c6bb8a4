#pragma once
// The filter set (TFilterFactoryBase / TFilterFactory) and the table of filter kinds.
//
// Filter kinds: each kind is registered under its fixed display name, which is its factory key,
// its scheme-file key and the hint of its main-window row. The lookup is exact on the name in
// lower case. A kind unit provides a function that registers its kinds, e.g.
//     void RegisterCoolFilterKinds(TFilterKindTable& t) { t.Add<TCoolFilter>("冷门过滤"); }
// and FilterKinds.cpp calls every such function once (one line per unit), so a kind is found even
// when nothing else refers to its unit. RegisterFilterKind adds a kind at run time (tests, plug-ins).
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filter/FilterBase.h"
#include "shell/Progress.h"

namespace qzd {

class TExtIniFile;

using TFilterCreator = std::function<std::unique_ptr<TFilter>()>;

class TFilterKindTable {
public:
    void Add(const std::string& name, TFilterCreator creator);
    template <class T>
    void Add(const std::string& name) {
        Add(name, [] { return std::unique_ptr<TFilter>(new T()); });
    }
    // nullptr when the (trimmed, lower-cased) name is not a kind.
    const TFilterCreator* Find(std::string_view name) const;
    std::vector<std::string> Names() const;  // display names in registration order

private:
    std::map<std::string, TFilterCreator, std::less<>> creators_;  // key: name in lower case
    std::vector<std::string> names_;
};

// The process-wide table, filled with the built-in kinds on first use.
TFilterKindTable& FilterKinds();
void RegisterFilterKind(const std::string& name, TFilterCreator creator);
// Called once by FilterKinds(): every kind unit's registration function (FilterKinds.cpp).
void RegisterBuiltinFilterKinds(TFilterKindTable& table);

// Section of qzd.ini that lists the plug-in filters; an entry's value holds lines joined by "&_&",
// the third of which is the library path.
inline constexpr const char* kFltPluginSection = "过滤插件";
inline constexpr const char* kFltSection = "过滤";
inline constexpr const char* kCanErrSection = "容错";
inline constexpr const char* kCommFltName = "常用过滤";
inline constexpr const char* kAdvCanErrKey = "高级过滤";
inline constexpr const char* kTotalCanErrKey = "总容错";
inline constexpr const char* kFltPrepareQuestion = " 过滤条件设置错误，忽略并继续吗？";
inline constexpr const char* kFltIgnoreQuestion = "，忽略并继续吗？";

// The question asked for a filter whose preparation failed: its name + kFltPrepareQuestion, or,
// when the filter named why (TFilter::PrepareError), its name, the reason and kFltIgnoreQuestion.
std::string FltPrepareQuestion(const TFilter& f);

class TFilterFactoryBase {
public:
    TFilterFactoryBase();
    virtual ~TFilterFactoryBase();
    TFilterFactoryBase(const TFilterFactoryBase&) = delete;
    TFilterFactoryBase& operator=(const TFilterFactoryBase&) = delete;

    void Init();
    // Finds the filter of that name or creates and appends one (kind table, else the plug-in entry
    // of the settings file, else a filter whose preparation fails). nullptr when a plug-in entry
    // has no library line.
    TFilter* Add(const std::string& name);
    TFilter* Add(std::unique_ptr<TFilter> filter);
    TFilter* Add(const std::string& pluginName, const std::string& libPath);
    int GetCount() const { return static_cast<int>(filters_.size()); }
    TFilter* Get(int index) const;
    TFilter* Find(std::string_view name) const;  // by name, compared in lower case
    void Clear();

    void SetTotalCanErr(bool on, int low, int high);
    void GetTotalCanErr(bool& on, int& low, int& high) const;
    bool TotalCanErr() const { return totalOn_; }
    int TotalCanErrMin() const { return totalLow_; }
    int TotalCanErrMax() const { return totalHigh_; }

    // Conditions the user has set but left out of the set (a row of the main window that holds a
    // condition and is not ticked), by filter name. They take no part in a run; the run names them
    // in its outcome, so that a condition which seems to have done nothing is explained. Clear()
    // keeps them: the set is rebuilt from the rows before every run while the rows stay as they are.
    void SetIdleConditions(std::vector<std::string> names) { idle_ = std::move(names); }
    const std::vector<std::string>& IdleConditions() const { return idle_; }

    // Prepares every filter in order. A filter that fails asks FltPrepareQuestion; no stops
    // (false), yes ignores that filter and goes on. Without ask a failure stops, and so does one
    // while the user's cancel flag is set, without the question.
    bool Prepare(const QuestionFunc& ask);
    // The same with each filter prepared by prepareOne (which calls its Prepare where it should
    // run: the desktop app prepares plug-ins on its worker thread, the other kinds on its own).
    bool Prepare(const QuestionFunc& ask, const std::function<bool(TFilter&)>& prepareOne);
    // The total-tolerance decision for the current line.
    bool IsDelete(std::string_view line);
    void ResetFailCounts();

    // Sections "过滤" and "容错" of a scheme or .flt file.
    bool SaveToFile(const std::string& path) const;
    bool LoadFromFile(const std::string& path);
    // The same sections in a settings text held by the caller (a scheme written in one piece).
    void SaveToIni(TExtIniFile& ini) const;
    void LoadFromIni(const TExtIniFile& ini);

    // Long condition texts: a text longer than 2000 characters goes to a "~<name>-<id>.mod" file in
    // the temporary folder and the edit box shows the path; reading takes such a path back.
    static std::string ConvertFltStrWhenGet(const std::string& editText);
    static std::string ConvertFltStrWhenSet(const std::string& fltStr, const std::string& name);

    // The settings file whose "过滤插件" section lists plug-ins (default: the shared qzd.ini).
    void SetSettingsFile(TExtIniFile* ini) { settings_ = ini; }
    // Creates a plug-in filter from its library (installed by the plug-in host). Without one a
    // plug-in filter cannot be loaded and its preparation fails. loadedLibs: the libraries this
    // set has loaded so far (the creator adds to it; a library already in it is loaded from a
    // private copy so that every plug-in filter of the set has a module of its own).
    using TPluginCreator = std::function<std::unique_ptr<TFilter>(const std::string& name, const std::string& libPath,
                                                                  std::set<std::string>& loadedLibs)>;
    static TPluginCreator& PluginCreator();

protected:
    std::vector<std::unique_ptr<TFilter>> filters_;
    bool totalOn_ = false;
    int totalLow_ = 0;
    int totalHigh_ = 0;
    TExtIniFile* settings_ = nullptr;

private:
    // The filters by lower-cased name (the first one of a name), so that adding and finding stay
    // constant-time when a file lists tens of thousands of entries. A filter's name is fixed once
    // it is in the set.
    std::unordered_map<std::string, TFilter*> byName_;
    // Plug-in libraries loaded by this set since it was last cleared.
    std::set<std::string> pluginLibs_;
    std::vector<std::string> idle_;
};

class TFilterFactory : public TFilterFactoryBase {};

}  // namespace qzd
