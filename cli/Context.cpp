#include "Context.h"

#include <charconv>

#include "data/DataImport.h"
#include "model/LotteryDef.h"
#include "plugin/PluginRegistry.h"
#include "shell/AppPaths.h"
#include "shell/AtomicFile.h"
#include "shell/IniFile.h"

namespace qzd::cli {

Context::Context(GlobalOptions options, Output& out, IProgress& progress)
    : options_(std::move(options)), out_(out), progress_(progress) {
    if (!options_.Home.empty()) SetAppDir(options_.Home);
    CleanStaleTempFilesAtStart();  // temporary files left by a copy that was killed while saving
}

Context::~Context() = default;

bool Context::Ask(const std::string& question) const {
    if (options_.Yes) return true;
    if (options_.No) return false;
    throw Failure(ForTerminal(question) + "\n(qzd-cli: the engine asks this question; answer it with --yes or --no)");
}

QuestionFunc Context::Asker() const {
    return [this](const std::string& question) { return Ask(question); };
}

std::string Context::AppHome() {
    if (home_.empty()) {
        if (!PrepareAppFolderWithPlugins()) throw Failure("对不起，无法创建程序目录：" + Quote(AppDir()));
        home_ = AppDir();
    }
    return home_;
}

std::string Context::MatrixDir() { return AppHome() + "Matrix/"; }

TExtIniFile& Context::Settings() {
    if (!settings_) settings_ = std::make_unique<TExtIniFile>(AppHome() + "qzd.ini", false);
    return *settings_;
}

void Context::ThrowIfCancelled(const std::string& message) const {
    if (progress_.IsCancelled()) throw Failure(message.empty() ? std::string(kMsgUserCancelled) : message);
}

std::string SaveFailedText(const std::string& path) {
    const std::string& why = LastWriteFailure();
    return "对不起，保存文件失败！\n" + Quote(path) + (why.empty() ? std::string() : "（" + why + "）");
}

bool IsLineCodes(const std::string& codes) {
    return codes.size() == static_cast<size_t>(kPosCount) && codes.find_first_not_of("0123") == std::string::npos;
}

bool IsPositionMask(const std::string& mask) {
    return mask.size() == static_cast<size_t>(kPosCount) && mask.find_first_not_of("Yn") == std::string::npos;
}

void CheckPositionMask(const std::string& option, const std::string& mask) {
    if (!IsPositionMask(mask))
        throw UsageError(option + " wants " + std::to_string(kPosCount) +
                         " characters, Y (chosen) or n (not chosen) per position, e.g. YYnnnnnn; got \"" +
                         Quote(mask) + "\"");
}

int64_t ParseNumberArg(const std::string& option, const std::string& value, int64_t low, int64_t high) {
    int64_t v = 0;
    const char* end = value.data() + value.size();
    const auto r = std::from_chars(value.data(), end, v);
    if (value.empty() || r.ec != std::errc() || r.ptr != end || v < low || v > high)
        throw UsageError(option + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                         "; got \"" + Quote(value) + "\"");
    return v;
}

std::pair<std::string, std::string> ParseIssueRange(const std::string& option, const std::string& text) {
    const size_t dash = text.find('-');
    const std::string from = dash == std::string::npos ? "" : text.substr(0, dash);
    const std::string to = dash == std::string::npos ? "" : text.substr(dash + 1);
    if (!IsIssueText(from) || !IsIssueText(to))
        throw UsageError(option + " wants FROM-TO as two issue numbers, e.g. 2012001-2012030; got \"" + Quote(text) + "\"");
    return {from, to};
}

}  // namespace qzd::cli
