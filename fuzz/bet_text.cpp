// Bet texts: the bracket and comma forms of a compound bet, the text helpers around them, and a
// compound bet with a bet mode and its settings text as the bet generator checks them.
#include <cstdlib>

#include "FuzzUtil.h"
#include "chip/AChipFunc.h"
#include "chip/Chip.h"
#include "model/ChipText.h"

using namespace qzd;

namespace {

const char* const kModes[] = {kModeDanTuo, kModeFzDanTuo, kModeDieJia,   kModeShrink,
                              kModeDanShrink, kModeImmit, kModeCoolImmit, kModeQuanPL};

void TextForms(const std::string& text) {
    ChipText::Read(text);
    ChipText::CommaToBracket(text);
    TBinChipF rec;
    if (ChipText::ReadChecked(text, rec)) {
        // A text that reads as a bet writes back to one that reads as the same record.
        TBinChipF again;
        if (!ChipText::ReadChecked(ChipText::Bracket(rec), again) || again != rec) std::abort();
        if (!ChipText::ReadChecked(ChipText::Comma(rec), again) || again != rec) std::abort();
    }
    TAChipFunc::ChangeFormatKH2DH(text);
    TAChipFunc::ChangeFormat(text);
    TAChipFunc::StrChip2StrArr(text);
    TAChipFunc::GetFirstChip(text);
    TAChipFunc::GetSecondOtherChip(text);
    TAChipFunc::LeftChip(text, 4);
    TAChipFunc::ChipStr2BinD(text);
    TAChipFunc::GetChipCount(text);
    TAChipFunc::GetChipInfo(text);
    TAChipFunc::ValidateChip(text);
    TAChipFunc::GetAllSameChip(text);
    std::string mainPart, specPart;
    TAChipFunc::Result2BaseSpec(text, mainPart, specPart);
}

// Selector: mode of the bet settings. Text: compound bet, a line break, the settings text.
void Settings(uint8_t selector, const std::string& text) {
    TChipBase chip;
    const auto brk = text.find('\n');
    chip.Chip = text.substr(0, brk);
    chip.ChipSet = brk == std::string::npos ? "" : text.substr(brk + 1);
    chip.ChipMode = kModes[selector % std::size(kModes)];
    chip.SettingsProblem();
    chip.Validate();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto in = fuzz::SplitInput(data, size);
    if (in.Selector & 0x80)
        Settings(in.Selector, in.Text);
    else
        TextForms(in.Text);
    return 0;
}
