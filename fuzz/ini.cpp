// Settings text (qzd.ini and every ini-style file): the text is read as a file's lines, then read
// and edited through the sections and keys it holds, and written back.
#include <cstdlib>
#include <vector>

#include "FuzzUtil.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"

using namespace qzd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TExtIniFile ini("", false);
    ini.SetText(DecodeText(fuzz::WholeInput(data, size)));
    // Every header and key the text holds is looked up and read in each form.
    std::vector<std::string> sections;
    for (const auto& line : ini.GetLst())
        if (line.size() > 1 && line.front() == '[' && line.back() == ']') sections.push_back(line.substr(1, line.size() - 2));
    for (const auto& s : sections) {
        if (!ini.SectionExists(s)) std::abort();
        for (const auto& line : ini.GetLst()) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq);
            ini.ReadString(s, key);
            ini.ReadInteger(s, key, -1);
            ini.ReadInt64(s, key, -1);
            ini.ReadBool(s, key);
        }
    }
    // A value written reads back as written (line breaks become blanks).
    const std::string section = sections.empty() ? "SYSTEM" : sections.front();
    ini.WriteString(section, "FuzzKey", "v=1");
    if (ini.ReadString(section, "FuzzKey") != "v=1") std::abort();
    if (!sections.empty()) ini.EraseSection(sections.back());
    ini.GetText();
    return 0;
}
