#pragma once
// Statement lines that arrive as data (statement-line files, the data update's deliveries) are
// data, not code. A line is exactly one statement, and that statement may only read and write
// rows of the history tables: INSERT, UPDATE, DELETE and SELECT. Schema changes, PRAGMA,
// ATTACH/DETACH, transaction control, the schema tables and functions that reach outside the
// rows are refused when the statement is compiled, before anything runs.
#include <string>
#include <vector>

struct sqlite3;

namespace qzd {

enum class TLineOutcome {
    Ran,          // the statement ran to its end
    Refused,      // not allowed, not a single statement, or failed: why says which
    Interrupted,  // stopped by the cancel check of the progress handler
};

// Compiles and runs one delivered line on db under the rules above; tables are the names
// (any case) the statement may touch. Rows a SELECT yields are read and dropped. The caller
// owns the transaction and undoes a refused line's partial work.
TLineOutcome RunDeliveredStatement(sqlite3* db, const std::string& line, const std::vector<std::string>& tables,
                                   std::string& why);

}  // namespace qzd
