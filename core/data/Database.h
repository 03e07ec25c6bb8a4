#pragma once
// The lottery data module: the one owner of the connection to the local lottery database
// (Data/qzd.db, an encrypted SQLite file) and the small set of query functions every other
// unit uses. Query functions answer their default value when a statement fails; only
// GetSomeValStr and Select let such an error through (as DbError). A fault of the file itself
// (a damaged page, a failing or full disk, a file that cannot be written, a lock held too long)
// is never an answer: reads throw it as DbFault, writes fail, and an open transaction is over.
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

// A fault of the database file rather than of a statement; what() names the file and the fault
// in the user's words ("对不起，数据库文件已损坏…").
struct DbFault : DbError {
    using DbError::DbError;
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
    bool Undone = false;               // a statement ended the transaction: nothing is kept
    std::string NotSaved;              // why nothing of the run was kept (a fault of the file,
                                       // a failed commit); "" otherwise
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
    // The message naming the file once a read or write met a damaged page ("" while none has);
    // it stays until the next Open, so that the edge of a run that swallowed the error still
    // reports it.
    const std::string& DamageMessage() const { return damage_; }
    bool Damaged() const { return !damage_.empty(); }
    // Runs the engine's integrity check over every page of the file. Ok with a success text
    // naming the file, or the damage message followed by the engine's first findings.
    struct TIntegrity {
        bool Ok = false;
        std::string Message;
    };
    TIntegrity CheckIntegrity();

    // Runs one statement; false on any error (LastSqlError() says why); an empty text gives
    // false without running. Inside a transaction that a fault has ended nothing runs.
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

    // First column of the first row; 0 (def) when there is no row or the statement fails. These
    // and IsEmpty throw DbFault on a fault of the file, like every read below.
    DbValue GetFirstVal(const std::string& sql, const DbParams& params = {});
    int64_t GetFirstValInt(const std::string& sql, int64_t def, const DbParams& params = {});
    std::string GetFirstValStr(const std::string& sql, const std::string& def, const DbParams& params = {});
    double GetFirstValDbl(const std::string& sql, double def, const DbParams& params = {});
    // First column of every row joined by sep; throws DbError on a database error.
    std::string GetSomeValStr(const std::string& sql, const std::string& sep, bool trimmed,
                              const DbParams& params = {});
    // True when the query yields no row, and also when it fails.
    bool IsEmpty(const std::string& sql, const DbParams& params = {});

    // Walks the rows; the callback answers false to stop early. False on a database error;
    // a fault of the file (e.g. a damaged page met half-way) throws DbFault.
    bool ForEach(const std::string& sql, const DbParams& params, const std::function<bool(const DbRow&)>& fn);
    // The whole result set; throws DbError on a database error.
    DbTable Select(const std::string& sql, const DbParams& params = {});

    // Explicit transactions for runs that must be all-or-nothing. They nest: an inner pair is a
    // savepoint of the outer one, and only the outermost commit reaches the file. A rollback
    // undoes what happened since the matching BeginTrans. BeginTrans answers false (and opens
    // nothing to end) when the file cannot be locked for writing.
    // A fault of the file, or a statement after which the engine itself ended the transaction,
    // ends the whole transaction at once: from then on no statement runs and every CommitTrans
    // answers false, until the callers have ended each level they began (TransFailure() says
    // why). Prefer TTransaction, which also ends its level when an exception passes.
    bool BeginTrans();
    [[nodiscard]] bool CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return transDepth_ > 0; }
    // Why the open transaction is over ("" while it can still be committed).
    const std::string& TransFailure() const { return transFailure_; }

    // Number of rows changed by the last statement.
    int64_t Changes() const;
    // Message of the last database error ("" when the last call went well); for a fault of the
    // file, or a failed commit, the message in the user's words.
    const std::string& LastSqlError() const { return lastSqlError_; }

    sqlite3* Handle() const { return db_; }

    // Tables whose rows delivered statements may read and write.
    virtual std::vector<std::string> DeliveryTables() const { return {}; }

protected:
    friend class TCancelScope;
    static int ProgressHandler(void* self);
    // Takes note of a failed engine call (result code rc): a fault of the file is recorded (a
    // damaged one for good) and ends the open transaction, as does a statement after which the
    // engine has ended it by itself (an interrupted write, ON CONFLICT ROLLBACK). Answers the
    // fault's message, "" for an ordinary failure of the statement.
    std::string NoteFailure(int rc);
    // Ends the open transaction for good (see BeginTrans) with why as its failure.
    void FailTransaction(const std::string& why);
    // Throws DbFault for a fault, else DbError with the engine's message (after NoteFailure).
    [[noreturn]] void ThrowFailure(int rc);

    sqlite3_stmt* Prepare(const std::string& sql, const DbParams& params);  // throws DbError
    void RunAll(const std::string& sql, const DbParams& params);            // throws DbError
    // Steps a statement over its next row: true on a row, false when done; throws like Prepare.
    bool Step(sqlite3_stmt* st);

    sqlite3* db_ = nullptr;
    std::string fileName_;
    std::string lastError_;
    std::string lastSqlError_;
    std::string damage_;
    std::string transFailure_;
    int transDepth_ = 0;
    IProgress* cancelSource_ = nullptr;
};

// What a counting write run (statistics, match outcomes) answers when its transaction could not
// be begun or kept (LastSqlError() says why); a cancelled run answers -1.
inline constexpr int kRunNotSaved = -2;

// One level of transaction as a scope: begun by the constructor, rolled back by the destructor
// (also when an exception passes) unless Commit() was called. Commit answers whether the work
// reached the file, or its level of it, and must be checked.
class TTransaction {
public:
    explicit TTransaction(TdmAdoBase& db) : db_(db), began_(db.BeginTrans()), open_(began_) {}
    ~TTransaction() { Rollback(); }
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    // False when the level could not be begun (nothing then runs in it that can be kept).
    bool Began() const { return began_; }
    [[nodiscard]] bool Commit() {
        if (!open_) return false;
        open_ = false;
        return db_.CommitTrans();
    }
    void Rollback() {
        if (!open_) return;
        open_ = false;
        db_.RollbackTrans();
    }

private:
    TdmAdoBase& db_;
    const bool began_;
    bool open_;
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
