// The built-in filter kinds. Each kind unit offers one registration function; this list calls them
// all once, so that every kind is in the table even when nothing else refers to its unit.
// Add one line per new unit.
#include "filter/AdvFilterKinds.h"
#include "filter/CommFilter.h"
#include "filter/FilterFactory.h"
#include "filter/GroupFilter.h"
#include "filter/OddsFilter.h"
#include "filter/HistMediaKinds.h"

namespace qzd {

void RegisterBuiltinFilterKinds(TFilterKindTable& table) {
    table.Add<TCommFilter>(kCommFltName);
    RegisterGroupFilterKinds(table);
    RegisterAdvPatternFilterKinds(table);
    RegisterOddsFilterKinds(table);
    RegisterHistMediaFilterKinds(table);
}

}  // namespace qzd
