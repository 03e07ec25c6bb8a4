/*
 * Reads and writes the Online section of an ini file through one table that maps each key to a
 * TOnlineConfig member, and turns raw addresses into service bases. Every failed fetch becomes one
 * line sent to a replaceable sink, after SafeUrlForLog has stripped the address. OnlineGet is the
 * single GET path that the service code uses, capping size and timeouts. Small URL, Base64,
 * SHA-256 and key=value codecs complete the file.
 */
#include "net/OnlineConfig.h"

#include <openssl/evp.h>

#include <cstdio>
#include <iostream>
#include <unordered_map>

#include "net/DataServer.h"
#include "net/WebGet.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"

namespace qzd {

// Both ReadOnlineConfig and WriteOnlineConfig walk this table, so a key added here is read and
// written with no other change. The function-local static is built once, on the first call.
const std::vector<TOnlineKey>& OnlineKeys() {
    static const std::vector<TOnlineKey> keys = {
        {"SoftUrl", &TOnlineConfig::SoftUrl},       {"ApiUrl", &TOnlineConfig::ApiUrl},
        {"DownUrl", &TOnlineConfig::DownUrl},       {"FaqUrl", &TOnlineConfig::FaqUrl},
        {"StatUrl", &TOnlineConfig::StatUrl},       {"TrackingId", &TOnlineConfig::TrackingId},
        {"HomeUrl", &TOnlineConfig::HomeUrl},
    };
    return keys;
}

TOnlineConfig ReadOnlineConfig(const TExtIniFile& ini) {
    TOnlineConfig c;
    // c.*k.Field assigns the member that the pointer-to-member names; values are trimmed so stray
    // spaces around an address do not reach NormalizeServerBase.
    for (const TOnlineKey& k : OnlineKeys()) c.*k.Field = Trim(ini.ReadString(kOnlineSection, k.Key));
    return c;
}

void WriteOnlineConfig(TExtIniFile& ini, const TOnlineConfig& config) {
    // Trimming again on write keeps the stored value identical to what ReadOnlineConfig would
    // return.
    for (const TOnlineKey& k : OnlineKeys()) ini.WriteString(kOnlineSection, k.Key, Trim(config.*k.Field));
}

// An empty address returns "" without logging, so an unset service stays silent; only an address
// that is set but rejected by NormalizeServerBase produces a log line.
std::string ServiceBase(std::string_view what, const std::string& address) {
    const std::string trimmed = Trim(address);
    if (trimmed.empty()) return {};
    std::string base = NormalizeServerBase(trimmed);
    if (base.empty()) OnlineLog(what, trimmed, "unsupported address (only http and https are used)");
    return base;
}

// ---------------------------------------------------------------------------------------------
TOnlineLogSink& OnlineLogSink() {
    // Returned by reference so a test or the app can replace it; assigning an empty function turns
    // logging off, because OnlineLog checks for that.
    static TOnlineLogSink sink = [](const std::string& line) { std::cerr << line << '\n'; };
    return sink;
}

std::string SafeUrlForLog(std::string_view url) {
    std::string u(url.substr(0, url.find_first_of("?#")));
    const size_t scheme = u.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t slash = u.find('/', hostStart);
    const size_t at = u.rfind('@', slash == std::string::npos ? u.size() : slash);
    if (at != std::string::npos && at >= hostStart) u.erase(hostStart, at + 1 - hostStart);
    return QuoteForMessage(u, 200);
}

void OnlineLog(std::string_view what, const std::string& url, std::string_view why) {
    const TOnlineLogSink& sink = OnlineLogSink();
    // An empty sink means logging is switched off.
    if (!sink) return;
    std::string line = "qzd online: ";
    line.append(what);
    line += ": ";
    line += SafeUrlForLog(url);
    line += ": ";
    line.append(why);
    sink(line);
}

// ---------------------------------------------------------------------------------------------
bool IsWebAddress(std::string_view url) {
    const std::string lower = AsciiLower(url.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

std::optional<std::string> OnlineGet(std::string_view what, const std::string& url, int64_t maxBytes,
                                     IProgress* progress, long totalTimeoutMs) {
    if (!IsWebAddress(url)) {
        OnlineLog(what, url, "unsupported address (only http and https are used)");
        return std::nullopt;
    }
    TNetOptions o = DefaultNetOptions();
    o.MaxBytes = maxBytes;
    // A deadline of zero or less keeps the one from DefaultNetOptions; the connect timeout is
    // capped at 8000 ms whatever the settings say.
    if (totalTimeoutMs > 0) o.TotalTimeoutMs = totalTimeoutMs;
    o.ConnectTimeoutMs = std::min<long>(o.ConnectTimeoutMs, 8000);
    THttpSession session(o);
    const THttpResult r = session.Get(url, progress);
    // Cancellation is checked first so a cancelled transfer is not logged; an incomplete transfer
    // logs its transport error, and a completed but non-OK answer logs its status.
    if (r.Cancelled) return std::nullopt;
    if (!r.Completed()) {
        OnlineLog(what, url, r.Error);
        return std::nullopt;
    }
    if (!r.Ok()) {
        OnlineLog(what, url, "HTTP " + std::to_string(r.Status));
        return std::nullopt;
    }
    return r.Body;
}

// ---------------------------------------------------------------------------------------------
std::string UrlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Iterating as unsigned char makes bytes of 0x80 and above encode correctly; a space (0x20)
    // gives hex[2] and hex[0], i.e. "%20".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    // Four output characters per started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes: 5 bytes give 8 + 1 = 9, n is 8, and the resize drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : n);
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    // EVP_DecodeBlock needs whole four-character groups and writes three bytes per group, hence
    // the buffer size.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out(3 * (text.size() / 4) + 1, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // The block decoder counts the padding as zero bytes.
    size_t pad = 0;
    // An 8-character text ending in "==" decodes to n = 6 with pad 2, leaving 4 real bytes; empty
    // text gives n = 0 and an empty result.
    if (!text.empty() && text.back() == '=') pad = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // For SHA-256, len becomes 32, and each byte is written as two lowercase hex digits into a
    // 3-byte buffer (digits plus NUL), giving 64 characters.
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
    std::string out;
    char buf[3];
    for (unsigned int i = 0; i < len; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", md[i]);
        out += buf;
    }
    return out;
}

// The index maps each key to its slot in out, so a repeated key overwrites the value but keeps the
// first position: "a=1\nb=2\na=3" gives (a,3),(b,2). Keys are case-sensitive, and a value may
// contain '=' because only the first one splits.
std::vector<std::pair<std::string, std::string>> ParseKeyValueLines(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::unordered_map<std::string, size_t> index;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        // This skips one separator; with CR LF the LF starts an empty line next time round, which
        // has no '=' and is skipped.
        pos = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = Trim(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        if (key.empty()) continue;
        const auto [it, fresh] = index.emplace(key, out.size());
        if (fresh)
            out.emplace_back(std::move(key), std::move(value));
        else
            out[it->second].second = std::move(value);
    }
    return out;
}

// Linear search, first match; a missing key and an empty value both give "".
std::string FindValue(const std::vector<std::pair<std::string, std::string>>& values, std::string_view key) {
    for (const auto& kv : values)
        if (kv.first == key) return kv.second;
    return {};
}

}  // namespace qzd
