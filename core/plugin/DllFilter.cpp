/*
 * Loads a filter plug-in library and runs lines through it. LoadDllFunction picks one of two entry
 * families, Flt when FltExecute exists and Zc otherwise, and hands the plug-in the host callbacks
 * with the filter object as its handle. FOpen, FPrepare, FExecute and FDebug then call those
 * entries, and FPrepare probes a few lines to check that the answers are readable and fast. The
 * static hooks let the rest of the program answer the stat and edit callbacks. The factory creator
 * at the end loads a file directly the first time and gives each later filter on that file a
 * private copy, which the destructor deletes.
 */
#include "plugin/DllFilter.h"

#include <atomic>
#include <chrono>
#include <filesystem>

#include "filter/FilterFactory.h"
#include "shell/AppPaths.h"
#include "shell/Progress.h"
#include "shell/Encoding.h"
#include "shell/ShareFunc.h"

namespace qzd {

namespace fs = std::filesystem;

// ------------------------------------------------------------------------------------------------
// Host callbacks handed to plug-ins. The filter handle is the filter object itself.

const char* DllFltStat(void* filter, const char* name, const char* setting, int32_t helpId) {
    // The handle is the filter object given to the plug-in's Set...Func entries, and a null one
    // gets "". The returned text lives in callbackText_, so it stays valid only until the next
    // stat or edit callback on the same filter.
    auto* f = static_cast<TDllFilterBase*>(filter);
    if (!f) return "";
    auto& hook = TDllFilterBase::StatHook();
    std::string range = hook ? hook(*f, FromPluginText(name), FromPluginText(setting), helpId) : std::string();
    f->callbackText_ = ToPluginText(range);
    return f->callbackText_.c_str();
}

const char* DllFltEdit(void* filter, const char* caption, const char* script) {
    auto* f = static_cast<TDllFilterBase*>(filter);
    if (!f) return nullptr;
    auto& hook = TDllFilterBase::EditHook();
    // nullptr tells the plug-in there is no edited text: either no hook is installed or the hook
    // returned nothing.
    if (!hook) return nullptr;
    std::optional<std::string> edited = hook(*f, FromPluginText(caption), FromPluginText(script));
    if (!edited) return nullptr;
    f->callbackText_ = ToPluginText(*edited);
    return f->callbackText_.c_str();
}

// A relaxed load is enough here, because the plug-in only polls the flag and no other data is
// ordered by it.
QzdBool DllFltCancelled() { return UserCancelFlag().load(std::memory_order_relaxed) ? 1 : 0; }

// ------------------------------------------------------------------------------------------------

TDllFilterBase::TDllFilterBase(std::string libPath, std::string loadFile)
    : libPath_(std::move(libPath)), loadFile_(std::move(loadFile)) {}

// Entry pointers are cleared before the library is released, so none is left pointing into
// unloaded code. The loaded file is deleted only when it is a private copy, that is, when it
// differs from libPath_.
TDllFilterBase::~TDllFilterBase() {
    SetDllFuncNil();
    lib_.Release();
    if (loadFile_ != libPath_) {
        std::error_code ec;
        fs::remove(loadFile_, ec);
        TempFileList().Remove(loadFile_);
    }
}

TDllFilterBase::TStatHook& TDllFilterBase::StatHook() {
    static TStatHook hook;
    return hook;
}

TDllFilterBase::TEditHook& TDllFilterBase::EditHook() {
    static TEditHook hook;
    return hook;
}

void*& TDllFilterBase::AppWindow() {
    static void* handle = nullptr;
    return handle;
}

void TDllFilterBase::SetDllFuncNil() {
    fltExecute_ = zcExecute_ = nullptr;
    fltDebug_ = nullptr;
    zcDebug_ = nullptr;
    open_ = nullptr;
    prepare_ = nullptr;
    getFilterStr_ = nullptr;
    setFilterStr_ = nullptr;
    setBChipF_ = nullptr;
    setBChipD_ = nullptr;
    setStatFunc_ = nullptr;
    setEditFunc_ = nullptr;
    checkScript_ = nullptr;
    trialScript_ = nullptr;
    lastMessage_ = nullptr;
    setCancelFunc_ = nullptr;
}

// Starts from cleared entries, so a reload never mixes in pointers from an earlier library. The
// presence of FltExecute picks the family. The Zc family has only execute, debug, open and
// prepare, while either family may carry GetFilterStr and SetFilterStr.
bool TDllFilterBase::LoadDllFunction() {
    SetDllFuncNil();
    loadMessage_.clear();
    if (!lib_.Load(loadFile_)) {
        loadMessage_ = PluginLoadMessage(kMsgFltPluginLoadFailed, libPath_, lib_);
        ShowPluginMessage(loadMessage_);
        return false;
    }
    fltExecute_ = lib_.Entry<QzdFltExecuteFn>("FltExecute");
    if (fltExecute_) {
        fltDebug_ = lib_.Entry<QzdFltDebugFn>("FltDebug");
        open_ = lib_.Entry<QzdFltOpenFn>("FltOpen");
        prepare_ = lib_.Entry<QzdFltPrepareFn>("FltPrepare");
        setBChipF_ = lib_.Entry<QzdSetBChipFFn>("FltSetBChipF");
        setBChipD_ = lib_.Entry<QzdSetBChipDFn>("FltSetBChipD");
        setStatFunc_ = lib_.Entry<QzdSetStatFuncFn>("SetFltStatFunc");
        setEditFunc_ = lib_.Entry<QzdSetEditFuncFn>("SetFltEditFunc");
        checkScript_ = lib_.Entry<QzdCheckScriptFn>("FltCheckScript");
        trialScript_ = lib_.Entry<QzdTrialScriptFn>("FltTrialScript");
        lastMessage_ = lib_.Entry<QzdGetTextFn>("FltLastMessage");
        setCancelFunc_ = lib_.Entry<QzdSetCancelFuncFn>("SetFltCancelFunc");
    } else {
        zcExecute_ = lib_.Entry<QzdFltExecuteFn>("ZcExecute");
        zcDebug_ = lib_.Entry<QzdZcDebugFn>("ZcDebug");
        open_ = lib_.Entry<QzdFltOpenFn>("ZcOpen");
        prepare_ = lib_.Entry<QzdFltPrepareFn>("ZcPrepare");
    }
    getFilterStr_ = lib_.Entry<QzdGetTextFn>("GetFilterStr");
    setFilterStr_ = lib_.Entry<QzdSetTextFn>("SetFilterStr");
    // A library with neither run entry is no filter plug-in: it stays in the set and is harmless.
    if (!HasExecute()) {
        SetDllFuncNil();
        loadMessage_ = kMsgEntryLookupFailed + libPath_;
        ShowPluginMessage(loadMessage_);
        return false;
    }
    // The callbacks are registered only once the library has proved to be a filter plug-in; the
    // filter's own address is the handle they get back.
    if (setStatFunc_) setStatFunc_(this, &DllFltStat);
    if (setEditFunc_) setEditFunc_(this, &DllFltEdit);
    if (setCancelFunc_) setCancelFunc_(&DllFltCancelled);
    return true;
}

// When the plug-in offers both setters, the floating-point layout is used; a plug-in with neither
// gets only the text.
void TDllFilterBase::PassCurrentLine() const {
    const TCurLineBuf& cur = CurLine();
    if (setBChipF_)
        setBChipF_(reinterpret_cast<const QzdBinChipF*>(cur.Bin.data()));
    else if (setBChipD_)
        setBChipD_(reinterpret_cast<const QzdBinChipD*>(cur.D.data()));
}

namespace {

// The line as the zero-terminated text a plug-in reads.
struct TLineText {
    // The value-initialized array keeps the terminator at Text[kPosCount]. Shorter lines are
    // padded with '0' and longer ones are cut, so the plug-in always reads exactly kPosCount
    // characters.
    char Text[kPosCount + 1]{};
    explicit TLineText(std::string_view line) {
        for (int i = 0; i < kPosCount; ++i) Text[i] = i < static_cast<int>(line.size()) ? line[i] : '0';
    }
};

}  // namespace

// Only the Flt family sees the current-line buffers. With no run entry at all, the answer is 0
// failures.
int32_t TDllFilterBase::CallExecute(std::string_view line) const {
    const TLineText text(line);
    if (fltExecute_) {
        PassCurrentLine();
        return fltExecute_(text.Text);
    }
    return zcExecute_ ? zcExecute_(text.Text) : 0;
}

void TDllFilterBase::FExecute(std::string_view line, int& err, int& supErr) {
    supErr = 0;
    const int32_t n = CallExecute(line);
    // A negative count is no answer (a script error, a limit hit on this line): the line passes
    // this filter, and the run counts it and names the plug-in's reason.
    if (n < 0) {
        // Only the first unreadable answer fetches the message; later ones only raise
        // NoAnswerCount.
        if (NoAnswerCount++ == 0) NoAnswerMessage = PluginFailure("对不起，过滤插件的回答无法识别!");
        err = 0;
        return;
    }
    err = n;
}

// The base class fills rec first, and the plug-in's record then adds its items and levels. Size is
// set before the call so the plug-in can see which record layout the host expects.
void TDllFilterBase::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TFilter::FDebug(line, showAll, rec);
    const TLineText text(line);
    if (fltExecute_) {
        if (!fltDebug_) return;
        PassCurrentLine();
        QzdDebugRecord r{};
        r.Size = sizeof(QzdDebugRecord);
        fltDebug_(&r, text.Text, showAll ? 1 : 0);
        // The record is the plug-in's word about its own storage: check what can be checked.
        constexpr int32_t kMaxItems = 100000;
        if (r.Size != sizeof(QzdDebugRecord) || r.ItemCount < 0 || r.ItemCount > kMaxItems ||
            (r.ItemCount > 0 && !r.Items)) {
            rec.Message = "对不起，过滤插件的调试记录无法识别!\r\n" + libPath_;
            return;
        }
        for (int32_t i = 0; i < r.ItemCount; ++i)
            rec.Items.push_back({FromPluginText(r.Items[i].Condition), FromPluginText(r.Items[i].Value), r.Items[i].Failed != 0});
        if (r.Message) rec.Message = FromPluginText(r.Message);
        // Negative levels are clamped to 0, just as FExecute treats an unanswered line as having
        // no failures.
        rec.LevelErr = r.LevelErr < 0 ? 0 : r.LevelErr;
        rec.SupErr = r.SupErr < 0 ? 0 : r.SupErr;
    } else if (zcDebug_) {
        // The Zc family reports only a message; its level comes from running the same line a
        // second time.
        rec.Message = FromPluginText(zcDebug_(text.Text, showAll ? 1 : 0));
        if (zcExecute_) {
            const int32_t n = zcExecute_(text.Text);
            rec.LevelErr = n < 0 ? 0 : n;
        }
    }
}

// The current filter text goes to the plug-in before its dialog opens and is read back afterwards.
// A zero from the open entry, or text that does not convert, fails the open and keeps FilterStr
// unchanged.
bool TDllFilterBase::FOpen() {
    if (!open_) return false;
    if (setFilterStr_) setFilterStr_(ToPluginText(FilterStr).c_str());
    if (!open_(AppWindow())) return false;
    if (getFilterStr_) {
        bool ok = false;
        std::string text = FromPluginText(getFilterStr_(), &ok);
        if (!ok) return false;
        FilterStr = std::move(text);
    }
    return true;
}

bool TDllFilterBase::FPrepare() {
    prepareMessage_.clear();
    if (!HasExecute()) return true;  // a library that did not load: harmless, 0 failures
    if (setFilterStr_) setFilterStr_(ToPluginText(FilterStr).c_str());
    // The probe runs only when the prepare entry succeeded or is missing. When prepare fails,
    // prepareMessage_ is still empty, so the message is the plug-in's own or stays empty and
    // nothing is shown.
    if ((prepare_ && !prepare_()) || !ProbeAnswers()) {
        prepareMessage_ = PluginFailure(prepareMessage_);
        // A script stopped because the user cancelled needs no message of its own.
        if (!prepareMessage_.empty() && !UserCancelFlag().load()) ShowPluginMessage(prepareMessage_);
        return false;
    }
    return true;
}

// The plug-in's own trimmed last message takes priority over the host's fallback text.
std::string TDllFilterBase::PluginFailure(const std::string& fallback) const {
    if (lastMessage_) {
        std::string own = Trim(FromPluginText(lastMessage_()));
        if (!own.empty()) return own;
    }
    return fallback;
}

bool TDllFilterBase::ProbeAnswers() {
    // A few lines spread over the whole range; the current-line buffers are restored afterwards
    // (the caller may be in the middle of a validation).
    static constexpr int kProbeIds[] = {0, 1, 4681, 21845, 27306, 43690, 50000, 65535};
    const TCurLineBuf saved = CurLine();
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    for (int id : kProbeIds) {
        SetCurLineId(id);
        if (CallExecute(CurLine().TextView()) < 0) {
            prepareMessage_ = "对不起，过滤插件的回答无法识别!\r\n" + libPath_;
            ok = false;
            break;
        }
    }
    // The line is restored before either return, so a failed probe also leaves the current line as
    // the caller had it.
    CurLine() = saved;
    if (!ok) return false;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The budget is the per-line limit times the number of probes, measured over the whole loop,
    // so one slow line can be offset by fast ones.
    if (ms > kMaxProbeMsPerLine * std::size(kProbeIds)) {
        prepareMessage_ = "对不起，过滤插件运行太慢!\r\n" + libPath_;
        return false;
    }
    return true;
}

std::string TDllFilterBase::CheckScript(const std::string& script) const {
    if (!checkScript_) return {};
    return FromPluginText(checkScript_(ToPluginText(script).c_str()));
}

// failures is 0 when the plug-in has no trial entry; otherwise it holds the count the plug-in
// wrote beside its message.
std::string TDllFilterBase::TrialScript(const std::string& script, std::string_view line, int& failures) const {
    failures = 0;
    if (!trialScript_) return {};
    const TLineText text(line);
    int32_t n = 0;
    std::string msg = FromPluginText(trialScript_(ToPluginText(script).c_str(), text.Text, &n));
    failures = n;
    return msg;
}

// ------------------------------------------------------------------------------------------------

TDllFilter::TTeamsHook& TDllFilter::TeamsHook() {
    static TTeamsHook hook;
    return hook;
}

// Cleared first, so a failed base load leaves no stale team entry behind.
bool TDllFilter::LoadDllFunction() {
    setTeamVs_ = nullptr;
    if (!TDllFilterBase::LoadDllFunction()) return false;
    setTeamVs_ = lib_.Entry<QzdSetTextFn>("FltSetTeamVs");
    return true;
}

bool TDllFilter::FOpen() {
    // The team text is sent before the base FOpen so the plug-in already has it when its dialog
    // opens; without a hook it gets "".
    if (setTeamVs_) {
        auto& hook = TeamsHook();
        setTeamVs_(ToPluginText(hook ? hook() : std::string()).c_str());
    }
    return TDllFilterBase::FOpen();
}

// ------------------------------------------------------------------------------------------------
// Creation through the factory

namespace {

// Atomic, so filters created on different threads draw different copy names.
std::atomic<int>& DllCopyCounter() {
    static std::atomic<int> n{0};
    return n;
}

// A private copy of the library in the application folder (the system temporary folder when
// that cannot be written); "" when no copy could be made.
std::string CopyLibrary(const std::string& file) {
    // Tries the application folder first, then the temporary folder. Within a folder, names
    // already taken are skipped for up to 100 tries, and any copy failure moves on to the next
    // folder; copy_options::none also fails if the name appears in the meantime.
    std::error_code tmpErr;
    const fs::path tmp = fs::temp_directory_path(tmpErr);
    for (const std::string& dir : {AppDir(), tmpErr ? std::string() : IncludeTrailingSlash(tmp.string())}) {
        if (dir.empty()) continue;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string copy = dir + "~dll" + std::to_string(++DllCopyCounter()) + ".tmp";
            std::error_code ec;
            if (fs::exists(copy, ec)) continue;
            if (fs::copy_file(file, copy, fs::copy_options::none, ec)) {
                TempFileList().Add(copy);  // removed at exit even when the filter is never freed
                return copy;
            }
            break;
        }
    }
    return {};
}

}  // namespace

// When no copy is wanted, or none could be made, the library file is loaded in place and the
// destructor deletes nothing. A failed load still returns the filter, which then reports 0
// failures.
std::unique_ptr<TFilter> CreateDllFilter(const std::string& name, const std::string& libPath, bool ownCopy) {
    const std::string file = ResolvePluginPath(libPath);
    std::string load = file;
    if (ownCopy && PluginFileRefusal(file).empty()) {  // a refused file is not copied: loading it names why
        std::string copy = CopyLibrary(file);
        if (!copy.empty()) load = copy;
    }
    auto f = std::make_unique<TDllFilter>(file, load);
    f->Name = Trim(name);
    f->LoadDllFunction();
    return f;
}

namespace {

// Installs the plug-in creator of the filter factory when the engine is linked.
const bool kInstalled = [] {
    // loaded holds the resolved paths already in use. The first filter on a file loads that file
    // itself, while a second on the same path gets its own copy, such as "~dll3.tmp", to load.
    TFilterFactoryBase::PluginCreator() = [](const std::string& name, const std::string& libPath,
                                             std::set<std::string>& loaded) {
        const std::string file = ResolvePluginPath(libPath);
        const bool copy = !loaded.insert(file).second;
        return CreateDllFilter(name, libPath, copy);
    };
    return true;
}();

}  // namespace

}  // namespace qzd
