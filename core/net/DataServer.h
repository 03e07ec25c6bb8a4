#pragma once
// The data server: where it is (setting SYSTEM/daturl of qzd.ini; empty switches every download
// off), the start-up probe, the data mark and single-file downloads (the cover tables).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "net/Archive.h"
#include "net/WebGet.h"
#include "shell/Progress.h"

namespace qzd {

class TExtIniFile;
class TDBIniFile;

// Says where the address is set: the settings window (系统设置), its page 网络配置, field 数据服务器.
inline constexpr const char* kMsgNoDataServer =
    "对不起，没有设置数据服务器地址！\r\n请在[系统设置]的[网络配置]页中填写“数据服务器”一栏。";
inline constexpr const char* kMsgBadDataServer =
    "对不起，数据服务器地址不正确！\r\n请填写以 http:// 或 https:// 开头、带有服务器名称的网址，"
    "例如 http://data.example.com/，或者留空。";
inline constexpr const char* kMsgUpdateAsk = "检测到数据已有更新，是否现在更新？";
inline constexpr const char* kMsgUpdateAskTitle = "数据更新提醒";
// Path of the cover-table archive below the server base.
inline constexpr const char* kMatrixArchivePath = "down/qzd/Matrix.zip";

// Whether url (trimmed) is an http or https address naming a host: "http://host[:port][/path]".
bool IsServerAddress(const std::string& url);
// The check of the settings window: "" for a server address or an empty text (no server), else
// kMsgBadDataServer.
std::string CheckServerAddress(const std::string& url);
// A server address as the base of every path: trimmed, ending with "/"; "" when it is not a
// server address.
std::string NormalizeServerBase(const std::string& url);
// The base from qzd.ini (SYSTEM/daturl).
std::string DataServerBase(const TExtIniFile& ini);

// The start-up probe: true when base + "status" answers "ok".
bool ProbeDataServer(const std::string& base);

// The server's data mark (base + "since?key=qzd", JSON {"s": N}); an answer that is not such an
// object counts as 0; nothing when the server could not be reached.
std::optional<int64_t> GetUpdateSince(const std::string& base);
// The data mark of a since answer; 0 when it is not such an object.
int64_t ParseSinceAnswer(const std::string& body);
int64_t GetLocalSince(TDBIniFile* store);
void SaveUpdateSince(TDBIniFile* store, int64_t mark);
// The server's mark when it is newer than the local one (the data-update reminder); nothing
// when it is not newer or could not be fetched (then nothing is asked).
std::optional<int64_t> CheckUpdateSince(const std::string& base, TDBIniFile* store);

// What a single-file download ended with.
struct TFileFetch {
    bool Ok = false;
    bool Cancelled = false;
    std::string Message;  // why it failed
};

// Where a download may write; every download names it. A plain file goes to File and nowhere
// else. An archive (Archive set) is saved as "~dl" in Folder and unpacked into Folder under its
// rules: only the files they list, each within its cap and passing its check.
struct TDownloadTarget {
    std::string File;
    std::string Folder;
    std::optional<TExtractRules> Archive;
};

// The cover-table archive (kMatrixArchivePath): it may write only the three table files into
// Matrix/ of the application folder, each at most a table's size and each a sound cover for its
// misses; anything else refuses it, named.
TExtractRules CoverTableArchiveRules();
TDownloadTarget CoverTableTarget(const std::string& appDir);

// Downloads url to the target.
TFileFetch FetchFile(const std::string& url, const TDownloadTarget& target, IProgress* progress = nullptr);

// How CheckUpdateFile meets the user: the question, the download (a window runs it with its
// progress; by default it runs here without one) and the report of a failure.
struct TFileFetchEnv {
    QuestionFunc Ask;
    std::function<TFileFetch(const std::string& url, const TDownloadTarget& target)> Fetch;
    MessageFunc Report;
};

// True at once when fileName exists; otherwise asks question (when not empty; "no" answers
// false), downloads into the target (an archive is unpacked); answers whether that went through.
bool CheckUpdateFile(const std::string& fileName, const std::string& question, const std::string& url,
                     const TDownloadTarget& target, const TFileFetchEnv& env);

}  // namespace qzd
