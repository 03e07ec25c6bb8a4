// Media files: ".jsm" as a result file and as a media bet list, ".mdc" bet lists. The selector
// picks the reader; the rest is the file's content.
#include "FuzzUtil.h"
#include "main/MediaResultFile.h"
#include "main/ResultFileHooks.h"
#include "model/ChipStream.h"
#include "shell/Encoding.h"
#include "shell/TextFile.h"

using namespace qzd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool hooks = (InstallResultFileHooks(), true);
    (void)hooks;
    const auto in = fuzz::SplitInput(data, size);
    switch (in.Selector % 3) {
        case 0: {
            TChipStream stream;
            stream.LoadFromFile(fuzz::ScratchFile("in.jsm", in.Text));
            break;
        }
        case 1: LoadMChipFromFile(fuzz::ScratchFile("in.jsm", in.Text)); break;
        default: LoadMChipFromFile(fuzz::ScratchFile("in.mdc", in.Text)); break;
    }
    return 0;
}
