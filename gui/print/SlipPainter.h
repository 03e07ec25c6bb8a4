#pragma once
// Paints result records as betting slips on a printer (paper, PDF or a print preview): one slip a
// page, the boxes of every bet area outlined and the codes of each record marked (SlipLayout.h).
#include "main/SlipLayout.h"

class QPrinter;

namespace qzd::gui {

// Sets the printer's page to one slip, without margins.
void SetupSlipPage(QPrinter& printer, const TSlipGeometry& g = {});
// Paints every record; false when the printer could not be painted on (e.g. an unwritable PDF).
bool PaintSlips(QPrinter& printer, const TBinChipF* recs, int count, const TSlipOffset& offset,
                const TSlipGeometry& g = {});

}  // namespace qzd::gui
