// Wraps one encrypted SQLite connection for the lottery database, together with the helpers around
// it: conversions between the DbValue variant and text or numbers, typed reads from the current
// row of a stepping statement, and day-number dates counted from 1899-12-30. Faults of the file
// itself (damage, a full disk, a lock held too long) are turned into user text by FaultText and
// thrown as DbFault, which every query helper rethrows, while ordinary statement errors become
// DbError and are mostly turned into defaults. Nested transactions share transDepth_ and
// transFailure_. When one level fails, the whole transaction is rolled back at once, and
// ExecuteUpdate, BeginTrans and CommitTrans then refuse until the outermost level has unwound.
// Delivered statement lines run inside one transaction, and each line is counted as run, already
// stored or refused.
#define SQLITE_HAS_CODEC 1
#include "data/Database.h"

#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>

#include "shell/Encoding.h"
#include "data/DbIni.h"
#include "data/DeliveredSql.h"
#include "model/LotteryGlobals.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

namespace qzd {

// The single connection that OpenLotteryDatabase opens.
TdmLottery dmLottery;

namespace {

// Day number of 1970-01-01 in the days-since-1899-12-30 count.
constexpr double kUnixEpochDay = 25569.0;

// Counts days from 1970-01-01 in the proleptic Gregorian calendar. The year is taken to start in
// March, so the leap day falls last and the month lengths follow one formula. Trace for
// 1970-01-01: y becomes 1969, era 4, yoe 369, doy (153*10+2)/5+0 = 306, doe 134685+92-3+306 =
// 135080, and 4*146097+135080-719468 = 0.
int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, using the same March-based year: z = 0 gives 1970-01-01. The final
// line moves January and February back into the calendar year.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// How a refused delivered line is listed: its number, the line as messages quote it, why.
std::string RefusedLine(int64_t number, const std::string& line, const std::string& why) {
    return "第 " + std::to_string(number) + " 行：" + QuoteForMessage(line) + " —— " + why;
}

// Engine steps between two cancel checks of a running statement (a few thousand per millisecond).
constexpr int kProgressSteps = 10000;

// Only lines whose first trimmed character is an ASCII letter are taken as statements, so blank
// lines and lines starting with symbols or digits are skipped.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Binds by position, starting at 1. Extra parameters are ignored, and placeholders with no value
// stay unbound, which reads as NULL. A monostate binds NULL. SQLITE_TRANSIENT makes the engine
// copy the text, so params may be destroyed before the statement runs.
void BindParams(sqlite3_stmt* st, const DbParams& params) {
    int n = sqlite3_bind_parameter_count(st);
    for (int i = 0; i < n && i < static_cast<int>(params.size()); ++i) {
        const DbValue& v = params[i];
        if (std::holds_alternative<int64_t>(v))
            sqlite3_bind_int64(st, i + 1, std::get<int64_t>(v));
        else if (std::holds_alternative<double>(v))
            sqlite3_bind_double(st, i + 1, std::get<double>(v));
        else if (std::holds_alternative<std::string>(v)) {
            const auto& s = std::get<std::string>(v);
            sqlite3_bind_text(st, i + 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        } else
            sqlite3_bind_null(st, i + 1);
    }
}

// Finalizes the statement when the scope ends, so a statement whose Step throws is still released.
struct StmtGuard {
    sqlite3_stmt* st;
    ~StmtGuard() {
        if (st) sqlite3_finalize(st);
    }
};

// How long a statement waits for another connection's lock before it fails: a writer waits for
// the other writer's transaction, a reader for the moment a commit holds the file.
constexpr int kBusyWaitMs = 10000;

// Set as the transaction failure when an interrupted statement made the engine end the
// transaction.
constexpr const char* kMsgInterrupted = "操作被用户取消，没有保存任何数据！";

// The low byte of an extended result code is its primary code, so every CORRUPT_* and NOTADB
// variant counts as damage.
bool IsDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

std::string DamageText(const std::string& file) {
    return "对不起，数据库文件已损坏：" + file + "\r\n请用备份替换该文件，或将它删除后重新导入数据。";
}

// The user's words for a result code that is a fault of the file rather than of the statement;
// "" for an ordinary failure (a constraint, an error in the text, an interruption).
std::string FaultText(int rc, const std::string& file, const std::string& engineMsg) {
    // Only the primary code is matched, so, for example, SQLITE_IOERR_SHORT_READ takes the IOERR
    // text with the engine's own message inside it.
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return DamageText(file);
        case SQLITE_FULL: return "对不起，磁盘空间不足，数据无法写入数据库文件：" + file;
        case SQLITE_IOERR: return "对不起，数据库文件读写出错（" + engineMsg + "）：" + file;
        case SQLITE_READONLY: return "对不起，数据库文件是只读的，不能写入：" + file;
        case SQLITE_CANTOPEN: return "对不起，数据库文件或它的日志文件无法打开（文件夹可能是只读的）：" + file;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_PROTOCOL: return "对不起，数据库文件正被另一个程序长时间占用，请稍后再试：" + file;
        case SQLITE_NOMEM: return "对不起，内存不足，数据库操作无法完成：" + file;
        default: return "";
    }
}
}  // namespace

// ---- values -------------------------------------------------------------------------------


std::string DbValueToStr(const DbValue& v) {
    // %.15g keeps 15 significant digits and drops trailing zeros: 0.1 gives "0.1" and 3.0 gives
    // "3".
    if (std::holds_alternative<int64_t>(v)) return std::to_string(std::get<int64_t>(v));
    if (std::holds_alternative<double>(v)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", std::get<double>(v));
        return buf;
    }
    if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
    return "";
}

int64_t DbValueToInt(const DbValue& v, int64_t def) {
    if (std::holds_alternative<int64_t>(v)) return std::get<int64_t>(v);
    // A double is rounded half away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (std::holds_alternative<double>(v)) return static_cast<int64_t>(std::llround(std::get<double>(v)));
    if (std::holds_alternative<std::string>(v)) {
        const std::string s = Trim(std::get<std::string>(v));
        if (s.empty()) return def;
        char* end = nullptr;
        // The whole trimmed text must be a number. "42" gives 42, but "4x" leaves end on 'x' and
        // gives def.
        long long x = std::strtoll(s.c_str(), &end, 10);
        return (end && *end == 0) ? x : def;
    }
    return def;
}

double DbValueToDbl(const DbValue& v, double def) {
    if (std::holds_alternative<int64_t>(v)) return static_cast<double>(std::get<int64_t>(v));
    if (std::holds_alternative<double>(v)) return std::get<double>(v);
    if (std::holds_alternative<std::string>(v)) {
        const std::string s = Trim(std::get<std::string>(v));
        if (s.empty()) return def;
        char* end = nullptr;
        double x = std::strtod(s.c_str(), &end);
        return (end && *end == 0) ? x : def;
    }
    return def;
}

// ---- rows ---------------------------------------------------------------------------------

int DbRow::ColumnCount() const { return sqlite3_column_count(st_); }
std::string DbRow::Name(int col) const {
    const char* n = sqlite3_column_name(st_, col);
    return n ? n : "";
}
bool DbRow::IsNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }
// NULL gives def, not "". The text pointer is fetched before the byte count, the order the engine
// requires, and the byte count keeps embedded zero bytes.
std::string DbRow::Str(int col, const std::string& def) const {
    if (IsNull(col)) return def;
    const unsigned char* t = sqlite3_column_text(st_, col);
    int n = sqlite3_column_bytes(st_, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : def;
}
// Real values are rounded. Text is parsed after trimming, so " 42 " gives 42 and "4x" gives def.
// BLOBs also go through the text parse.
int64_t DbRow::Int(int col, int64_t def) const {
    switch (sqlite3_column_type(st_, col)) {
        case SQLITE_NULL: return def;
        case SQLITE_INTEGER: return sqlite3_column_int64(st_, col);
        case SQLITE_FLOAT: return static_cast<int64_t>(std::llround(sqlite3_column_double(st_, col)));
        default: return DbValueToInt(Str(col), def);
    }
}
double DbRow::Dbl(int col, double def) const {
    switch (sqlite3_column_type(st_, col)) {
        case SQLITE_NULL: return def;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: return sqlite3_column_double(st_, col);
        default: return DbValueToDbl(Str(col), def);
    }
}
// Anything that is not NULL, integer or real, BLOBs included, comes back as its text.
DbValue DbRow::Value(int col) const {
    switch (sqlite3_column_type(st_, col)) {
        case SQLITE_NULL: return std::monostate{};
        case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(st_, col));
        case SQLITE_FLOAT: return sqlite3_column_double(st_, col);
        default: return Str(col);
    }
}

// ---- dates --------------------------------------------------------------------------------

namespace DbDate {
// Adds the day number of 1970-01-01, so EncodeDate(1970, 1, 1) is 25569. The arguments are not
// range-checked.
double EncodeDate(int year, int month, int day) {
    return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))) +
           kUnixEpochDay;
}

// Takes the floor, so the time of day is dropped: 25569.75 decodes to 1970-01-01.
void DecodeDate(double dt, int& year, int& month, int& day) {
    CivilFromDays(static_cast<int64_t>(std::floor(dt)) - static_cast<int64_t>(kUnixEpochDay), year, month, day);
}

// 0 stands for "no date" and gives "", so the day 1899-12-30 itself can never be shown.
std::string FormatDate(double dt) {
    if (dt == 0) return "";
    int y, m, d;
    DecodeDate(dt, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

// Rounds to whole seconds and caps at 86399, so a fraction that rounds to a full day shows
// 23:59:59 instead of 24:00:00.
std::string FormatDateTime(double dt) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    double frac = dt - std::floor(dt);
    int secs = static_cast<int>(std::llround(frac * 86400.0));
    if (secs >= 86400) secs = 86399;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, secs / 3600, secs / 60 % 60, secs % 60);
    return buf;
}

// Accepts year, month and day separated by one repeated character ('-', '/' or '.') and returns 0
// for anything else. An optional time after the date needs at least hours and minutes. A time out
// of range is ignored, and the date alone is returned. Example: "2024/3/5 10:30" gives the day
// number plus 37800/86400 = 0.4375.
double ParseDate(const std::string& textIn) {
    const std::string text = Trim(textIn);
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    char s1 = 0, s2 = 0;
    int consumed = 0;
    // %n records how many characters the date took, so the rest of the text can be checked for a
    // time. %n does not count toward the 5 fields that must match.
    if (std::sscanf(text.c_str(), "%d%c%d%c%d%n", &y, &s1, &m, &s2, &d, &consumed) != 5) return 0;
    if (!((s1 == '-' && s2 == '-') || (s1 == '/' && s2 == '/') || (s1 == '.' && s2 == '.'))) return 0;
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return 0;
    double day = EncodeDate(y, m, d);
    int cy, cm, cd;
    DecodeDate(day, cy, cm, cd);
    if (cy != y || cm != m || cd != d) return 0;  // e.g. 2023-02-30
    std::string rest = Trim(text.substr(static_cast<size_t>(consumed)));
    if (!rest.empty()) {
        int n = std::sscanf(rest.c_str(), "%d:%d:%d", &hh, &mm, &ss);
        if (n >= 2 && hh >= 0 && hh < 24 && mm >= 0 && mm < 60 && ss >= 0 && ss < 60)
            day += (hh * 3600 + mm * 60 + ss) / 86400.0;
    }
    return day;
}

// Uses the local wall-clock time (localtime_r), not UTC, with a fraction of a day for the time.
double Now() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
           (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
}

// Midnight of the current local day.
double Today() { return std::floor(Now()); }

// Converts UTC seconds since 1970 into the same day count: 86400 seconds gives 25570.
double FromCivil(std::chrono::sys_seconds t) { return kUnixEpochDay + t.time_since_epoch().count() / 86400.0; }

// julianday of 1899-12-30 00:00 is 2415018.5, so subtracting it puts a stored SQL date in the same
// day count as EncodeDate.
std::string SqlDayNumber(const std::string& column) { return "(julianday(" + column + ") - 2415018.5)"; }
}  // namespace DbDate

// ---- connection ---------------------------------------------------------------------------

TdmAdoBase::~TdmAdoBase() { Close(); }

// An open transaction is rolled back before closing, so nothing half-done is kept. The nesting
// state is reset so the next Open starts clean.
void TdmAdoBase::Close() {
    if (db_) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    transDepth_ = 0;
    transFailure_.clear();
    fileName_.clear();
}

// Any earlier connection is closed first. A missing file gets its parent folders and is created.
// An existing file is opened without SQLITE_OPEN_CREATE. On every failure path, lastError_ holds
// the user text, and a file that this call created is removed again.
bool TdmAdoBase::Open(const std::string& fileName, const std::string& password) {
    Close();
    lastError_.clear();
    damage_.clear();
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool existed = fs::exists(fileName, ec);
    if (!existed) {
        fs::path parent = fs::path(fileName).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
    }
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | (existed ? 0 : SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(fileName.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        lastError_ = "对不起，无法打开数据库文件：" + fileName;
        if (db) sqlite3_close_v2(db);
        return false;
    }
    // The key comes before any statement; the wait for another process's lock before the first
    // read, so that opening while another process commits waits instead of failing.
    if (!password.empty()) sqlite3_key(db, password.data(), static_cast<int>(password.size()));
    sqlite3_busy_timeout(db, kBusyWaitMs);
    // The cipher page size is set only when a key was given. It comes after the key and before the
    // first read of a page.
    if (!password.empty()) sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    // Reading the schema is the first access to a page: a wrong password or a file that is no
    // database shows here.
    int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // With a key, NOTADB is the engine's answer both for a wrong password and for a file that
        // is no database, so it gets its own text and is not recorded as damage in damage_.
        if (rc == SQLITE_NOTADB)
            lastError_ = "对不起，数据库文件无法打开：文件不是本系统的数据库，或数据库密码不正确！(" + fileName + ")";
        else if (const std::string fault = FaultText(rc, fileName, sqlite3_errmsg(db)); !fault.empty())
            lastError_ = fault;
        else
            lastError_ = "对不起，数据库文件无法打开：" + std::string(sqlite3_errmsg(db)) + " (" + fileName + ")";
        if (IsDamage(rc) && rc != SQLITE_NOTADB) damage_ = lastError_;
        sqlite3_close_v2(db);
        // Only a file this call created is removed, so an existing file is never deleted because
        // it could not be read.
        if (!existed) fs::remove(fileName, ec);
        return false;
    }
    // Every kProgressSteps engine steps, ProgressHandler is asked whether to go on. A nonzero
    // answer interrupts the statement with SQLITE_INTERRUPT.
    sqlite3_progress_handler(db, kProgressSteps, &TdmAdoBase::ProgressHandler, this);
    sqlite3_exec(db, "PRAGMA cache_size = 10000", nullptr, nullptr, nullptr);
    // A new (or empty) file gets the tables; an older file gets the ones it lacks. A file that
    // cannot be written is still opened for reading.
    char* err = nullptr;
    // The schema text carries its own BEGIN and COMMIT. If it fails part-way, the open transaction
    // is rolled back so the connection is not left inside it. Damage always refuses the file. Any
    // other failure refuses only a newly created file, so an existing file that cannot be written
    // still opens.
    if (const int src = sqlite3_exec(db, TdmLottery::SchemaSql(), nullptr, nullptr, &err); src != SQLITE_OK) {
        const std::string msg = err ? err : "";
        sqlite3_free(err);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (IsDamage(src)) {  // a damaged schema is no file to work with
            lastError_ = damage_ = DamageText(fileName);
            sqlite3_close_v2(db);
            return false;
        }
        if (!existed) {
            lastError_ = "对不起，无法创建数据库：" + msg;
            sqlite3_close_v2(db);
            fs::remove(fileName, ec);
            return false;
        }
    }
    db_ = db;
    fileName_ = fileName;
    return true;
}

// Keys are searched in a lowered copy, but values are cut from the original text, so the case of
// the path and password is kept. This relies on AsciiLower leaving byte positions unchanged.
// Example: "Data Source=a.db;Password=x" opens "a.db" with "x". Text with no data source key is
// taken as a plain path with the default password.
bool TdmAdoBase::Open(const std::string& connection) {
    const std::string lower = AsciiLower(connection);
    auto valueOf = [&](const std::string& key) -> std::pair<bool, std::string> {
        size_t p = lower.find(key);
        if (p == std::string::npos) return {false, ""};
        p += key.size();
        size_t e = connection.find(';', p);
        return {true, connection.substr(p, e == std::string::npos ? std::string::npos : e - p)};
    };
    auto src = valueOf("data source=");
    if (!src.first) return Open(connection, DefaultDbPassword());
    auto pw = valueOf("password=");
    return Open(src.second, pw.first ? pw.second : DefaultDbPassword());
}

// Returns the fault text, or "" for an ordinary error. It records the first damage in damage_ and
// makes a fault the last SQL error. Inside a transaction, it ends the transaction on a fault, or
// when the engine has already left the transaction by itself, for example after an interrupted
// write.
std::string TdmAdoBase::NoteFailure(int rc) {
    if (!db_) return "";
    const std::string engineMsg = sqlite3_errmsg(db_);
    const std::string fault = FaultText(rc, fileName_, engineMsg);
    if (IsDamage(rc) && damage_.empty()) damage_ = fault;
    if (!fault.empty()) lastSqlError_ = fault;
    if (transDepth_ > 0 && transFailure_.empty()) {
        if (!fault.empty())
            FailTransaction(fault);
        else if (sqlite3_get_autocommit(db_))  // the engine ended it: an interrupted write, ON CONFLICT ROLLBACK
            FailTransaction((rc & 0xff) == SQLITE_INTERRUPT
                                ? std::string(kMsgInterrupted)
                                : "对不起，语句出错（" + engineMsg + "），整个操作已撤销，没有保存任何数据！");
    }
    return fault;
}

// Records why and rolls back the whole transaction at once. Later begins, commits and updates then
// see transFailure_ and refuse.
void TdmAdoBase::FailTransaction(const std::string& why) {
    transFailure_ = why;
    if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// The engine message is read before NoteFailure, because the ROLLBACK it may run can replace that
// message. Faults are thrown as DbFault, everything else as DbError.
void TdmAdoBase::ThrowFailure(int rc) {
    const std::string engineMsg = db_ ? sqlite3_errmsg(db_) : "";
    const std::string fault = NoteFailure(rc);
    if (!fault.empty()) throw DbFault(fault);
    throw DbError(engineMsg.empty() ? "empty statement" : engineMsg);
}

// The caller owns the returned statement and must finalize it, as the StmtGuard callers do.
// SQLITE_OK with no statement means the text held only whitespace or comments.
sqlite3_stmt* TdmAdoBase::Prepare(const std::string& sql, const DbParams& params) {
    if (!db_) throw DbError("数据库没有打开");
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    if (rc != SQLITE_OK || !st) {
        if (st) sqlite3_finalize(st);
        if (rc == SQLITE_OK) throw DbError("empty statement");
        ThrowFailure(rc);
    }
    BindParams(st, params);
    return st;
}

// Returns true for each row and false at the end. Every other code throws, so control never
// reaches the end of the function.
bool TdmAdoBase::Step(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(st);  // the statement stops holding the file before the failure is dealt with
    ThrowFailure(rc);
}

// Runs each statement of a multi-statement text in order. Parameters are bound only to the first
// statement, so a '?' in a later one reads NULL. Statements before a failing one stay done unless
// a transaction surrounds the call. Text with no statement at all throws.
void TdmAdoBase::RunAll(const std::string& sql, const DbParams& params) {
    if (!db_) throw DbError("数据库没有打开");
    const char* p = sql.c_str();
    const char* end = p + sql.size();
    bool ranAny = false;
    bool first = true;
    while (p < end) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        if (const int rc = sqlite3_prepare_v2(db_, p, static_cast<int>(end - p), &st, &tail); rc != SQLITE_OK)
            ThrowFailure(rc);
        p = tail ? tail : end;
        if (!st) continue;  // whitespace or a comment
        StmtGuard g{st};
        if (first) BindParams(st, params);
        first = false;
        while (Step(st)) {
        }
        ranAny = true;
    }
    if (!ranAny) throw DbError("empty statement");
}

// Returns false with lastSqlError_ set when the text is empty, when a failed transaction is still
// open, or when any statement fails. Nothing is thrown to the caller.
bool TdmAdoBase::ExecuteUpdate(const std::string& sql, const DbParams& params) {
    lastSqlError_.clear();
    if (sql.empty()) return false;
    if (!transFailure_.empty()) {  // the transaction is over: nothing more of it may run
        lastSqlError_ = transFailure_;
        return false;
    }
    try {
        RunAll(sql, params);
        return true;
    } catch (const std::exception& e) {
        lastSqlError_ = e.what();
        return false;
    }
}

// Returns -1 when anything of the run was not kept, and otherwise the number of lines run.
int TdmAdoBase::ExecuteUpdate(const std::vector<std::string>& lines, IProgress* progress) {
    const TStatementRun run = RunStatementLines(lines, progress);
    return (run.Cancelled || run.Undone || !run.NotSaved.empty()) ? -1 : run.Ran;
}

// Asks the progress object that cancelSource_ points to. With no such object, a statement is never
// interrupted.
int TdmAdoBase::ProgressHandler(void* self) {
    const IProgress* p = static_cast<TdmAdoBase*>(self)->cancelSource_;
    return (p && p->IsCancelled()) ? 1 : 0;
}

// All statement lines run in one outer transaction. A line that fails alone is refused and the run
// goes on. A fault of the file, a cancel, or a line that ends the whole transaction stops the run,
// and then nothing is kept and Ran is 0. Lines that meet a UNIQUE or primary key conflict are only
// counted.
TStatementRun TdmAdoBase::RunStatementLines(const std::vector<std::string>& lines, IProgress* progress) {
    TStatementRun run;
    if (!db_) return run;
    IProgress& pr = progress ? *progress : NullProgress();
    TCancelScope scope(*this, pr);
    const std::vector<std::string> tables = DeliveryTables();
    TTransaction trans(*this);
    if (!trans.Began()) {
        run.NotSaved = lastSqlError_.empty() ? "对不起，数据库不能写入！" : lastSqlError_;
        return run;
    }
    pr.SetMax(static_cast<int64_t>(lines.size()));
    int64_t pos = 0;
    for (const auto& raw : lines) {
        ++pos;
        const std::string line = Trim(raw);
        // pos is counted before the skip, so the line numbers in refusals match the lines of the
        // text, starting at 1.
        if (line.empty() || !IsAsciiLetter(line[0])) continue;
        if (pr.IsCancelled()) {
            run.Cancelled = true;
            break;
        }
        // A failing statement undoes itself, except under the FAIL conflict rule, which keeps
        // the rows written before the failure: only such lines pay for a savepoint of their own
        // (a savepoint per line would make a large delivery several times slower).
        const bool ownSavepoint = AsciiUpper(line).find("FAIL") != std::string::npos;
        std::optional<TTransaction> own;
        if (ownSavepoint) own.emplace(*this);
        std::string why;
        const TLineOutcome out = RunDeliveredStatement(db_, line, tables, why);
        const int errCode = sqlite3_extended_errcode(db_);  // before a rollback below resets it
        if (out != TLineOutcome::Ran) {
            // A fault of the file ends the run: nothing of it is kept and no further line runs.
            const std::string fault = NoteFailure(errCode);
            if (!fault.empty()) {
                run.NotSaved = fault;
                break;
            }
        }
        // Either a failure was noted or the engine has already rolled back the transaction, so
        // none of the earlier lines survive. An interrupt counts as a cancel; anything else marks
        // the whole import as undone.
        if (!transFailure_.empty() || sqlite3_get_autocommit(db_)) {
            run.Undone = out != TLineOutcome::Interrupted;
            run.Cancelled = out == TLineOutcome::Interrupted;
            if (run.Undone)
                run.Refused.push_back(RefusedLine(pos, line, (why.empty() ? "" : why + "，") + "该语句撤销了整个导入"));
            break;
        }
        if (out == TLineOutcome::Ran) {
            // A line's own savepoint is released here. If that fails, the outer transaction cannot
            // be trusted, so the run stops.
            if (own && !own->Commit()) {
                run.NotSaved = lastSqlError_;
                break;
            }
            ++run.Ran;
        } else {
            // Only the FAIL-rule lines have a savepoint, and rolling it back removes the rows such
            // a line wrote before it failed.
            if (own) own->Rollback();
            if (out == TLineOutcome::Interrupted) {
                run.Cancelled = true;
                break;
            }
            lastSqlError_ = why;
            // A delivery given twice meets its own rows: counted, not listed line by line.
            if (errCode == SQLITE_CONSTRAINT_PRIMARYKEY || errCode == SQLITE_CONSTRAINT_UNIQUE)
                ++run.AlreadyStored;
            else
                run.Refused.push_back(RefusedLine(pos, line, why));
        }
        // Progress is reported and the window is kept responsive every 256 line positions (pos
        // 256, 512 and so on). This is far cheaper than doing it on every line.
        if ((pos & 255) == 0) {
            pr.SetPos(pos);
            pr.ProcessMessages();
        }
    }
    if (run.Cancelled || run.Undone || !run.NotSaved.empty()) {
        run.Ran = 0;
        return run;  // the scope rolls back what is left of the transaction
    }
    pr.SetPos(pos);
    // Even a run with no refusals keeps nothing if the final commit fails.
    if (!trans.Commit()) {
        run.Ran = 0;
        run.NotSaved = lastSqlError_;
    }
    return run;
}

// Returns 0 when the file is missing or cannot be read. Otherwise it returns what the line run
// returns: -1 or the number of lines run.
int TdmAdoBase::ExecuteUpdateBySqlFile(const std::string& fileName, IProgress* progress) {
    std::string text;
    if (!std::filesystem::exists(fileName) || !ReadTextFile(fileName, text)) return 0;
    return ExecuteUpdate(SplitLines(text), progress);
}

// Gives integer 0 when there is no row, no column or an ordinary error. A DbFault still reaches
// the caller.
DbValue TdmAdoBase::GetFirstVal(const std::string& sql, const DbParams& params) {
    DbValue out = int64_t{0};
    try {
        sqlite3_stmt* st = Prepare(sql, params);
        StmtGuard g{st};
        if (Step(st) && sqlite3_column_count(st) > 0) out = DbRow(st).Value(0);
    } catch (const DbFault&) {
        throw;
    } catch (const std::exception&) {
    }
    return out;
}

// Like GetFirstVal, but def stands for no row, for NULL, and for text that is not an integer.
int64_t TdmAdoBase::GetFirstValInt(const std::string& sql, int64_t def, const DbParams& params) {
    try {
        sqlite3_stmt* st = Prepare(sql, params);
        StmtGuard g{st};
        if (Step(st) && sqlite3_column_count(st) > 0) return DbRow(st).Int(0, def);
    } catch (const DbFault&) {
        throw;
    } catch (const std::exception&) {
    }
    return def;
}

// A NULL first column gives def through Str.
std::string TdmAdoBase::GetFirstValStr(const std::string& sql, const std::string& def, const DbParams& params) {
    try {
        sqlite3_stmt* st = Prepare(sql, params);
        StmtGuard g{st};
        if (Step(st) && sqlite3_column_count(st) > 0) return DbRow(st).Str(0, def);
    } catch (const DbFault&) {
        throw;
    } catch (const std::exception&) {
    }
    return def;
}

double TdmAdoBase::GetFirstValDbl(const std::string& sql, double def, const DbParams& params) {
    try {
        sqlite3_stmt* st = Prepare(sql, params);
        StmtGuard g{st};
        if (Step(st) && sqlite3_column_count(st) > 0) return DbRow(st).Dbl(0, def);
    } catch (const DbFault&) {
        throw;
    } catch (const std::exception&) {
    }
    return def;
}

// Unlike the single-value helpers, this lets every error reach the caller. Example: rows "a" and "
// b" with sep "," and trimmed give "a,b". No rows give "".
std::string TdmAdoBase::GetSomeValStr(const std::string& sql, const std::string& sep, bool trimmed,
                                      const DbParams& params) {
    sqlite3_stmt* st = Prepare(sql, params);
    StmtGuard g{st};
    std::string out;
    bool first = true;
    while (Step(st)) {
        std::string v = DbRow(st).Str(0);
        if (trimmed) v = Trim(v);
        if (!first) out += sep;
        out += v;
        first = false;
    }
    return out;
}

// An ordinary error counts as empty (true). Only faults of the file are thrown.
bool TdmAdoBase::IsEmpty(const std::string& sql, const DbParams& params) {
    try {
        sqlite3_stmt* st = Prepare(sql, params);
        StmtGuard g{st};
        return !Step(st);
    } catch (const DbFault&) {
        throw;
    } catch (const std::exception&) {
        return true;
    }
}

// The callback returns false to stop early, which still counts as success. The function returns
// false only for an ordinary error, and lastSqlError_ then holds it.
bool TdmAdoBase::ForEach(const std::string& sql, const DbParams& params,
                         const std::function<bool(const DbRow&)>& fn) {
    try {
        sqlite3_stmt* st = Prepare(sql, params);
        StmtGuard g{st};
        while (Step(st)) {
            if (!fn(DbRow(st))) return true;
        }
        return true;
    } catch (const DbFault&) {
        throw;
    } catch (const std::exception& e) {
        lastSqlError_ = e.what();
        return false;
    }
}

// The column names are read before the first step. row wraps the same statement, so each Value
// call reads the row the last Step produced. All errors reach the caller.
DbTable TdmAdoBase::Select(const std::string& sql, const DbParams& params) {
    sqlite3_stmt* st = Prepare(sql, params);
    StmtGuard g{st};
    DbTable t;
    DbRow row(st);
    for (int i = 0; i < row.ColumnCount(); ++i) t.Columns.push_back(row.Name(i));
    while (Step(st)) {
        std::vector<DbValue> r;
        r.reserve(t.Columns.size());
        for (int i = 0; i < static_cast<int>(t.Columns.size()); ++i) r.push_back(row.Value(i));
        t.Rows.push_back(std::move(r));
    }
    return t;
}

// integrity_check(10) returns one row reading "ok" when the file is sound, or at most 10 findings.
// Any other outcome records damage_ and returns the damage text followed by the findings.
TdmAdoBase::TIntegrity TdmAdoBase::CheckIntegrity() {
    // The findings are listed up to this many: a damaged page usually brings hundreds.
    constexpr int kFindingsShown = 10;
    std::vector<std::string> findings;
    bool stopped = false;
    try {
        sqlite3_stmt* st = Prepare("PRAGMA integrity_check(" + std::to_string(kFindingsShown) + ")", {});
        StmtGuard g{st};
        while (Step(st)) findings.push_back(DbRow(st).Str(0));
    } catch (const DbFault&) {  // a page the check itself cannot read
        stopped = true;
    } catch (const DbError& e) {  // the engine gives up after the pages it could not decrypt
        stopped = true;
        findings.push_back(e.what());
    }
    if (!stopped && findings.size() == 1 && findings[0] == "ok")
        return {true, "恭喜，数据库文件完好，完整性检查通过：" + fileName_};
    if (damage_.empty()) damage_ = DamageText(fileName_);
    std::string out = DamageText(fileName_);
    for (const auto& f : findings) out += "\r\n" + f;
    return {false, out};
}

// The outermost level uses BEGIN IMMEDIATE, which takes the write lock at once, so waiting for
// another writer happens here and not at the first write. Deeper levels are savepoints named by
// depth: the level begun at depth 1 is qzd_t1.
bool TdmAdoBase::BeginTrans() {
    if (!db_) return false;
    if (!transFailure_.empty()) {  // an ended transaction takes no new level
        lastSqlError_ = transFailure_;
        return false;
    }
    if (transDepth_ == 0) lastSqlError_.clear();
    const std::string sql =
        transDepth_ == 0 ? std::string("BEGIN IMMEDIATE") : "SAVEPOINT qzd_t" + std::to_string(transDepth_);
    if (const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        const std::string engineMsg = sqlite3_errmsg(db_);
        if (NoteFailure(rc).empty()) lastSqlError_ = "对不起，数据库不能写入（" + engineMsg + "）：" + fileName_;
        return false;
    }
    ++transDepth_;
    return true;
}

// Each call pops one level: the outermost runs COMMIT, and inner levels run RELEASE. After a
// failure, every level returns false, and depth 0 clears transFailure_. Example: a failure at
// depth 2 makes the inner commit false with depth 1, then the outer commit false with depth 0, and
// only then may a new transaction begin.
bool TdmAdoBase::CommitTrans() {
    if (!db_ || transDepth_ == 0) return false;
    // A transaction the engine ended without a word (a statement run past this module) is over
    // as well.
    if (transFailure_.empty() && sqlite3_get_autocommit(db_))
        transFailure_ = "对不起，数据库事务已被中止，没有保存任何数据！";
    --transDepth_;
    if (!transFailure_.empty()) {
        lastSqlError_ = transFailure_;
        if (transDepth_ == 0) transFailure_.clear();
        return false;
    }
    const std::string sql = transDepth_ == 0 ? std::string("COMMIT") : "RELEASE qzd_t" + std::to_string(transDepth_);
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    const std::string engineMsg = sqlite3_errmsg(db_);
    std::string why = NoteFailure(rc);
    if (why.empty()) why = "对不起，数据保存失败（" + engineMsg + "）：" + fileName_;
    lastSqlError_ = why;
    // A failed outermost COMMIT is rolled back, so no part of the transaction is kept. A failed
    // inner RELEASE ends the whole transaction.
    if (transDepth_ == 0) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        transFailure_.clear();
    } else if (transFailure_.empty()) {
        FailTransaction(why);
    }
    return false;
}

// An inner level rolls back to its savepoint and then releases it. This frees the name and lets
// the outer levels go on with their own work intact.
void TdmAdoBase::RollbackTrans() {
    if (!db_ || transDepth_ == 0) return;
    --transDepth_;
    if (!transFailure_.empty()) {  // rolled back when it ended
        if (transDepth_ == 0) transFailure_.clear();
        return;
    }
    if (sqlite3_get_autocommit(db_)) {  // the engine ended it: the outer levels cannot be kept either
        if (transDepth_ > 0) transFailure_ = "对不起，数据库事务已被中止，没有保存任何数据！";
        return;
    }
    if (transDepth_ == 0) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    const std::string name = "qzd_t" + std::to_string(transDepth_);
    sqlite3_exec(db_, ("ROLLBACK TO " + name).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db_, ("RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
}

// Rows changed by the most recent statement on this connection, or 0 with no connection.
int64_t TdmAdoBase::Changes() const { return db_ ? sqlite3_changes(db_) : 0; }

// ---- schema -------------------------------------------------------------------------------

std::vector<std::string> TdmLottery::DeliveryTables() const {
    // The eight tables handed to RunDeliveredStatement with each delivered line.
    return {"FL_Issue",   "FL_Player",  "FL_MediaCommend", "FL_Bet310",
            "FL_LossRatio", "FT_MatchInfo", "FT_Teams",     "FT_MatchType"};
}

// Each table and index is created only if it is missing, so running this on an older file adds
// only what it lacks. The UNIQUE keys make a delivery that is given twice fail with UNIQUE
// conflicts, which RunStatementLines counts as already stored.
const char* TdmLottery::SchemaSql() {
    return R"SQL(
BEGIN;
CREATE TABLE IF NOT EXISTS FL_Issue (
  LotIssue TEXT NOT NULL UNIQUE,
  EndTime TEXT,
  Result TEXT,
  Result2 TEXT,
  Sale INTEGER DEFAULT 0,
  Count1 INTEGER DEFAULT 0, Bonus1 INTEGER DEFAULT 0,
  Count2 INTEGER DEFAULT 0, Bonus2 INTEGER DEFAULT 0,
  Count3 INTEGER DEFAULT 0, Bonus3 INTEGER DEFAULT 0,
  Memo TEXT);
CREATE INDEX IF NOT EXISTS IX_Issue_EndTime ON FL_Issue(EndTime);
CREATE TABLE IF NOT EXISTS FL_Player (
  LotIssue TEXT NOT NULL,
  ItemID INTEGER NOT NULL,
  HostTeam TEXT,
  VisitTeam TEXT,
  MatchID INTEGER,
  UNIQUE (LotIssue, ItemID));
CREATE TABLE IF NOT EXISTS FL_MediaCommend (
  LotIssue TEXT NOT NULL,
  MediaName TEXT NOT NULL,
  Commend TEXT,
  FsCount INTEGER,
  MatchNum INTEGER,
  UNIQUE (LotIssue, MediaName));
CREATE TABLE IF NOT EXISTS FL_Bet310 (
  LotIssue TEXT NOT NULL UNIQUE,
  Bet310 TEXT,
  BetScore TEXT,
  BetJqs TEXT,
  Bet310Sum REAL,
  Bet310Hit1 INTEGER, Bet310Hit2 INTEGER, Bet310Hit3 INTEGER);
CREATE TABLE IF NOT EXISTS FL_LossRatio (
  LotIssue TEXT NOT NULL,
  PubCompany INTEGER,
  LossRatio TEXT,
  PubDate TEXT,
  BetBqc TEXT,
  UNIQUE (LotIssue, PubCompany));
CREATE TABLE IF NOT EXISTS FT_MatchType (
  TypeID INTEGER PRIMARY KEY,
  TypeName TEXT,
  ShortName TEXT,
  Selected INTEGER DEFAULT 1);
CREATE TABLE IF NOT EXISTS FT_Teams (
  TeamID INTEGER PRIMARY KEY,
  TeamName TEXT,
  TeamSimpName TEXT);
CREATE TABLE IF NOT EXISTS FT_MatchInfo (
  MatchID INTEGER PRIMARY KEY,
  MatchType INTEGER,
  LeagueSeason INTEGER,
  LeagueRound INTEGER,
  MatchDate TEXT,
  HostTeam INTEGER,
  VisitTeam INTEGER,
  Winning INTEGER,
  Losing INTEGER,
  Result310 INTEGER);
CREATE INDEX IF NOT EXISTS IX_MatchInfo_Round ON FT_MatchInfo(MatchType, LeagueSeason, LeagueRound);
CREATE INDEX IF NOT EXISTS IX_MatchInfo_Date ON FT_MatchInfo(MatchDate);
COMMIT;
)SQL";
}

// ---- settings -----------------------------------------------------------------------------

std::string DbPasswordFromSettings(const std::string& iniFile) {
    // The default password is used when the settings file is missing or has no password key.
    if (!std::filesystem::exists(iniFile)) return DefaultDbPassword();
    TExtIniFile ini(iniFile, false);
    return ini.ReadString(kSysSection, kDbPasswordKey, DefaultDbPassword());
}

// The password and the DbIniSecret are read only when the settings file exists. The database is
// Data/qzd.db under appDir, and Open creates it with its folder when it is absent.
bool OpenLotteryDatabase(const std::string& appDir) {
    std::filesystem::path dir(appDir);
    const std::string iniFile = (dir / kIniFileName).string();
    std::string password = DefaultDbPassword();
    if (std::filesystem::exists(iniFile)) {
        TExtIniFile ini(iniFile, false);
        password = ini.ReadString(kSysSection, kDbPasswordKey, DefaultDbPassword());
        TDbIni::SetSecret(ini.ReadString(kSysSection, "DbIniSecret", ""));
    }
    return dmLottery.Open((dir / "Data" / "qzd.db").string(), password);
}

}  // namespace qzd
