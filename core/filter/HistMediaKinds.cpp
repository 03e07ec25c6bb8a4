/*
 * Registers the history, hit and media kinds in the factory's kind table and lists their names.
 * Both come from one pack of types, expanded through two small templates.
 */
#include "filter/HistMediaKinds.h"

#include "filter/HistFzfbFilter.h"
#include "filter/HistInheritFilters.h"
#include "filter/HistKjRecFilter.h"
#include "filter/HistShotFilters.h"
#include "filter/MediaFilters.h"

namespace qzd {

namespace {
template <class... Kinds>
std::vector<std::string> NamesOf() {
    return {Kinds::kName...};
}
template <class... Kinds>
void AddKinds(TFilterKindTable& table) {
    (table.Add<Kinds>(Kinds::kName), ...);
}
// One list feeds both the registration and the names, so the kinds are registered in the order
// HistMediaFilterNames gives.
#define QZD_HIST_MEDIA_KINDS                                                                                   \
    TKjRecFilter, TShotNumFilter, TShotAvgFilter, TCodeInheritFilter, THisItemFilter, THitCombFilter,         \
        TBatFzfbFilter, TSupMTFilter, TMtSameHitFlt, TSupMCompFlt
}  // namespace

void RegisterHistMediaFilterKinds(TFilterKindTable& table) { AddKinds<QZD_HIST_MEDIA_KINDS>(table); }

const std::vector<std::string>& HistMediaFilterNames() {
    static const std::vector<std::string> names = NamesOf<QZD_HIST_MEDIA_KINDS>();
    return names;
}

}  // namespace qzd
