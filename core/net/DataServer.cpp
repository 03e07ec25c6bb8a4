#include "net/DataServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "data/DbIni.h"
#include "net/Archive.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

namespace qzd {

namespace fs = std::filesystem;

std::string NormalizeServerBase(const std::string& url) {
    std::string base = Trim(url);
    if (Utf8Length(base) < 8) return {};
    const std::string lower = AsciiLower(base);
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) return {};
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

TFileFetch FetchFile(const std::string& url, const std::string& fileName, bool archive, const std::string& appDir,
                     IProgress* progress) {
    TFileFetch f;
    const std::string target = archive ? (fs::path(appDir) / "~dl").string() : fileName;
    std::string error;
    if (!DownFile(url, target, progress, error)) {
        f.Cancelled = progress && progress->IsCancelled();
        f.Message = kMsgNetFailed;
        return f;
    }
    if (archive) {
        // The archive is kept as "~dl" (working files are cleared when the program closes).
        const TExtractResult x = Extract7z(target, appDir, "", {}, progress);
        if (!x.Ok) {
            f.Message = x.Message;
            return f;
        }
    }
    f.Ok = true;
    return f;
}

bool CheckUpdateFile(const std::string& fileName, const std::string& question, const std::string& url, bool archive,
                     const TFileFetchEnv& env) {
    if (FileExists(fileName)) return true;
    if (!question.empty() && !(env.Ask && env.Ask(question))) return false;
    const TFileFetch f = env.Fetch ? env.Fetch(url, fileName, archive) : FetchFile(url, fileName, archive, env.AppDir);
    if (!f.Ok && !f.Cancelled && env.Report) env.Report(f.Message);
    return f.Ok;
}

}  // namespace qzd
