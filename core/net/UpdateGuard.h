#pragma once
// What a data update may not take away. A delivery replaces whole rows: the draw record of an
// issue is set column by column from the server's values, the odds of an issue are deleted and
// inserted again. For an issue the server has not drawn yet those values are empty, and a draw,
// sale or odds text the user typed in would be wiped by them. The guard reads the values the user
// keeps by hand before the deliveries; afterwards, in the same transaction, it puts back every
// value a delivery emptied and names every one a delivery replaced by a different value.
#include <map>
#include <string>
#include <vector>

#include "data/Database.h"

namespace qzd {

// One guarded value of one issue as the user reads it: "2010003 期销售金额".
struct TGuardedValue {
    std::string Issue;
    std::string Field;
};

class TUpdateGuard {
public:
    // The guarded values as they stand; false when a table could not be read to its end.
    bool Read();
    // After the deliveries: puts back the emptied values (Kept) and lists the replaced ones
    // (Replaced); false when a value could not be put back (the caller rolls the run back).
    bool Restore();

    const std::vector<TGuardedValue>& Kept() const { return kept_; }
    const std::vector<TGuardedValue>& Replaced() const { return replaced_; }

private:
    using TRows = std::map<std::string, std::vector<DbValue>>;  // issue as stored -> guarded values
    static bool ReadTables(std::vector<TRows>& tables);
    std::vector<TRows> before_;  // one per guarded table
    std::vector<TGuardedValue> kept_, replaced_;
};

// "2010003 期开奖号码、销售金额；2010004 期销售金额": the values grouped by issue, in order; more
// than maxIssues issues end with "等 N 期".
std::string GuardedValuesText(const std::vector<TGuardedValue>& values, size_t maxIssues = 10);

}  // namespace qzd
