#include "main/SchemeFile.h"

#include <exception>
#include <filesystem>

#include "chip/Chip.h"
#include "filter/FilterFactory.h"
#include "shell/IniFile.h"

namespace qzd {

bool SaveSchemeFile(const std::string& file, const TChipBase* chip, const TFilterFactoryBase* filters) {
    if (file.empty()) return false;
    try {
        // An empty text with the target's name: nothing of an older file survives the save.
        TExtIniFile ini(std::string(), false);
        if (chip) chip->SaveToIni(ini);
        if (filters) filters->SaveToIni(ini);
        TExtIniFile out(file, false);
        out.SetText(ini.GetText());
        return out.Save();
    } catch (const std::exception&) {
        return false;
    }
}

bool LoadSchemeFile(const std::string& file, TChipBase* chip, TFilterFactoryBase* filters) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return false;
    try {
        const TExtIniFile ini(file, false);
        if (chip) {
            if (!ini.SectionExists(kChipSection)) return false;
            chip->LoadFromIni(ini);
        }
        if (filters) filters->LoadFromIni(ini);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace qzd
