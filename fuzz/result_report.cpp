// The formatted result report's reader on its own (the text reader hands it the lines of a file
// whose first line marks a report).
#include "FuzzUtil.h"
#include "main/ResultReport.h"
#include "shell/Encoding.h"
#include "shell/TextFile.h"

using namespace qzd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TStrArrayChip singles, compounds;
    ReadResultReport(SplitLines(DecodeText(fuzz::WholeInput(data, size))), singles, compounds);
    return 0;
}
