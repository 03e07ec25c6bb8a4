#pragma once
// The total-tolerance decision of a filter set for the current line, saying what decided it.
// TFilterFactoryBase::IsDelete is this decision; the backtest names the filter that removed a draw.
#include <string_view>

#include "filter/FilterFactory.h"

namespace qzd {

// -1 when the line is kept; the index of the filter whose failure removed it; or GetCount() when
// it passed too many filters (fewer failures than the total tolerance's low bound).
int DeletingFilter(const TFilterFactoryBase& filters, std::string_view line);

}  // namespace qzd
