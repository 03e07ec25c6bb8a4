/*
 * Reads and writes scheme files as ini text. ReadSchemeFile parses the whole file into one shared,
 * read-only ini and, when the bet part is wanted, checks that part before wrapping the ini in a
 * TScheme. Apply then loads the generator and the filter set from that same ini. LoadSchemeFile
 * chains the two, and SaveSchemeFile builds a fresh ini from both parts and writes its text over
 * the file.
 */
#include "main/SchemeFile.h"

#include <exception>
#include <filesystem>

#include "chip/AChipFunc.h"
#include "chip/Chip.h"
#include "data/DataImport.h"
#include "filter/FilterFactory.h"
#include "shell/IniFile.h"

namespace qzd {

namespace {
// "" when the bet part of the text is one the window can take whole; otherwise why not.
std::string BetProblem(const TExtIniFile& ini) {
    // The bet part is checked on a local TChipBase, so nothing the caller holds changes. An empty
    // compound bet passes; any other is converted with ChangeFormatDH2KH, and the validator's
    // message is returned.
    if (!ini.SectionExists(kChipSection)) return "文件中没有投注设置。";
    TChipBase bet;
    bet.LoadFromIni(ini);
    if (!bet.Issue.empty() && !IsIssueText(bet.Issue)) return "彩票期号错误：" + bet.Issue;
    if (bet.Chip.empty()) return {};
    return TAChipFunc::ValidateChip(TAChipFunc::ChangeFormatDH2KH(bet.Chip));
}
}  // namespace

void TScheme::Apply(TChipBase* chip, TFilterFactoryBase* filters) const {
    if (chip) chip->LoadFromIni(*ini_);
    if (filters) filters->LoadFromIni(*ini_);
}

TSchemeRead ReadSchemeFile(const std::string& file, bool withBet) {
    TSchemeRead r;
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
        r.Error = "文件不存在：" + file;
        return r;
    }
    try {
        // A parse failure throws, and its message becomes Error; Scheme then stays empty.
        auto ini = std::make_shared<const TExtIniFile>(file, false);
        if (withBet) r.Error = BetProblem(*ini);
        if (r.Error.empty()) r.Scheme.emplace(std::move(ini));
    } catch (const std::exception& e) {
        r.Error = e.what();
    }
    return r;
}

bool SaveSchemeFile(const std::string& file, const TChipBase* chip, const TFilterFactoryBase* filters) {
    if (file.empty()) return false;
    try {
        // An empty text with the target's name: nothing of an older file survives the save.
        TExtIniFile ini(std::string(), false);
        if (chip) chip->SaveToIni(ini);
        if (filters) filters->SaveToIni(ini);
        // The finished text goes into an ini bound to the target name, whose Save gives the
        // result.
        TExtIniFile out(file, false);
        out.SetText(ini.GetText());
        return out.Save();
    } catch (const std::exception&) {
        return false;
    }
}

bool LoadSchemeFile(const std::string& file, TChipBase* chip, TFilterFactoryBase* filters) {
    // The bet part is only checked when a generator is given to take it.
    const TSchemeRead r = ReadSchemeFile(file, chip != nullptr);
    if (!r.Scheme) return false;
    try {
        r.Scheme->Apply(chip, filters);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace qzd
