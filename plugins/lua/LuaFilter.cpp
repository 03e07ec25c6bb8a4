// LuaFilter: the script filter plug-in. Its condition text is a Lua script defining
// filter(line) (see core/plugin/LuaScript.h for what the script sees); the plug-in runs it in the
// sandbox of TLuaScript. FltOpen hands the script to the host's script editor (SetFltEditFunc),
// which checks and tries it through FltCheckScript and FltTrialScript. SetFltCancelFunc gives the
// host's cancel question, polled while a script runs.
//
// Texts cross the boundary in GBK; the script is run as UTF-8 so that indicator names written
// in it match the program's own.
#include <string>

#include "plugin/LuaScript.h"
#include "qzd_plugin.h"
#include "shell/Encoding.h"

using namespace qzd;

namespace {

struct TState {
    std::string Script;      // UTF-8
    std::string ScriptGbk;   // what GetFilterStr answers
    std::string Message;     // GBK, for FltLastMessage
    std::string Answer;      // GBK, for the check and trial answers
    std::string DebugItem, DebugValue;
    QzdDebugItem Item{};
    TBinChipD Line{};
    TLuaScript Lua;
    void* Handle = nullptr;
    QzdFltEditFunc Edit = nullptr;
    QzdCancelFunc Cancel = nullptr;
};

TState& S() {
    static TState s;
    return s;
}

// The host's cancel question; without one nothing cancels (the limits still hold).
bool Cancelled() { return S().Cancel && S().Cancel() != 0; }

const char* Keep(std::string& slot, const std::string& utf8) {
    slot = Utf8ToGbk(utf8);
    return slot.c_str();
}


}  // namespace

extern "C" {

QZD_PLUGIN_EXPORT const char* GetFilterName(void) { return "Lua\xbd\xc5\xb1\xbe\xb9\xfd\xc2\xcb"; }  // "Lua脚本过滤"
QZD_PLUGIN_EXPORT const char* GetVersion(void) { return "1.0"; }
QZD_PLUGIN_EXPORT const char* GetAuthor(void) { return "qzd"; }

QZD_PLUGIN_EXPORT void SetFilterStr(const char* text) {
    S().ScriptGbk = text ? text : "";
    S().Script = GbkToUtf8(S().ScriptGbk);
}

QZD_PLUGIN_EXPORT const char* GetFilterStr(void) { return S().ScriptGbk.c_str(); }

QZD_PLUGIN_EXPORT QzdBool FltPrepare(void) {
    const std::string msg = S().Lua.Load(S().Script);
    Keep(S().Message, msg);
    return msg.empty();
}

QZD_PLUGIN_EXPORT const char* FltLastMessage(void) { return S().Message.c_str(); }

QZD_PLUGIN_EXPORT void FltSetBChipD(const QzdBinChipD* line) {
    for (int i = 0; i < kPosCount; ++i) S().Line[i] = line->Pos[i];
}

QZD_PLUGIN_EXPORT int32_t FltExecute(const char*) {
    std::string msg;
    const int n = S().Lua.Run(S().Line, msg);
    if (n < 0) Keep(S().Message, msg);
    return n;
}

QZD_PLUGIN_EXPORT void FltDebug(QzdDebugRecord* rec, const char*, QzdBool) {
    if (!rec || rec->Size != sizeof(QzdDebugRecord)) return;
    TState& s = S();
    std::string msg;
    const int n = s.Lua.Run(s.Line, msg);
    Keep(s.DebugItem, "filter(line)");
    Keep(s.DebugValue, n < 0 ? msg : std::to_string(n));
    s.Item = {s.DebugItem.c_str(), s.DebugValue.c_str(), static_cast<QzdBool>(n != 0)};
    rec->Items = &s.Item;
    rec->ItemCount = 1;
    rec->LevelErr = n < 0 ? 0 : n;
}

QZD_PLUGIN_EXPORT void SetFltEditFunc(void* filter, QzdFltEditFunc func) {
    S().Handle = filter;
    S().Edit = func;
}

QZD_PLUGIN_EXPORT void SetFltCancelFunc(QzdCancelFunc func) {
    S().Cancel = func;
    S().Lua.SetCancelCheck(&Cancelled);
}

QZD_PLUGIN_EXPORT QzdBool FltOpen(void*) {
    if (!S().Edit) return 0;
    const char* edited = S().Edit(S().Handle, GetFilterName(), S().ScriptGbk.c_str());
    if (!edited) return 0;
    SetFilterStr(edited);
    return 1;
}

QZD_PLUGIN_EXPORT const char* FltCheckScript(const char* script) {
    return Keep(S().Answer, CheckLuaScript(GbkToUtf8(script ? script : ""), &Cancelled));
}

QZD_PLUGIN_EXPORT const char* FltTrialScript(const char* script, const char* line, int32_t* failures) {
    int n = 0;
    const std::string msg = TrialLuaScript(GbkToUtf8(script ? script : ""), line ? line : "", n, &Cancelled);
    if (failures) *failures = n;
    return Keep(S().Answer, msg);
}

}  // extern "C"
