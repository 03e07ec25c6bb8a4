#include "data/DeliveredSql.h"

#include <sqlcipher/sqlite3.h>

#include <cstring>

#include "shell/Encoding.h"

namespace qzd {

namespace {

// Functions that reach beyond the rows of the statement (loading code, re-keying or exporting
// the database file, swapping tokenizers). Every other built-in function only computes a value.
bool IsStateChangingFunction(const char* name) {
    if (!name) return false;
    static const char* const kDenied[] = {"load_extension", "fts3_tokenizer"};
    for (const char* d : kDenied)
        if (SameTextAscii(name, d)) return true;
    return AsciiLower(name).rfind("sqlcipher", 0) == 0;  // sqlcipher_export and its kin
}

struct TAuthContext {
    const std::vector<std::string>* Tables;
    std::string Denied;  // the first refused action, for the message
};

bool IsDeliveryTable(const TAuthContext& ctx, const char* table, const char* dbName) {
    if (!table) return false;
    if (dbName && std::strcmp(dbName, "main") != 0) return false;
    for (const std::string& t : *ctx.Tables)
        if (SameTextAscii(t, table)) return true;
    return false;
}

std::string ActionName(int action) {
    switch (action) {
        case SQLITE_PRAGMA: return "PRAGMA";
        case SQLITE_TRANSACTION: return "事务控制";
        case SQLITE_SAVEPOINT: return "SAVEPOINT";
        case SQLITE_ATTACH: return "ATTACH";
        case SQLITE_DETACH: return "DETACH";
        case SQLITE_ALTER_TABLE: return "ALTER TABLE";
        case SQLITE_REINDEX: return "REINDEX";
        case SQLITE_ANALYZE: return "ANALYZE";
        case SQLITE_CREATE_VTABLE:
        case SQLITE_CREATE_INDEX:
        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_TEMP_INDEX:
        case SQLITE_CREATE_TEMP_TABLE:
        case SQLITE_CREATE_TEMP_TRIGGER:
        case SQLITE_CREATE_TEMP_VIEW:
        case SQLITE_CREATE_TRIGGER:
        case SQLITE_CREATE_VIEW: return "CREATE";
        case SQLITE_DROP_INDEX:
        case SQLITE_DROP_TABLE:
        case SQLITE_DROP_TEMP_INDEX:
        case SQLITE_DROP_TEMP_TABLE:
        case SQLITE_DROP_TEMP_TRIGGER:
        case SQLITE_DROP_TEMP_VIEW:
        case SQLITE_DROP_TRIGGER:
        case SQLITE_DROP_VIEW:
        case SQLITE_DROP_VTABLE: return "DROP";
        default: return "操作 " + std::to_string(action);
    }
}

std::string Join(std::string a, const char* b) {
    if (b && *b) a += std::string(a.empty() ? "" : " ") + b;
    return a;
}

int Authorize(void* user, int action, const char* a1, const char* a2, const char* dbName, const char*) {
    auto& ctx = *static_cast<TAuthContext*>(user);
    std::string denied;
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE: return SQLITE_OK;
        case SQLITE_READ:
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
            if (IsDeliveryTable(ctx, a1, dbName)) return SQLITE_OK;
            denied = "表 " + std::string(a1 ? a1 : "");
            break;
        case SQLITE_FUNCTION:
            if (!IsStateChangingFunction(a2)) return SQLITE_OK;
            denied = "函数 " + std::string(a2 ? a2 : "");
            break;
        default:
            denied = Join(ActionName(action), action == SQLITE_PRAGMA || action == SQLITE_TRANSACTION ? a1 : nullptr);
            break;
    }
    if (ctx.Denied.empty()) ctx.Denied = denied;
    return SQLITE_DENY;
}

// Installs the authorizer for the life of one delivered statement (it is consulted when the
// statement is compiled, and again if the engine recompiles it while stepping).
struct TAuthorizerScope {
    sqlite3* Db;
    TAuthorizerScope(sqlite3* db, TAuthContext& ctx) : Db(db) { sqlite3_set_authorizer(db, &Authorize, &ctx); }
    ~TAuthorizerScope() { sqlite3_set_authorizer(Db, nullptr, nullptr); }
};

// The largest value or row a delivered statement may make. Deliveries carry short texts (their
// longest line is a few hundred bytes), but zeroblob(), printf('%.*c') or replace() turn a few
// bytes of statement into megabytes of data.
constexpr int kDeliveredMaxValueBytes = 64 * 1024;

// Lowers the connection's length limit for the life of one delivered statement and puts back
// what it was (the connection serves the rest of the program too).
struct TLengthLimitScope {
    sqlite3* Db;
    int Old;
    explicit TLengthLimitScope(sqlite3* db)
        : Db(db), Old(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kDeliveredMaxValueBytes)) {}
    ~TLengthLimitScope() { sqlite3_limit(Db, SQLITE_LIMIT_LENGTH, Old); }
};

std::string TooBig() { return "语句产生的数据超过 " + std::to_string(kDeliveredMaxValueBytes / 1024) + " KB 的上限"; }

struct TStmt {
    sqlite3_stmt* St = nullptr;
    ~TStmt() {
        if (St) sqlite3_finalize(St);
    }
};

// True when only blanks, semicolons and comments follow the first statement.
bool OnlyCommentsFollow(sqlite3* db, const char* tail, const char* end) {
    while (tail && tail < end) {
        TStmt next;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &next.St, &rest) != SQLITE_OK) return false;
        if (next.St) return false;
        if (rest == tail) return true;
        tail = rest;
    }
    return true;
}

}  // namespace

TLineOutcome RunDeliveredStatement(sqlite3* db, const std::string& line, const std::vector<std::string>& tables,
                                   std::string& why) {
    why.clear();
    TAuthContext ctx{&tables, {}};
    TAuthorizerScope auth(db, ctx);
    const TLengthLimitScope limit(db);
    TStmt st;  // finalized before the limit goes back up
    const char* end = line.c_str() + line.size();
    const char* tail = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, line.c_str(), static_cast<int>(line.size()), &st.St, &tail);
        rc != SQLITE_OK) {
        why = !ctx.Denied.empty() ? "不允许的操作：" + ctx.Denied
              : rc == SQLITE_TOOBIG ? TooBig()
                                    : std::string(sqlite3_errmsg(db));
        return TLineOutcome::Refused;
    }
    if (!st.St) {
        why = "没有语句";
        return TLineOutcome::Refused;
    }
    // The trailing text is only compiled (never run), and under the same rules.
    if (!OnlyCommentsFollow(db, tail, end)) {
        why = "一行只能包含一条语句";
        return TLineOutcome::Refused;
    }
    int rc;
    while ((rc = sqlite3_step(st.St)) == SQLITE_ROW) {
    }
    if (rc == SQLITE_DONE) return TLineOutcome::Ran;
    if (rc == SQLITE_INTERRUPT) return TLineOutcome::Interrupted;
    why = !ctx.Denied.empty() ? "不允许的操作：" + ctx.Denied
          : rc == SQLITE_TOOBIG ? TooBig()
                                : std::string(sqlite3_errmsg(db));
    return TLineOutcome::Refused;
}

}  // namespace qzd
