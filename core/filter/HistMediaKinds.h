#pragma once
// Registration of the history, hit and media filter kinds in the kind table of the factory.
#include <string>
#include <vector>

#include "filter/FilterFactory.h"

namespace qzd {

void RegisterHistMediaFilterKinds(TFilterKindTable& table);
// Their names, in the order of the advanced pages.
const std::vector<std::string>& HistMediaFilterNames();

}  // namespace qzd
