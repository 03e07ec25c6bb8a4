#pragma once
// Reading and writing result files (every command that takes one), and the `result` subcommands
// that read IN, change the set and write OUT.
//
// A file's format follows its extension: .txt and .zc are text (one bracket-form record per
// line), .jsm a media result list (read only), anything else the binary result stream.
#include <string>

#include "Command.h"

namespace qzd {
class TChipStream;
}

namespace qzd::cli {

inline constexpr const char* kMsgResultFileMissing = "对不起，打开文件失败！\n文件不存在：";

// Failure with the file message when the file is missing or does not load cleanly; text lines
// that were left out are reported through out.
void LoadResultFile(Output& out, TChipStream& stream, const std::string& path);
// Failure when the format cannot be written or the file cannot be saved.
void SaveResultFile(TChipStream& stream, const std::string& path);
// JSON `records` and `lines`, and the same as text.
void ReportCounts(Output& out, const TChipStream& stream);

// result <name> IN OUT [options]: loads IN, lets Change work on the set, saves OUT, reports counts.
class ResultTransformCommand : public Command {
public:
    using Command::Command;
    void Setup(CLI::App& app) override;
    void Run(Context& ctx) final;

protected:
    virtual void Change(Context& ctx, TChipStream& stream) = 0;

private:
    std::string in_, out_;
};

}  // namespace qzd::cli
