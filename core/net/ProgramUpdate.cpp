/*
 * Finds and fetches program updates from two server checks. ParseUpdateInfo and
 * ParseUpgraderAnswer decide whether the server names something newer, then pass name, version,
 * notes and checksum through MakeOffer, which turns unusable input into an offer with Available
 * false. The Check* functions wrap the parsers with OnlineGet and answer nothing only when the
 * server could not be asked. FindProgramUpdate chains the two checks, and DownloadPackage fetches,
 * verifies and saves the package an offer names.
 */
#include "net/ProgramUpdate.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "net/OnlineConfig.h"
#include "net/WebGet.h"
#include "shell/AppPaths.h"
#include "shell/AtomicFile.h"
#include "shell/Encoding.h"
#include "shell/ShareFunc.h"

namespace qzd {

namespace fs = std::filesystem;

namespace {

// Accepts lower-case hex only, so callers must lower-case the digest first, as MakeOffer does.
bool IsHex64(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A missing key or a value that is not a string gives "", which the callers treat as not set.
std::string JsonString(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? Trim(SanitizeUtf8(it->get<std::string>())) : std::string();
}

// The offer for a package named file on server base + folder; not available when the name is
// not usable or the checksum is malformed.
TUpdateOffer MakeOffer(const std::string& base, const char* folder, const std::string& file, std::string version,
                       std::string notes, const std::string& sha256, std::string_view what) {
    TUpdateOffer o;
    o.FileName = SanitizeFileName(file);
    const std::string hash = AsciiLower(sha256);
    // An empty checksum is allowed and means no check at download time; a non-empty one that is
    // not 64 hex digits after lower-casing refuses the whole offer.
    if (o.FileName.empty() || base.empty() || (!hash.empty() && !IsHex64(hash))) {
        OnlineLog(what, base, "the update names no usable package");
        return TUpdateOffer{};
    }
    o.Available = true;
    o.Version = Utf8Left(version, 40);
    o.Notes = Utf8Left(notes, 2000);
    o.Sha256 = hash;
    o.PackageUrl = base + folder + UrlEncode(o.FileName);
    return o;
}

}  // namespace

// Any non-digit makes its whole part 0, so "1.6b" compares as "1.0"; parts are capped at 10^9 so
// long digit runs cannot overflow.
int CompareVersions(std::string_view a, std::string_view b) {
    auto next = [](std::string_view& s) {
        const size_t dot = s.find('.');
        const std::string_view part = s.substr(0, dot);
        s = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
        long long v = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return 0LL;
            v = std::min(v * 10 + (c - '0'), 1000000000LL);
        }
        return v;
    };
    // An exhausted side keeps giving 0, so "1.6" equals "1.6.0", and "1.10" beats "1.9" because 10
    // > 9.
    while (!a.empty() || !b.empty()) {
        const long long x = next(a), y = next(b);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::string SanitizeFileName(std::string_view name) {
    // Only the text after the last '/' or '\\' is kept: "../a/..x.exe" becomes "..x.exe", then
    // "x.exe" once leading dots are stripped.
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name = name.substr(slash + 1);
    std::string out;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_' || c == '+';
        if (ok) out += c;
    }
    while (!out.empty() && out.front() == '.') out.erase(out.begin());
    // Cutting from the front keeps the last 100 characters, so a long name keeps its extension.
    if (out.size() > 100) out.erase(0, out.size() - 100);
    return out;
}

// --- the information file --------------------------------------------------------------------
std::string UpdateInfoUrl(const std::string& softBase) { return softBase.empty() ? std::string() : softBase + "inf/qzd.txt"; }

TUpdateOffer ParseUpdateInfo(std::string_view text, const std::string& softBase, std::string_view currentVersion) {
    const auto values = ParseKeyValueLines(text);
    const std::string ver = FindValue(values, "ver");
    // A missing ver, or one not strictly higher than the running version, gives a not-available
    // offer: with 1.6 running, "1.6.0" is not newer but "1.6.1" is.
    if (ver.empty() || CompareVersions(ver, currentVersion) <= 0) return {};
    std::string notes = FindValue(values, "notes");
    // Date D and notes N become "D  N"; a date alone stays as it is.
    if (const std::string date = FindValue(values, "date"); !date.empty()) notes = date + (notes.empty() ? "" : "  " + notes);
    return MakeOffer(softBase, "download/exe/", FindValue(values, "file"), ver, notes, FindValue(values, "sha256"),
                     "program update");
}

std::optional<TUpdateOffer> CheckProgramUpdate(const std::string& softBase, std::string_view currentVersion) {
    const std::string url = UpdateInfoUrl(softBase);
    if (url.empty()) return std::nullopt;
    const std::optional<std::string> body = OnlineGet("program update", url, kMaxTextAnswer);
    // A failed request gives nothing, while an answer naming no newer package gives a
    // not-available offer.
    if (!body) return std::nullopt;
    return ParseUpdateInfo(DecodeText(*body), softBase, currentVersion);
}

// --- the upgrade check -----------------------------------------------------------------------
TUpdateOffer ParseUpgraderAnswer(std::string_view json, const std::string& downBase, std::string_view updateTime) {
    // With exceptions off, malformed JSON parses to a discarded value, which is not an object.
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_object()) return {};
    // Only the first 10 characters of "time" are read, the date part of a "yyyy-MM-dd HH:mm:ss"
    // stamp; an equal date counts as not newer.
    const std::optional<TDateTime> theirs = GetGoDateTime(Utf8Left(JsonString(j, "time"), 10));
    const std::optional<TDateTime> ours = GetGoDateTime(updateTime);
    if (!theirs || !ours || *theirs <= *ours) return {};
    std::string version = JsonString(j, "ver");
    if (version.empty()) version = FormatDate(*theirs);
    return MakeOffer(downBase, "d/", JsonString(j, "file"), version, JsonString(j, "notes"), JsonString(j, "sha256"),
                     "upgrade check");
}

std::optional<TUpdateOffer> CheckUpgrader(const std::string& apiBase, const std::string& downBase, std::string_view app,
                                          std::string_view version, std::string_view updateTime) {
    if (apiBase.empty()) return std::nullopt;
    // The release's own file first, then the program's.
    const std::string first = apiBase + "cfg/updater." + UrlEncode(app) + "." + UrlEncode(version);
    std::optional<std::string> body = OnlineGet("upgrade check", first, kMaxTextAnswer);
    // The program-wide file replaces the release file when that is missing or not an object; if
    // this second request fails, the result is nothing even though the first answered.
    if (!body || !nlohmann::json::parse(*body, nullptr, false).is_object())
        body = OnlineGet("upgrade check", apiBase + "cfg/updater." + UrlEncode(app), kMaxTextAnswer);
    if (!body) return std::nullopt;
    // The server answered, but without an object: an empty offer rather than nothing, so
    // FindProgramUpdate counts this server as asked.
    if (!nlohmann::json::parse(*body, nullptr, false).is_object()) {
        OnlineLog("upgrade check", apiBase + "cfg/updater." + std::string(app), "the answer is not a JSON object");
        return TUpdateOffer{};
    }
    return ParseUpgraderAnswer(*body, downBase, updateTime);
}

std::optional<TUpdateOffer> FindProgramUpdate(const std::string& softBase, const std::string& apiBase,
                                              const std::string& downBase) {
    std::optional<TUpdateOffer> found;
    if (!softBase.empty()) found = CheckProgramUpdate(softBase, kAppVersion);
    // The upgrade check runs only when the first check gave nothing or no available offer, and
    // replaces it only when it answered.
    if ((!found || !found->Available) && !apiBase.empty()) {
        std::optional<TUpdateOffer> other = CheckUpgrader(apiBase, downBase);
        if (other) found = other;
    }
    return found;
}

// --- the package -----------------------------------------------------------------------------
TPackageFetch DownloadPackage(const TUpdateOffer& offer, const std::string& folder, IProgress* progress) {
    TPackageFetch f;
    const std::string name = SanitizeFileName(offer.FileName);
    if (!offer.Available || name.empty() || folder.empty()) {
        f.Message = "对不起，没有可下载的升级包！";
        return f;
    }
    if (!ForceDirectories(folder)) {
        f.Message = "对不起，无法创建目录：" + QuoteForMessage(folder);
        return f;
    }
    // A package may be large: it has the deadline of a whole run rather than of one small transfer.
    const std::optional<std::string> bytes =
        OnlineGet("update package", offer.PackageUrl, kMaxPackage, progress, DefaultNetOptions().RunTimeoutMs);
    // An empty body counts as a failure; progress tells a user's cancel from a network failure.
    if (!bytes || bytes->empty()) {
        f.Cancelled = progress && progress->IsCancelled();
        f.Message = kMsgNetFailed;
        return f;
    }
    // The checksum is compared before anything is written, so a mismatching package is never
    // saved.
    if (!offer.Sha256.empty() && Sha256Hex(*bytes) != offer.Sha256) {
        OnlineLog("update package", offer.PackageUrl, "the checksum does not match");
        f.Message = "对不起，升级包校验失败，请稍后再试！";
        return f;
    }
    const std::string file = (fs::path(folder) / name).string();
    std::string error;
    if (!WriteFileAtomic(file, *bytes, &error)) {
        f.Message = "对不起，无法保存文件：" + QuoteForMessage(file);
        return f;
    }
    f.Ok = true;
    f.File = file;
    return f;
}

}  // namespace qzd
