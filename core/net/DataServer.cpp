#include "net/DataServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "chip/CoverTable.h"
#include "data/DbIni.h"
#include "net/Archive.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

namespace qzd {

namespace fs = std::filesystem;

bool IsServerAddress(const std::string& url) {
    const std::string text = Trim(url);
    const std::string lower = AsciiLower(text);
    size_t start = 0;
    if (lower.rfind("http://", 0) == 0)
        start = 7;
    else if (lower.rfind("https://", 0) == 0)
        start = 8;
    else
        return false;
    const size_t end = std::min(text.find_first_of("/?#", start), text.size());
    std::string host = text.substr(start, end - start);
    // An IPv6 number stands in brackets; the port, when given, after the last colon of the rest.
    size_t portAt = std::string::npos;
    const bool bracketed = !host.empty() && host.front() == '[';
    if (bracketed) {
        const size_t close = host.find(']');
        if (close == std::string::npos || (close + 1 < host.size() && host[close + 1] != ':')) return false;
        if (close + 1 < host.size()) portAt = close + 1;
        host = host.substr(1, close - 1);
    } else if (const size_t colon = host.rfind(':'); colon != std::string::npos) {
        portAt = colon;
    }
    if (portAt != std::string::npos) {
        const std::string port = text.substr(start + portAt + 1, end - start - portAt - 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
        if (!bracketed) host.resize(portAt);
    }
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    // Names and IPv4 or IPv6 numbers only: no blanks, no user part, nothing a browser would guess at.
    const bool hostChars = std::all_of(host.begin(), host.end(), [&](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || (bracketed && c == ':') || c >= 0x80;
    });
    return hostChars && text.find_first_of(" \t\\") == std::string::npos;
}

std::string CheckServerAddress(const std::string& url) {
    if (Trim(url).empty() || IsServerAddress(url)) return {};
    return kMsgBadDataServer;
}

std::string NormalizeServerBase(const std::string& url) {
    if (!IsServerAddress(url)) return {};
    std::string base = Trim(url);
    if (base.back() != '/') base += '/';
    return base;
}

std::string DataServerBase(const TExtIniFile& ini) { return NormalizeServerBase(ini.ReadString("SYSTEM", "daturl")); }

bool ProbeDataServer(const std::string& base) {
    if (base.empty()) return false;
    return Trim(GetWebStr(base + "status", true)) == "ok";
}

std::optional<int64_t> GetUpdateSince(const std::string& base) {
    if (base.empty()) return std::nullopt;
    THttpSession session;
    const THttpResult r = session.Get(base + "since?key=qzd");
    if (!r.Completed()) return std::nullopt;
    return r.Ok() ? ParseSinceAnswer(r.Body) : int64_t(0);
}

int64_t ParseSinceAnswer(const std::string& body) {
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_object() && j.contains("s") && j["s"].is_number_integer()) return j["s"].get<int64_t>();
    return 0;
}

int64_t GetLocalSince(TDBIniFile* store) { return store ? store->ReadInteger("since", "qzd", 0) : 0; }

void SaveUpdateSince(TDBIniFile* store, int64_t mark) {
    if (store) store->WriteInteger("since", "qzd", mark);
}

std::optional<int64_t> CheckUpdateSince(const std::string& base, TDBIniFile* store) {
    const std::optional<int64_t> server = GetUpdateSince(base);
    if (!server || *server <= GetLocalSince(store)) return std::nullopt;
    return server;
}

TExtractRules CoverTableArchiveRules() {
    TExtractRules rules;
    for (int misses = 1; misses <= 3; ++misses) rules.AllowedFiles.push_back(std::string("Matrix/") + CoverFileName(misses));
    rules.MaxFileBytes = static_cast<int64_t>(kMaxCoverTableBytes);
    rules.MaxTotalBytes = 3 * rules.MaxFileBytes;
    rules.MaxEntries = 16;
    rules.CheckFile = [](const std::string& rel, const std::string& bytes) -> std::string {
        TCoverTable table;
        if (table.LoadFromBytes(bytes, CoverMissesOfFile(rel))) return {};
        return "不是完好的缩水库文件：" + table.Fault();
    };
    return rules;
}

TDownloadTarget CoverTableTarget(const std::string& appDir) {
    TDownloadTarget t;
    t.Folder = appDir;
    t.Archive = CoverTableArchiveRules();
    return t;
}

TFileFetch FetchFile(const std::string& url, const TDownloadTarget& target, IProgress* progress) {
    TFileFetch f;
    const std::string file = target.Archive ? (fs::path(target.Folder) / "~dl").string() : target.File;
    if (file.empty() || (target.Archive && target.Folder.empty())) {
        f.Message = "对不起，没有指定下载文件的保存位置！";
        return f;
    }
    std::string error;
    if (!DownFile(url, file, progress, error)) {
        f.Cancelled = progress && progress->IsCancelled();
        f.Message = kMsgNetFailed;
        return f;
    }
    if (target.Archive) {
        // The archive is kept as "~dl" (working files are cleared when the program closes).
        const TExtractResult x = Extract7z(file, target.Folder, "", *target.Archive, progress);
        if (!x.Ok) {
            f.Message = x.Message;
            return f;
        }
    }
    f.Ok = true;
    return f;
}

bool CheckUpdateFile(const std::string& fileName, const std::string& question, const std::string& url,
                     const TDownloadTarget& target, const TFileFetchEnv& env) {
    if (FileExists(fileName)) return true;
    if (!question.empty() && !(env.Ask && env.Ask(question))) return false;
    const TFileFetch f = env.Fetch ? env.Fetch(url, target) : FetchFile(url, target);
    if (!f.Ok && !f.Cancelled && env.Report) env.Report(f.Message);
    return f.Ok;
}

}  // namespace qzd
