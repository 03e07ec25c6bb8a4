#pragma once
// Where the online services live and how they talk. Every address is a setting of qzd.ini
// (section Online) and empty by default: a service whose address is empty sends nothing and shows
// nothing. Fetches of the services are capped, speak only http and https, and end quietly with
// one log line when anything goes wrong; a log line never carries the query of an address (it may
// hold the client id or the tracking id).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/Progress.h"

namespace qzd {

class TExtIniFile;

inline constexpr const char* kOnlineSection = "Online";
inline constexpr const char* kAppName = "qzd";
inline constexpr const char* kAppVersion = "1.6";
inline constexpr const char* kSoftId = "8";

// The server addresses of the online services (raw as the user typed them).
struct TOnlineConfig {
    std::string SoftUrl;     // software server: picture ads, software information, support pictures, program update
    std::string ApiUrl;      // API server: message bar, upgrade check, error reports
    std::string DownUrl;     // download server: the update package named by the upgrade check
    std::string FaqUrl;      // feedback site
    std::string StatUrl;     // usage-report endpoint ("collect" is added)
    std::string TrackingId;  // tracking id of the usage reports
    std::string HomeUrl;     // the program's web site: default link of the message bar

    bool operator==(const TOnlineConfig&) const = default;
};

// The keys of section Online, in the order the settings page shows them.
struct TOnlineKey {
    const char* Key;
    std::string TOnlineConfig::*Field;
};
const std::vector<TOnlineKey>& OnlineKeys();

TOnlineConfig ReadOnlineConfig(const TExtIniFile& ini);
void WriteOnlineConfig(TExtIniFile& ini, const TOnlineConfig& config);

// The base of a service address (ending with "/"), "" when it is empty or not an http(s)
// address; a set but unusable address is logged under what.
std::string ServiceBase(std::string_view what, const std::string& address);

// --- log -------------------------------------------------------------------------------------
// Where the log lines of the services go (standard error unless a test or the app sets it).
using TOnlineLogSink = std::function<void(const std::string& line)>;
TOnlineLogSink& OnlineLogSink();
void OnlineLog(std::string_view what, const std::string& url, std::string_view why);
// The address without its user part, query and fragment.
std::string SafeUrlForLog(std::string_view url);

// --- fetching --------------------------------------------------------------------------------
inline constexpr int64_t kMaxTextAnswer = 256 * 1024;           // lists, messages, information files
inline constexpr int64_t kMaxPicture = 2 * 1024 * 1024;         // one advertisement or support picture
inline constexpr int64_t kMaxPackage = int64_t(256) * 1024 * 1024;  // an update package

bool IsWebAddress(std::string_view url);  // http:// or https://
// GET of url for the service what: the body of a 2xx answer of at most maxBytes; nothing (and a
// log line) for any other outcome. A cancelled transfer is not logged. totalTimeoutMs <= 0 keeps the
// deadline of the settings (DefaultNetOptions).
std::optional<std::string> OnlineGet(std::string_view what, const std::string& url, int64_t maxBytes,
                                     IProgress* progress = nullptr, long totalTimeoutMs = 30000);

// --- small codecs ----------------------------------------------------------------------------
std::string UrlEncode(std::string_view text);  // every byte but A-Z a-z 0-9 - _ . ~ as %XX
std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);
std::string Sha256Hex(std::string_view bytes);
// "key=value" lines (CR, LF or CR LF); keys and values trimmed, the first "=" splits, lines
// without one are skipped; a later key replaces an earlier one.
std::vector<std::pair<std::string, std::string>> ParseKeyValueLines(std::string_view text);
std::string FindValue(const std::vector<std::pair<std::string, std::string>>& values, std::string_view key);

}  // namespace qzd
