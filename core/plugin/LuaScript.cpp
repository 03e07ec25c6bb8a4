#include "plugin/LuaScript.h"

#include <lua.hpp>

#include <cstdlib>
#include <cstring>

#include "filter/LotFunc.h"

namespace qzd {

namespace {

constexpr const char* kMsgNoFilterFunc = "对不起，脚本没有定义函数 filter(line)！";
constexpr const char* kMsgTooLong = "对不起，脚本运行超过指令上限，已被中止！";
constexpr const char* kMsgBadAnswer = "对不起，脚本的 filter 函数应返回失败次数（非负数）！";
constexpr const char* kInstructionError = "qzd: instruction limit";
constexpr int kHookEvery = 1000;

// The globals a script may use; everything else of the base library stays out of reach.
constexpr const char* kSafeBase[] = {"assert", "error",    "ipairs",   "next",     "pairs",
                                     "rawequal", "rawget", "rawlen",   "rawset",   "select",   "tonumber",
                                     "tostring", "type",   "getmetatable", "setmetatable"};
// pcall and xpcall are left out on purpose: a script could catch the instruction-limit and
// out-of-memory errors with them and go on for ever.
constexpr const char* kSafeLibs[] = {"string", "table", "math", "utf8"};

// line[name] for a name that is not a field: the indicator of that name over the whole line.
int LineIndex(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const char* name = lua_tostring(L, 2);
    const int id = TLotFunc::GetFltIdByName(name);
    if (id <= 0 || id > 500) return luaL_error(L, "unknown indicator '%s'", name);
    lua_getfield(L, 1, "id");
    const int lineId = static_cast<int>(lua_tointeger(L, -1));
    const int16_t* table = WholeLineTable(id);
    if (!table) return luaL_error(L, "indicator '%s' needs a selection", name);
    lua_pushinteger(L, table[lineId & 0xFFFF]);
    return 1;
}

}  // namespace

TLuaScript::TLuaScript() { Reset(); }

TLuaScript::~TLuaScript() {
    if (L_) lua_close(L_);
}

void* TLuaScript::Alloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* self = static_cast<TLuaScript*>(ud);
    const size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        self->used_ -= old;
        std::free(ptr);
        return nullptr;
    }
    if (nsize > old && self->used_ - old + nsize > kMemoryLimit) return nullptr;  // Lua raises "not enough memory"
    void* p = std::realloc(ptr, nsize);
    if (p) self->used_ = self->used_ - old + nsize;
    return p;
}

void TLuaScript::CountHook(lua_State* L, lua_Debug*) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    auto* self = static_cast<TLuaScript*>(ud);
    self->budget_ -= kHookEvery;
    if (self->budget_ <= 0) {
        luaL_error(L, kInstructionError);
    }
}

void TLuaScript::StartBudget() { budget_ = kInstructionLimit; }

void TLuaScript::Reset() {
    if (L_) lua_close(L_);
    used_ = 0;
    loaded_ = false;
    L_ = lua_newstate(&TLuaScript::Alloc, this);
    if (!L_) return;
    luaL_requiref(L_, LUA_GNAME, luaopen_base, 1);
    luaL_requiref(L_, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(L_, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(L_, LUA_MATHLIBNAME, luaopen_math, 1);
    luaL_requiref(L_, LUA_UTF8LIBNAME, luaopen_utf8, 1);
    lua_settop(L_, 0);
    // string.dump is the way from a function back to loadable bytes: gone from the library that
    // the strings' metatable also reaches.
    lua_getglobal(L_, LUA_STRLIBNAME);
    lua_pushnil(L_);
    lua_setfield(L_, -2, "dump");
    lua_pop(L_, 1);
    lua_sethook(L_, &TLuaScript::CountHook, LUA_MASKCOUNT, kHookEvery);
}

std::string TLuaScript::ErrorText(int status) {
    std::string msg = lua_isstring(L_, -1) ? lua_tostring(L_, -1) : "error";
    lua_pop(L_, 1);
    if (msg.find(kInstructionError) != std::string::npos) return kMsgTooLong;
    if (status == LUA_ERRMEM) return "对不起，脚本使用的内存太多！";
    return "对不起，脚本出错：" + msg;
}

std::string TLuaScript::Load(std::string_view script) {
    Reset();
    if (!L_) return "对不起，脚本环境无法建立！";
    // The sandbox: a fresh table of the safe globals becomes the chunk's only environment.
    lua_newtable(L_);
    const int env = lua_gettop(L_);
    for (const char* name : kSafeBase) {
        lua_getglobal(L_, name);
        lua_setfield(L_, env, name);
    }
    for (const char* name : kSafeLibs) {
        lua_getglobal(L_, name);
        lua_setfield(L_, env, name);
    }
    // Text only: precompiled chunks can break the virtual machine.
    int status = luaL_loadbufferx(L_, script.data(), script.size(), "=script", "t");
    if (status != LUA_OK) return ErrorText(status);
    lua_pushvalue(L_, env);
    lua_setupvalue(L_, -2, 1);  // _ENV of the main chunk
    StartBudget();
    status = lua_pcall(L_, 0, 0, 0);
    if (status != LUA_OK) return ErrorText(status);
    lua_getfield(L_, env, "filter");
    if (!lua_isfunction(L_, -1)) {
        lua_pop(L_, 1);
        return kMsgNoFilterFunc;
    }
    filterRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    // One line table for every call, with the indicator look-up behind it.
    lua_createtable(L_, kPosCount, 2);
    lua_newtable(L_);
    lua_pushcfunction(L_, &LineIndex);
    lua_setfield(L_, -2, "__index");
    lua_setmetatable(L_, -2);
    lineRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    lua_settop(L_, 0);
    loaded_ = true;
    return {};
}

int TLuaScript::Run(const TBinChipD& line, std::string& message) {
    if (!loaded_) {
        message = kMsgNoFilterFunc;
        return -1;
    }
    lua_rawgeti(L_, LUA_REGISTRYINDEX, filterRef_);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, lineRef_);
    char text[kPosCount];
    for (int i = 0; i < kPosCount; ++i) {
        lua_pushinteger(L_, line[i]);
        lua_rawseti(L_, -2, i + 1);
        text[i] = static_cast<char>('0' + (line[i] & 3));
    }
    lua_pushlstring(L_, text, kPosCount);
    lua_setfield(L_, -2, "text");
    lua_pushinteger(L_, LineIdOf(line));
    lua_setfield(L_, -2, "id");
    StartBudget();
    const int status = lua_pcall(L_, 1, 1, 0);
    if (status != LUA_OK) {
        message = ErrorText(status);
        return -1;
    }
    int n = 0;
    if (lua_isboolean(L_, -1)) {
        n = lua_toboolean(L_, -1) ? 1 : 0;
    } else if (lua_isnil(L_, -1)) {
        n = 0;
    } else if (lua_isnumber(L_, -1)) {
        const lua_Number v = lua_tonumber(L_, -1);
        if (!(v >= 0) || v > 1e6) n = -1;
        else n = static_cast<int>(v);
    } else {
        n = -1;
    }
    lua_pop(L_, 1);
    if (n < 0) message = kMsgBadAnswer;
    return n;
}

std::string CheckLuaScript(std::string_view script) {
    TLuaScript s;
    return s.Load(script);
}

std::string TrialLuaScript(std::string_view script, std::string_view line, int& failures) {
    failures = 0;
    TLuaScript s;
    std::string msg = s.Load(script);
    if (!msg.empty()) return msg;
    TBinChipD d{};
    for (int i = 0; i < kPosCount; ++i) d[i] = (i < static_cast<int>(line.size()) && line[i] >= '0' && line[i] <= '3') ? line[i] - '0' : 0;
    const int n = s.Run(d, msg);
    if (n < 0) return msg;
    failures = n;
    return {};
}

}  // namespace qzd
