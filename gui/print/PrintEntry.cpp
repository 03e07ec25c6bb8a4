// "打印" of the main window opens the print window; the program's readers and writers of the
// formatted report and the media lists are installed here at start-up, for every window.
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "main/ResultFileHooks.h"
#include "main/SchemeFile.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "print/ResultPrintForm.h"

namespace qzd::gui {
namespace {

[[maybe_unused]] const bool hooksInstalled = (InstallResultFileHooks(), true);

// The scheme's settings as the main window holds them, written as a scheme text of the ticked parts.
TSettingsWriter SettingsOf(TfrmMain& main) {
    return [&main](const std::string& file, bool chip, bool filter) {
        main.GetChipSet();  // a failed check does not stop the output
        if (filter && !main.FillFilterSet()) return false;
        return SaveSchemeFile(file, chip ? &main.Chip() : nullptr, filter ? &main.Factory() : nullptr);
    };
}

const TMenuRegistrar printEntry("打印", [](TfrmMain& main) {
    // An empty result set is refused before the window opens.
    if (!ResultChips || !ResultChips->IsResultExists(true)) return;
    TfrmResultPrint window(*ResultChips, SettingsOf(main), &main);
    window.exec();
});

}  // namespace
}  // namespace qzd::gui
