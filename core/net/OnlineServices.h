#pragma once
// The small online services: usage reports, the picture advertisement, the message bar, the
// software information with its support pictures, the feedback address and the error report.
// Downloads (Download*) may run on any thread and touch no store; what they bring is kept by the
// Keep* functions on the thread that owns the user settings store.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/OnlineConfig.h"
#include "shell/ShareFunc.h"

namespace qzd {

class TDBIniFile;

// --- pictures in the user settings store ------------------------------------------------------
// Pictures are kept as Base64 text under their name in a section ("image", "ad").
void SaveStorePicture(TDBIniFile* store, const std::string& section, const std::string& name, std::string_view bytes);
std::string LoadStorePicture(TDBIniFile* store, const std::string& section, const std::string& name);

// --- usage reports ----------------------------------------------------------------------------
struct TUsageReport {
    std::string Endpoint;    // base of the collection endpoint ("collect" is added)
    std::string TrackingId;
    std::string ClientId;
    std::string UserId;
    int ScreenWidth = 0, ScreenHeight = 0;
    std::string Version = kAppVersion;  // the program version, reported as four numbers
};
// "1.6" -> "1.6.0.0", "1.6.3.7" -> "1.6.3.0": four numbers, the last one always 0.
std::string ReportVersion(std::string_view version);
// The report address of a start (true) or an end (false) of the program; "" when the endpoint
// or the tracking id is not set.
std::string GTag(const TUsageReport& report, bool start);
// Sends one report; its answer is ignored. False when it did not reach the server.
bool SendUsageReport(const std::string& url);

// --- picture advertisement --------------------------------------------------------------------
struct TAdEntry {
    std::string Image;      // picture address (lower-cased)
    std::string LocalName;  // the picture's name in section "ad"
    std::string Hint;
    std::string Link;
    int StayTime = 2;       // seconds

    bool operator==(const TAdEntry&) const = default;
};
std::string AdListUrl(const std::string& softBase);
// The entries of a list answer ("adN.image", "adN.text", "adN.url", "adN.staytime", N from 1 up to
// the line count / 4); entries without an image are skipped.
std::vector<TAdEntry> ParseAdList(std::string_view text);
// The list as it is kept in section "ad", key "ad.dat".
std::string FormatAdList(const std::vector<TAdEntry>& entries);

struct TAdDownload {
    std::vector<TAdEntry> Entries;               // from the server (empty when it sent none)
    std::map<std::string, std::string> Pictures;  // local name -> picture bytes that came
};
TAdDownload DownloadAds(const std::string& softBase);
// Stores the pictures that came; the list is saved when every entry got its picture. Answers the
// entries to show: the server's, or the saved list when the server sent none.
std::vector<TAdEntry> KeepAds(TDBIniFile* store, const TAdDownload& download);

// --- message bar ------------------------------------------------------------------------------
struct TMsgEntry {
    std::string Text;
    std::string Link;
    std::string Hint;

    bool operator==(const TMsgEntry&) const = default;
};
inline constexpr size_t kMaxMessages = 50;
std::string MessageListUrl(const std::string& apiBase, std::string_view app = kAppName);
// The entries of a JSON array whose objects' "soft" is the application or empty.
std::vector<TMsgEntry> ParseMsgList(std::string_view json, std::string_view app = kAppName);
std::vector<TMsgEntry> DownloadMessages(const std::string& apiBase, std::string_view app = kAppName);

// --- software information ---------------------------------------------------------------------
std::string SoftInfoUrl(const std::string& softBase);
// Whether the support pictures are due: more than six whole hours since sys/wx_time.
bool SupportPicturesDue(TDBIniFile* store, TDateTime now);
struct TSoftInfo {
    bool Answered = false;
    std::optional<TDateTime> ServerTime;
    bool PicturesFetched = false;                // the picture step ran
    std::map<std::string, std::string> Pictures;  // picture name -> bytes that came
};
TSoftInfo DownloadSoftInfo(const std::string& softBase, bool picturesDue);
// Stores the pictures in section "image", records the time of the picture step in sys/wx_time
// and takes the server time.
void KeepSoftInfo(TDBIniFile* store, const TSoftInfo& info, TDateTime now);
// The server's time as the software information gave it; the local time until then.
TDateTime ServerTime();
void SetServerTime(std::optional<TDateTime> t);  // nothing: back to the local time

// --- the program's other software --------------------------------------------------------------
struct TSoftItem {
    std::string Name, Version, Text, Url;

    bool operator==(const TSoftItem&) const = default;
};
inline constexpr size_t kMaxSoftItems = 100;
std::string SoftListUrl(const std::string& softBase);
// A JSON array of objects {"name", "ver", "text", "url"}; entries without a name are skipped.
std::vector<TSoftItem> ParseSoftList(std::string_view json);
// Nothing when the server could not be asked.
std::optional<std::vector<TSoftItem>> DownloadSoftList(const std::string& softBase);

// --- feedback and error reports ---------------------------------------------------------------
// The feedback page: faq/api/v1/me/q?uid= + Base64 of {"u": client id, "s": "qzd", "t": time}.
std::string FeedbackUrl(const std::string& faqBase, const std::string& clientId, TDateTime now);
inline constexpr size_t kMaxBugReport = 512 * 1024;
// Posts the error report (fields vt, mobile, body) to bug/qzd; true when the server took it.
bool PostBugReport(const std::string& apiBase, const std::string& userId, const std::string& body);

// "yyyy-MM-dd HH:mm:ss" (the stamp GetGoDateTime reads back).
std::string FormatStamp(TDateTime t);

}  // namespace qzd
