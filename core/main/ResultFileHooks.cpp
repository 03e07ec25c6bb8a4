/*
 * Fills the result stream's shared hook table with the report reader and writer, the media line
 * reader and the media chip loader, so the stream can handle formats defined outside it. The
 * writer takes its report context at the moment it writes.
 */
#include "main/ResultFileHooks.h"

#include "main/MediaResultFile.h"
#include "main/ResultReport.h"
#include "model/ChipStream.h"

namespace qzd {

void InstallResultFileHooks() {
    TResultFileHooks& hooks = TChipStream::FileHooks();
    hooks.FormatReader = [](const std::vector<std::string>& lines, TStrArrayChip& singles, TStrArrayChip& compounds) {
        return ReadResultReport(lines, singles, compounds);
    };
    hooks.FormatWriter = [](const TChipStream& stream, const std::string& fileName, const TResultFormat& format) {
        return WriteResultReport(stream, fileName, format, CurrentReportContext());
    };
    hooks.MediaReader = [](const std::vector<std::string>& lines, TStrArrayChip& texts) {
        // texts is replaced, not appended to, and this hook always reports success.
        texts = ReadMediaResultLines(lines);
        return true;
    };
    hooks.MediaChipReader = [](const std::string& fileName) { return LoadMChipFromFile(fileName); };
}

}  // namespace qzd
