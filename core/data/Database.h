#pragma once
// The lottery data module: the one owner of the connection to the local lottery database
// (Data/qzd.db, an encrypted SQLite file) and the small set of query functions every other
// unit uses. Query functions answer their default value when anything goes wrong; only
// GetSomeValStr lets its error through (as DbError).
//
// Every value that comes from outside (issue numbers, names, tips, file lines) is passed as a
// bound parameter (`?` in the statement text, values in DbParams). Statement lines delivered as
// data run through ExecuteUpdate(lines) / RunStatementLines: one statement per line, reading and
// writing rows of the history tables only (see DeliveredSql.h).
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "shell/Progress.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qzd {

// One database value: NULL, integer, float or text (UTF-8).
using DbValue = std::variant<std::monostate, int64_t, double, std::string>;
using DbParams = std::vector<DbValue>;

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Text form of a value ("" for NULL; integers in decimal; floats as the engine prints them).
std::string DbValueToStr(const DbValue& v);
int64_t DbValueToInt(const DbValue& v, int64_t def);
double DbValueToDbl(const DbValue& v, double def);
inline bool DbIsNull(const DbValue& v) { return std::holds_alternative<std::monostate>(v); }


// Outcome of a run of statement lines delivered as data.
struct TStatementRun {
    int Ran = 0;                       // statements that ran (0 when the run was undone)
    std::vector<std::string> Refused;  // "第 n 行：<line> —— <why>", in line order
    int AlreadyStored = 0;             // lines refused only because their row is stored already
    bool Cancelled = false;            // the user cancelled: nothing of the run is kept
    bool Undone = false;               // a statement ended the transaction, or the database failed
                                       // under it (disk full, read-only, locked): nothing is kept
};

// A row under the cursor of a walk (valid only inside the callback).
class DbRow {
public:
    explicit DbRow(sqlite3_stmt* st) : st_(st) {}
    int ColumnCount() const;
    std::string Name(int col) const;
    bool IsNull(int col) const;
    std::string Str(int col, const std::string& def = "") const;  // def for NULL
    int64_t Int(int col, int64_t def = 0) const;                  // def for NULL
    double Dbl(int col, double def = 0) const;                    // def for NULL
    DbValue Value(int col) const;

private:
    sqlite3_stmt* st_;
};

// A whole result set, for callers that want rows as values (CLI, tests, record views).
struct DbTable {
    std::vector<std::string> Columns;
    std::vector<std::vector<DbValue>> Rows;
};

// Dates are kept as text "yyyy-mm-dd" (optionally followed by " hh:nn:ss") so that they order and
// compare as text. In memory a date-time is a day number: days since 1899-12-30 with the time of
// day as the fraction (0 = no date).
namespace DbDate {
double EncodeDate(int year, int month, int day);
void DecodeDate(double dt, int& year, int& month, int& day);
std::string FormatDate(double dt);       // "yyyy-mm-dd"; "" for 0
std::string FormatDateTime(double dt);   // "yyyy-mm-dd hh:nn:ss"
// Reads "yyyy-mm-dd", "yyyy/m/d", optionally followed by a time; 0 when the text is not a date.
double ParseDate(const std::string& text);
double Now();     // local time
// The day number of a civil date-time (a time stamp without a zone, as the program keeps them).
double FromCivil(std::chrono::sys_seconds t);
double Today();   // local date, no time
// SQL expression giving the day number of a date column (NULL stays NULL).
std::string SqlDayNumber(const std::string& column);
}  // namespace DbDate

class TdmAdoBase {
public:
    TdmAdoBase() = default;
    virtual ~TdmAdoBase();
    TdmAdoBase(const TdmAdoBase&) = delete;
    TdmAdoBase& operator=(const TdmAdoBase&) = delete;

    // Opens the database file with its password. A missing file is created with the tables of
    // the lottery history; an existing file is never rewritten. A file that is not a database or
    // has another password is left alone: false, and LastError() says why.
    bool Open(const std::string& fileName, const std::string& password);
    // Opens from a connection text "...Data Source=<file>;...Password=<password>" (the keys are
    // matched without regard to case; a text without "Data Source=" is taken as the file name).
    bool Open(const std::string& connection);
    void Close();
    bool Connected() const { return db_ != nullptr; }
    const std::string& FileName() const { return fileName_; }
    // Why the last Open failed ("" after a successful one). Never holds the password.
    const std::string& LastError() const { return lastError_; }

    // Runs one statement; false on any error; an empty text gives false without running.
    bool ExecuteUpdate(const std::string& sql, const DbParams& params = {});
    // Runs a list of statement lines in one transaction: each line is trimmed and runs only when
    // its first character is an ASCII letter (so blank and comment lines never run); a failing
    // or refused line is skipped and the rest still run. Returns how many ran without error, or
    // -1 when the run was cancelled or undone (nothing of it is kept then).
    int ExecuteUpdate(const std::vector<std::string>& lines, IProgress* progress = nullptr);
    // The same with the refused lines named. Lists of statements come from files and downloads,
    // so each line must be exactly one INSERT, UPDATE, DELETE or SELECT on a table of
    // DeliveryTables(); anything else is refused before it runs. The progress is checked
    // between lines and, through the progress handler, inside a long-running statement.
    TStatementRun RunStatementLines(const std::vector<std::string>& lines, IProgress* progress = nullptr);
    // Loads a text file as lines and runs them as above; 0 when the file is missing.
    int ExecuteUpdateBySqlFile(const std::string& fileName, IProgress* progress = nullptr);

    // First column of the first row; 0 when there is no row or on error.
    DbValue GetFirstVal(const std::string& sql, const DbParams& params = {});
    int64_t GetFirstValInt(const std::string& sql, int64_t def, const DbParams& params = {});
    std::string GetFirstValStr(const std::string& sql, const std::string& def, const DbParams& params = {});
    double GetFirstValDbl(const std::string& sql, double def, const DbParams& params = {});
    // First column of every row joined by sep; throws DbError on a database error.
    std::string GetSomeValStr(const std::string& sql, const std::string& sep, bool trimmed,
                              const DbParams& params = {});
    // True when the query yields no row, and also when it fails.
    bool IsEmpty(const std::string& sql, const DbParams& params = {});

    // Walks the rows; the callback answers false to stop early. False on a database error.
    bool ForEach(const std::string& sql, const DbParams& params, const std::function<bool(const DbRow&)>& fn);
    // The whole result set; throws DbError on a database error.
    DbTable Select(const std::string& sql, const DbParams& params = {});

    // Explicit transactions for runs that must be all-or-nothing. They nest: an inner pair is a
    // savepoint of the outer one, and only the outermost commit reaches the file. A rollback
    // undoes what happened since the matching BeginTrans.
    bool BeginTrans();
    bool CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return transDepth_ > 0; }

    // Number of rows changed by the last statement.
    int64_t Changes() const;
    // Message of the last database error ("" when the last call went well).
    const std::string& LastSqlError() const { return lastSqlError_; }

    sqlite3* Handle() const { return db_; }

    // Tables whose rows delivered statements may read and write.
    virtual std::vector<std::string> DeliveryTables() const { return {}; }

protected:
    friend class TCancelScope;
    static int ProgressHandler(void* self);
    // Takes note of a transaction the engine ended by itself (an interrupted write, a statement
    // with ON CONFLICT ROLLBACK): the nesting count then drops to 0.
    void SyncTransState();

    sqlite3_stmt* Prepare(const std::string& sql, const DbParams& params);  // throws DbError
    void RunAll(const std::string& sql, const DbParams& params);            // throws DbError

    sqlite3* db_ = nullptr;
    std::string fileName_;
    std::string lastError_;
    std::string lastSqlError_;
    int transDepth_ = 0;
    IProgress* cancelSource_ = nullptr;
};

// While alive, a statement running on db stops with an interruption as soon as progress reports
// a cancel, so that a runaway query of a long data job can be cut short. Outside any scope
// statements are never interrupted (a cancel left over from an earlier run must not break the
// next look-up). Scopes nest.
class TCancelScope {
public:
    TCancelScope(TdmAdoBase& db, IProgress& progress) : db_(db), prev_(db.cancelSource_) {
        db.cancelSource_ = &progress;
    }
    ~TCancelScope() { db_.cancelSource_ = prev_; }
    TCancelScope(const TCancelScope&) = delete;
    TCancelScope& operator=(const TCancelScope&) = delete;

private:
    TdmAdoBase& db_;
    IProgress* prev_;
};

class TdmLottery : public TdmAdoBase {
public:
    std::vector<std::string> DeliveryTables() const override;
    // The tables and indexes of the lottery history (run on a new file; harmless on an old one).
    static const char* SchemaSql();
};

// The one data module of the process.
extern TdmLottery dmLottery;

// Database password from the settings file: section SYSTEM, key DbPassword.
std::string DbPasswordFromSettings(const std::string& iniFile);
// Opens dmLottery on <appDir>/Data/qzd.db with the password of <appDir>/qzd.ini (SYSTEM/DbPassword,
// built-in default); also takes the settings-store secret from there (SYSTEM/DbIniSecret).
bool OpenLotteryDatabase(const std::string& appDir);

}  // namespace qzd
