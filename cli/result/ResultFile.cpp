#include "result/ResultFile.h"

#include "model/ChipStream.h"
#include "shell/TextFile.h"

namespace qzd::cli {

namespace {
std::string LowerExt(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    for (auto& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}
}  // namespace

void LoadResultFile(TChipStream& stream, const std::string& path) {
    if (!FileExists(path)) throw Failure(std::string(kMsgResultFileMissing) + Quote(path));
    if (stream.LoadFromFile(path) < 0 || !stream.LastError().empty()) {
        std::string message = kMsgOpenResultFailed;
        if (!stream.LastError().empty()) message += "\n" + stream.LastError();
        throw Failure(message + "\n" + Quote(path));
    }
}

void SaveResultFile(TChipStream& stream, const std::string& path) {
    const std::string ext = LowerExt(path);
    if (ext == ".jsm") throw Failure("对不起，投注结果不能保存为媒体文件（.jsm）！");
    const bool ok = (ext == ".txt" || ext == ".zc") ? stream.SaveToTxtFile(path) : stream.SaveToBinFile(path);
    if (!ok) throw Failure("对不起，投注结果保存失败！\n" + Quote(path));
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
    LoadResultFile(stream, in_);
    Change(ctx, stream);
    SaveResultFile(stream, out_);
    ReportCounts(ctx.Out(), stream);
}

}  // namespace qzd::cli
