/*
 * Loads result streams with file-level checks and reports the lines that were skipped, saves
 * streams after a format check, and reports record and line totals as JSON and as text.
 * ResultTransformCommand::Run chains these in a fixed order: load IN, the subclass's Change, save
 * OUT, report counts. A Failure thrown while loading or changing therefore leaves OUT unwritten
 * and nothing counted.
 */
#include "result/ResultFile.h"

#include <cstdio>

#include "model/ChipStream.h"
#include "shell/TextFile.h"

namespace qzd::cli {

namespace {
// Lines of a text file that were not read are named (stderr, JSON `skipped`), not dropped silently.
void ReportSkipped(Output& out, const TChipStream& stream) {
    // With no skipped lines, nothing goes to stderr and the JSON gets no `skipped` key at all.
    if (stream.SkippedLines().empty()) return;
    auto& list = out.Json()["skipped"] = nlohmann::json::array();
    for (const auto& s : stream.SkippedLines()) list.push_back({{"line", s.Line}, {"text", Quote(s.Text)}});
    // The notice goes to stderr, so the command's own text lines on stdout are not interleaved
    // with it.
    std::fprintf(stderr, "%s\n", ForTerminal(SkippedLinesText(stream.SkippedLines())).c_str());
}
}  // namespace

void LoadResultFile(Output& out, TChipStream& stream, const std::string& path) {
    // Existence is checked first, so a missing file gets its own message naming the path rather
    // than the generic open-failure text.
    if (!FileExists(path)) throw Failure(std::string(kMsgResultFileMissing) + Quote(path));
    // A load counts as failed when it returns a negative value, and also when it returns normally
    // but leaves a LastError behind.
    if (stream.LoadFromFile(path) < 0 || !stream.LastError().empty()) {
        std::string message = kMsgOpenResultFailed;
        if (!stream.LastError().empty()) message += "\n" + stream.LastError();
        throw Failure(message + "\n" + Quote(path));
    }
    ReportSkipped(out, stream);
}

void SaveResultFile(TChipStream& stream, const std::string& path) {
    // The format is judged from the path's extension before anything is written, so an unwritable
    // format is refused without touching the file.
    if (!IsWritableResultFormat(ResultFileFormatForPath(path))) throw Failure(kMsgMediaNotWritable);
    if (!stream.SaveToFile(path)) throw Failure("对不起，投注结果保存失败！\n" + Quote(path));
}

void ReportCounts(Output& out, const TChipStream& stream) {
    out.Json()["records"] = stream.RecordCount;
    out.Json()["lines"] = stream.LineTotal;
    out.Line("records: " + std::to_string(stream.RecordCount));
    out.Line("lines: " + std::to_string(stream.LineTotal));
}

void ResultTransformCommand::Setup(CLI::App& app) {
    app.add_option("IN", in_, "result file to read")->required();
    app.add_option("OUT", out_, "result file to write")->required();
}

void ResultTransformCommand::Run(Context& ctx) {
    TChipStream stream;
    LoadResultFile(ctx.Out(), stream, in_);
    Change(ctx, stream);
    // The save only happens once Change has returned; every refusal inside Change throws first.
    SaveResultFile(stream, out_);
    ReportCounts(ctx.Out(), stream);
}

}  // namespace qzd::cli
