// Downloaded statements and deliveries of the data update, handed to the import as the update
// does (kinds 1..7: statement lines, media tips, odds), the draw-record file, and the small server
// answers (the data mark, server addresses). They run against a scratch lottery database.
#include <cstdlib>

#include "FuzzUtil.h"
#include "data/DataImport.h"
#include "data/Database.h"
#include "net/DataServer.h"

using namespace qzd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool opened = [] {
        if (!OpenLotteryDatabase(fuzz::ScratchDir().string())) std::abort();
        return true;
    }();
    (void)opened;
    const auto in = fuzz::SplitInput(data, size);
    const int kind = in.Selector % 10;
    if (kind < 7) {
        // The issue of media tips and odds comes from the issue list, the content from the server.
        DataUpdate(kind + 1, "2024001", in.Text, fuzz::ScratchDir().string());
    } else if (kind == 7) {
        ImportDrawRecords(fuzz::ScratchFile("draws.txt", in.Text));
    } else if (kind == 8) {
        ReplaceSQL(in.Text);
        ParseSinceAnswer(in.Text);
    } else {
        NormalizeServerBase(in.Text);
    }
    return 0;
}
