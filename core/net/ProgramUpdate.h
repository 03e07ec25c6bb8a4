#pragma once
// The program update. The program never replaces itself and never starts a program it
// downloaded: an update is a package that is downloaded to a file for the user to install, and
// only after the user said yes. Two checks find it:
// - the information file of the software server ("inf/qzd.txt", key=value lines: ver, date, file,
//   sha256, notes), newer when its version is higher than the running one; the package is
//   "download/exe/" + file on the same server;
// - the upgrade check of the API server ("cfg/updater.qzd.1.6", else "cfg/updater.qzd"; a JSON
//   object with "time" and "file", optionally "ver", "sha256", "notes"), newer when its time is
//   later than the program's update time; the package is "d/" + file on the download server.
#include <optional>
#include <string>
#include <string_view>

#include "net/OnlineConfig.h"
#include "shell/Progress.h"

namespace qzd {

inline constexpr const char* kUpdaterTime = "2021-11-30";  // the update time of this version
inline constexpr const char* kMsgNoUpdate = "暂时无可用更新！";
inline constexpr const char* kMsgUpdateTitle = "升级提示";
inline constexpr const char* kMsgUpdateAskNew = "已有新版软件发布，是否现在升级？";

struct TUpdateOffer {
    bool Available = false;
    std::string Version;     // version or time of the new release, as the server named it
    std::string Notes;
    std::string PackageUrl;
    std::string FileName;    // sanitised: a plain file name
    std::string Sha256;      // lower-case hex when the server gave one
};

// Numeric comparison of dotted versions ("1.10" > "1.9"); missing parts count as 0, a part that
// is not a number as 0.
int CompareVersions(std::string_view a, std::string_view b);
// A downloaded file's name made safe: its last path part, letters, digits, '.', '-', '_' and '+'
// only, no leading dot, at most 100 characters; "" when nothing usable is left.
std::string SanitizeFileName(std::string_view name);

// The information-file check (the menu command and the silent start-up check).
std::string UpdateInfoUrl(const std::string& softBase);
TUpdateOffer ParseUpdateInfo(std::string_view text, const std::string& softBase, std::string_view currentVersion);
// Nothing when the server could not be asked.
std::optional<TUpdateOffer> CheckProgramUpdate(const std::string& softBase, std::string_view currentVersion = kAppVersion);

// The upgrade check of the API server.
TUpdateOffer ParseUpgraderAnswer(std::string_view json, const std::string& downBase, std::string_view updateTime);
std::optional<TUpdateOffer> CheckUpgrader(const std::string& apiBase, const std::string& downBase,
                                          std::string_view app = kAppName, std::string_view version = kAppVersion,
                                          std::string_view updateTime = kUpdaterTime);

// Both checks in turn: the information file of the software server, then the upgrade check of
// the API server (bases as ServiceBase gives them; an empty one is skipped). Nothing when no server
// could be asked.
std::optional<TUpdateOffer> FindProgramUpdate(const std::string& softBase, const std::string& apiBase,
                                              const std::string& downBase);

struct TPackageFetch {
    bool Ok = false;
    bool Cancelled = false;
    std::string File;     // the package saved
    std::string Message;  // why it failed
};
// Downloads the package into folder (made when missing) under its sanitised name; checks the
// SHA-256 when the offer has one. A failed or mismatching download leaves no file behind.
TPackageFetch DownloadPackage(const TUpdateOffer& offer, const std::string& folder, IProgress* progress = nullptr);

}  // namespace qzd
