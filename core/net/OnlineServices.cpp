/*
 * Implements the online services on top of OnlineGet: each service has a Url builder that returns
 * "" for an empty base (so nothing is sent), a Download step that fetches and parses, and for ads
 * and software information a Keep step that writes into a TDBIniFile store. Pictures are kept in
 * the store as Base64 text, and the ad list is written back in the same key=value form it is read
 * from. The server time from the software information lives in a process-wide atomic that
 * ServerTime reads. Usage-report URLs, the feedback address and the bug-report POST are built here
 * too.
 */
#include "net/OnlineServices.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>

#include "data/DbIni.h"
#include "net/DataServer.h"
#include "net/WebGet.h"
#include "shell/Encoding.h"

namespace qzd {

namespace {

// The value is URL-encoded but the key is not, and the leading '&' means these pieces must follow
// a query that already started with '?'.
std::string Query(std::string_view key, std::string_view value) {
    std::string s = "&";
    s.append(key);
    s += '=';
    s += UrlEncode(value);
    return s;
}

// The file-name part of a name ('/' and '\' both separate).
std::string NamePart(std::string_view name) {
    const size_t slash = name.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

// Counts LF-terminated lines, plus a final unterminated one: "a\nb\n" and "a\r\nb" both give 2.
int CountLines(std::string_view text) {
    int n = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        ++n;
        pos = end + 1;
    }
    return n;
}

// A missing or non-string member gives ""; text is sanitized before Utf8Left cuts it to maxChars.
std::string JsonText(const nlohmann::json& o, const char* key, size_t maxChars) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return {};
    return Utf8Left(SanitizeUtf8(it->get<std::string>()), static_cast<long long>(maxChars));
}

// Inserts the suffix before the last ".jpg": ".../wx.jpg" with "_197" gives ".../wx_197.jpg";
// without ".jpg" (case-sensitive) it returns "" and the caller skips that picture.
std::string ReplaceJpg(const std::string& url, const std::string& suffix) {
    const size_t at = url.rfind(".jpg");
    if (at == std::string::npos) return {};
    return url.substr(0, at) + suffix + url.substr(at);
}

}  // namespace

// --- pictures --------------------------------------------------------------------------------
void SaveStorePicture(TDBIniFile* store, const std::string& section, const std::string& name, std::string_view bytes) {
    // A null store or empty bytes writes nothing, so an earlier picture under that name stays.
    if (store && !bytes.empty()) store->WriteString(section, name, Base64Encode(bytes));
}

std::string LoadStorePicture(TDBIniFile* store, const std::string& section, const std::string& name) {
    if (!store) return {};
    // Text that is not valid Base64, including a length that is not a multiple of 4, yields "".
    return Base64Decode(store->ReadString(section, name, "")).value_or(std::string());
}

// --- usage reports ---------------------------------------------------------------------------
std::string ReportVersion(std::string_view version) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (parts.size() < 4) {
        const size_t dot = version.find('.', pos);
        std::string part = Trim(version.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos));
        parts.push_back(part.empty() ? "0" : part);
        if (dot == std::string_view::npos) break;
        pos = dot + 1;
    }
    while (parts.size() < 4) parts.push_back("0");
    parts[3] = "0";
    return parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3];
}

std::string GTag(const TUsageReport& report, bool start) {
    const std::string base = NormalizeServerBase(report.Endpoint);
    // An empty endpoint base or a blank tracking id returns "", which SendUsageReport treats as
    // nothing to send.
    if (base.empty() || Trim(report.TrackingId).empty()) return {};
    std::string url = base + "collect?v=1&t=event";
    url += Query("tid", Trim(report.TrackingId));
    url += Query("ds", kAppName);
    url += Query("cid", report.ClientId);
    url += Query("uid", report.UserId);
    url += Query("sr", std::to_string(report.ScreenWidth) + "x" + std::to_string(report.ScreenHeight));
    url += Query("aid", kAppName);
    url += Query("av", ReportVersion(report.Version));
    url += Query("an", kAppName);
    url += Query("ec", kAppName);
    // start selects the session-start/open event, otherwise the session-end/close one.
    url += start ? "&sc=start&ea=open" : "&sc=end&ea=close";
    url += "&cg1=";
    return url;
}

bool SendUsageReport(const std::string& url) {
    if (url.empty()) return false;
    // Any 2xx answer counts as sent; the deadline is 10 s instead of the 30 s default.
    return OnlineGet("usage report", url, kMaxTextAnswer, nullptr, 10000).has_value();
}

// --- picture advertisement -------------------------------------------------------------------
std::string AdListUrl(const std::string& softBase) {
    if (softBase.empty()) return {};
    return softBase + "data/ad/softad.asp?softid=" + kSoftId + "&ver=" + kAppVersion;
}

std::vector<TAdEntry> ParseAdList(std::string_view text) {
    const auto values = ParseKeyValueLines(text);
    // Each ad takes four lines (image, text, url, staytime), so the line count divided by 4 bounds
    // the numbers tried; entries are numbered from 1, and a number without an image is skipped,
    // not compacted.
    const int candidates = CountLines(text) / 4;
    std::vector<TAdEntry> out;
    for (int n = 1; n <= candidates; ++n) {
        const std::string prefix = "ad" + std::to_string(n) + ".";
        TAdEntry e;
        e.Image = AsciiLower(FindValue(values, prefix + "image"));
        if (e.Image.empty()) continue;
        // The whole image address is lowercased; a web image gets the local name "~adN.jpg", any
        // other image uses its file-name part, as written by FormatAdList.
        e.LocalName = IsWebAddress(e.Image) ? "~ad" + std::to_string(n) + ".jpg" : NamePart(e.Image);
        if (e.LocalName.empty()) continue;
        e.Hint = FindValue(values, prefix + "text");
        e.Link = FindValue(values, prefix + "url");
        const std::string stay = FindValue(values, prefix + "staytime");
        try {
            size_t used = 0;
            // The whole value must be an integer: "5s" stops after 1 of 2 characters and ""
            // throws, and both give 2.
            const int v = std::stoi(stay, &used);
            e.StayTime = used == stay.size() ? v : 2;
        } catch (...) {
            e.StayTime = 2;
        }
        out.push_back(std::move(e));
    }
    return out;
}

// Only the file-name part of LocalName is written, so reading this text back gives non-web images
// whose local names match the stored pictures; CR LF keeps CountLines at four per entry.
std::string FormatAdList(const std::vector<TAdEntry>& entries) {
    std::string out;
    int n = 0;
    for (const TAdEntry& e : entries) {
        const std::string p = "ad" + std::to_string(++n) + ".";
        out += p + "image=" + NamePart(e.LocalName) + "\r\n";
        out += p + "text=" + e.Hint + "\r\n";
        out += p + "url=" + e.Link + "\r\n";
        out += p + "staytime=" + std::to_string(e.StayTime) + "\r\n";
    }
    return out;
}

TAdDownload DownloadAds(const std::string& softBase) {
    TAdDownload d;
    const std::string url = AdListUrl(softBase);
    if (url.empty()) return d;
    const std::optional<std::string> body = OnlineGet("picture ads", url, kMaxTextAnswer);
    if (!body) return d;
    d.Entries = ParseAdList(DecodeText(*body));
    // Logged only when a non-empty answer yields no entry; an empty answer is silent.
    if (d.Entries.empty() && !body->empty()) OnlineLog("picture ads", url, "no entry in the answer");
    for (const TAdEntry& e : d.Entries) {
        if (!IsWebAddress(e.Image)) continue;  // a picture already kept under that name
        // A failed or empty picture fetch leaves that entry without a picture, which KeepAds uses
        // to decide whether to store the list.
        if (std::optional<std::string> bytes = OnlineGet("picture ads", e.Image, kMaxPicture); bytes && !bytes->empty())
            d.Pictures[e.LocalName] = std::move(*bytes);
    }
    return d;
}

std::vector<TAdEntry> KeepAds(TDBIniFile* store, const TAdDownload& download) {
    // With no downloaded entries, including a failed fetch, the stored list from "ad.dat" is
    // returned instead (or nothing without a store).
    if (download.Entries.empty()) return store ? ParseAdList(store->ReadString("ad", "ad.dat", "")) : std::vector<TAdEntry>{};
    bool all = true;
    for (const TAdEntry& e : download.Entries) {
        auto it = download.Pictures.find(e.LocalName);
        if (it == download.Pictures.end()) {
            // all stays true only if every entry missing a picture has a non-web image, i.e. one
            // already kept in the store.
            all = all && !IsWebAddress(e.Image);
            continue;
        }
        SaveStorePicture(store, "ad", e.LocalName, it->second);
    }
    // The list is stored only when each web image got its picture, but the downloaded entries are
    // returned either way.
    if (all && store) store->WriteString("ad", "ad.dat", FormatAdList(download.Entries));
    return download.Entries;
}

// --- message bar -----------------------------------------------------------------------------
std::string MessageListUrl(const std::string& apiBase, std::string_view app) {
    if (apiBase.empty()) return {};
    return apiBase + "cfg/msg?app=" + UrlEncode(app);
}

std::vector<TMsgEntry> ParseMsgList(std::string_view json, std::string_view app) {
    std::vector<TMsgEntry> out;
    // Parsing without exceptions yields a discarded value on bad JSON, which fails is_array and
    // gives an empty list.
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_array()) return out;
    for (const nlohmann::json& o : j) {
        if (!o.is_object()) continue;
        const std::string soft = JsonText(o, "soft", 100);
        // An entry with no "soft" applies to every app; one naming another app is skipped.
        if (!soft.empty() && soft != app) continue;
        out.push_back({JsonText(o, "msg", 300), JsonText(o, "url", 1000), JsonText(o, "hint", 300)});
        if (out.size() >= kMaxMessages) break;
    }
    return out;
}

std::vector<TMsgEntry> DownloadMessages(const std::string& apiBase, std::string_view app) {
    const std::string url = MessageListUrl(apiBase, app);
    if (url.empty()) return {};
    const std::optional<std::string> body = OnlineGet("message bar", url, kMaxTextAnswer);
    if (!body) return {};
    std::vector<TMsgEntry> list = ParseMsgList(DecodeText(*body), app);
    // The check uses the raw body, so valid JSON with no matching entries stays silent.
    if (list.empty() && !nlohmann::json::accept(*body)) OnlineLog("message bar", url, "the answer is not JSON");
    return list;
}

// --- software information --------------------------------------------------------------------
namespace {
// 0 means no server time is known; being atomic, it can be set and read from any thread.
std::atomic<int64_t> gServerTime{0};
}  // namespace

std::string SoftInfoUrl(const std::string& softBase) {
    if (softBase.empty()) return {};
    return softBase + "data/soft/SoftOpen.asp?softid=" + kSoftId + "&ver=" + kAppVersion;
}

bool SupportPicturesDue(TDBIniFile* store, TDateTime now) {
    const TDateTime def = now - std::chrono::hours(24 * 9);
    const std::optional<TDateTime> last = store ? GetGoDateTime(store->ReadString("sys", "wx_time", "")) : std::nullopt;
    // With no store or no readable stamp the last time counts as nine days ago, so pictures are
    // due; hours are truncated, so 6 h 30 min since the last fetch is not due but 7 h is.
    return std::chrono::duration_cast<std::chrono::hours>(now - last.value_or(def)).count() > 6;
}

TSoftInfo DownloadSoftInfo(const std::string& softBase, bool picturesDue) {
    TSoftInfo info;
    const std::string url = SoftInfoUrl(softBase);
    if (url.empty()) return info;
    const std::optional<std::string> body = OnlineGet("software information", url, kMaxTextAnswer);
    if (!body) return info;
    info.Answered = true;
    const auto values = ParseKeyValueLines(DecodeText(*body));
    // PicturesFetched is set even if some picture fetches fail, so KeepSoftInfo stamps wx_time and
    // the next attempt waits more than six hours.
    if (picturesDue) {
        info.PicturesFetched = true;
        std::string wx = FindValue(values, "img_wx");
        // Missing addresses fall back to fixed paths under the software base; the _197 and _kf
        // variants are always derived from the wx address.
        if (wx.empty()) wx = softBase + "down/img/wx.jpg";
        std::string zfb = FindValue(values, "img_zfb");
        if (zfb.empty()) zfb = softBase + "down/img/zfb.jpg";
        const std::vector<std::pair<std::string, std::string>> pictures = {
            {"wx.jpg", wx}, {"wx_197.jpg", ReplaceJpg(wx, "_197")}, {"wx_kf.jpg", ReplaceJpg(wx, "_kf")}, {"zfb.jpg", zfb}};
        for (const auto& [name, address] : pictures) {
            if (address.empty()) continue;
            if (std::optional<std::string> bytes = OnlineGet("support pictures", address, kMaxPicture); bytes && !bytes->empty())
                info.Pictures[name] = std::move(*bytes);
        }
    }
    if (const std::string t = FindValue(values, "time"); !t.empty()) {
        info.ServerTime = GetGoDateTime(t);
        // An unparsable time is logged and leaves ServerTime empty, so KeepSoftInfo keeps the
        // previous server time.
        if (!info.ServerTime) OnlineLog("software information", url, "the time is not a time stamp");
    }
    return info;
}

void KeepSoftInfo(TDBIniFile* store, const TSoftInfo& info, TDateTime now) {
    for (const auto& [name, bytes] : info.Pictures) SaveStorePicture(store, "image", name, bytes);
    if (info.PicturesFetched && store) store->WriteString("sys", "wx_time", FormatStamp(now));
    // Only a present time is set, so an answer without one never clears a known server time.
    if (info.ServerTime) SetServerTime(info.ServerTime);
}

TDateTime ServerTime() {
    const int64_t s = gServerTime.load();
    // Until a server time is set, or after SetServerTime with nothing, the local clock is used.
    return s != 0 ? TDateTime(std::chrono::seconds(s)) : LocalNow();
}

void SetServerTime(std::optional<TDateTime> t) { gServerTime = t ? t->time_since_epoch().count() : 0; }

// --- the program's other software ------------------------------------------------------------
std::string SoftListUrl(const std::string& softBase) {
    if (softBase.empty()) return {};
    return softBase + "data/soft/SoftList.asp?softid=" + kSoftId;
}

std::vector<TSoftItem> ParseSoftList(std::string_view json) {
    std::vector<TSoftItem> out;
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_array()) return out;
    for (const nlohmann::json& o : j) {
        if (!o.is_object()) continue;
        TSoftItem item{JsonText(o, "name", 100), JsonText(o, "ver", 40), JsonText(o, "text", 500), JsonText(o, "url", 1000)};
        if (item.Name.empty()) continue;
        out.push_back(std::move(item));
        if (out.size() >= kMaxSoftItems) break;
    }
    return out;
}

std::optional<std::vector<TSoftItem>> DownloadSoftList(const std::string& softBase) {
    const std::string url = SoftListUrl(softBase);
    // nullopt means nothing was asked or the fetch failed; an empty vector means the server
    // answered, even with non-JSON, which is logged and then parses to nothing.
    if (url.empty()) return std::nullopt;
    const std::optional<std::string> body = OnlineGet("other software", url, kMaxTextAnswer);
    if (!body) return std::nullopt;
    if (!nlohmann::json::accept(*body)) OnlineLog("other software", url, "the answer is not JSON");
    return ParseSoftList(DecodeText(*body));
}

// --- feedback and error reports --------------------------------------------------------------
std::string FeedbackUrl(const std::string& faqBase, const std::string& clientId, TDateTime now) {
    if (faqBase.empty()) return {};
    const nlohmann::json j = {{"u", clientId}, {"s", kAppName}, {"t", FormatStamp(now)}};
    // The JSON is Base64-encoded and then URL-encoded, because Base64 may contain '+', '/' and
    // '='.
    return faqBase + "faq/api/v1/me/q?uid=" + UrlEncode(Base64Encode(j.dump()));
}

bool PostBugReport(const std::string& apiBase, const std::string& userId, const std::string& body) {
    if (apiBase.empty()) return false;
    const std::string url = apiBase + "bug/qzd";
    // This uses its own session rather than OnlineGet, so the 8000 ms connect cap there does not
    // apply; the body is sanitized and cut to kMaxBugReport before sending.
    TNetOptions o = DefaultNetOptions();
    o.MaxBytes = kMaxTextAnswer;
    o.TotalTimeoutMs = 30000;
    THttpSession session(o);
    const THttpResult r =
        session.PostForm(url, {{"vt", userId}, {"mobile", ""}, {"body", Utf8Left(SanitizeUtf8(body), kMaxBugReport)}});
    // A transport error is logged when there is one, otherwise the HTTP status.
    if (!r.Ok()) OnlineLog("error report", url, r.Error.empty() ? "HTTP " + std::to_string(r.Status) : r.Error);
    return r.Ok();
}

std::string FormatStamp(TDateTime t) {
    using namespace std::chrono;
    // The day is split off with floor and the rest becomes hh:mm:ss, fractional seconds dropped:
    // 13 h 5 min 9.7 s into a day prints "13:05:09"; no time-zone conversion is made.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return buf;
}

}  // namespace qzd
