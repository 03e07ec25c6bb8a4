#pragma once
// Plain web fetches through libcurl: the text fetch GetWebStr, the downloader kinds (text, bytes,
// file) and the proxy choice of the settings. Certificates are always verified, only http and https
// are spoken, an answer larger than the cap is cut off as a failure, every transfer has a deadline,
// and every transfer reports its progress and stops at the next checkpoint when the user cancels
// or the program ends (StopAllTransfers).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/Progress.h"

namespace qzd {

class TExtIniFile;

// The network-failure text shown after any failed download.
inline constexpr const char* kMsgNetFailed =
    "网络连接失败，请确认您的计算机已经接入互联网或稍后再试！\r\n\r\n"
    "如果您使用代理服务器连接，请在[系统设置]里设置代理服务器信息！\r\n"
    "如果您通过局域网连接，请与局域网管理员联系确保数据下载权限！\r\n"
    "如果您安装了防火墙软件，请关闭后重试！";

// How the proxy is chosen (the three modes of the settings window).
enum class TProxyMode { System, Manual, None };

struct TProxySet {
    TProxyMode Mode = TProxyMode::System;  // System: the environment's http_proxy/https_proxy
    std::string Host;                      // Manual only
    int Port = 0;
};

// The proxy of qzd.ini (section SYSTEM): rdbUseProxy gives the host edtProxyIP and the port
// edtProxyPort (80 when the key is absent); a port that is not a number leaves the proxy off.
// rdbUseSysProxy (the default) leaves the choice to the environment; rdbNotUseProxy switches it off.
TProxySet GetProxySet(const TExtIniFile& ini);

// Deadlines of the settings (section SYSTEM, in seconds): one transfer, and a run of many transfers
// (the data update) as a whole.
inline constexpr const char* kNetTimeoutKey = "NetTimeout";
inline constexpr const char* kUpdateTimeoutKey = "UpdateTimeout";
inline constexpr long kDefaultNetTimeoutMs = 120 * 1000;
inline constexpr long kDefaultRunTimeoutMs = 20 * 60 * 1000;

struct TNetOptions {
    TProxySet Proxy;
    std::string UserAgent = "qzd/1.6";
    long ConnectTimeoutMs = 10000;
    // A transfer that moves fewer than LowSpeedBytes per second for LowSpeedSeconds is given up.
    long LowSpeedSeconds = 30;
    long LowSpeedBytes = 64;
    long TotalTimeoutMs = kDefaultNetTimeoutMs;  // the whole of one transfer; <= 0 reads as the default
    long RunTimeoutMs = kDefaultRunTimeoutMs;    // a run of many transfers as a whole (the data update)
    int64_t MaxBytes = int64_t(64) << 20;
};

// The options of qzd.ini: the proxy (GetProxySet) and the two deadlines (NetTimeout, UpdateTimeout;
// a value that is not a positive number of seconds keeps the default).
TNetOptions GetNetOptions(const TExtIniFile& ini);

// The options the program uses: proxy from the settings, the default timeouts.
TNetOptions DefaultNetOptions();
void SetDefaultNetOptions(const TNetOptions& options);

// Ends every running transfer at its next checkpoint (within a second) and refuses new ones, until
// called again with false: the program's background threads are stopped so before they are joined.
void StopAllTransfers(bool stop = true);

// Why a transfer did not complete, in the terms a message gives.
enum class TNetFailure { None, Connect, Timeout, Incomplete, TooLarge, Stopped, Other };

struct THttpResult {
    long Status = 0;       // HTTP status (0 when no answer came)
    std::string Body;      // raw bytes, unpacked when they came gzip or deflate encoded
    std::string Error;     // why the transfer failed ("" when it completed)
    bool Cancelled = false;
    TNetFailure Failure = TNetFailure::None;
    int64_t Received = 0;   // bytes that arrived (also of a failed transfer)
    int64_t Expected = -1;  // the announced length (-1: none)
    long TimeoutMs = 0;     // the deadline the transfer had
    long ElapsedMs = 0;     // how long it took

    bool Completed() const { return Error.empty() && !Cancelled; }
    bool Ok() const { return Completed() && Status >= 200 && Status < 300; }
    bool NotFound() const { return Completed() && Status == 404; }
};

// One connection reused for a run of requests to the same server (keep-alive).
class THttpSession {
public:
    explicit THttpSession(TNetOptions options = DefaultNetOptions());
    ~THttpSession();
    THttpSession(const THttpSession&) = delete;
    THttpSession& operator=(const THttpSession&) = delete;

    // GET of url; progress gets the byte counts and its cancel question is asked while waiting.
    // timeoutMs > 0 shortens the deadline of this transfer (the rest of a run's time).
    THttpResult Get(const std::string& url, IProgress* progress = nullptr, long timeoutMs = 0);
    // Multipart form POST of the fields (name, value), e.g. an error report.
    THttpResult PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// What went wrong with a transfer or its answer, as a message says it: "下载失败：服务器返回 HTTP 500",
// "下载不完整（应为 100000 字节，只收到 20 字节）", "下载超时（超过 120 秒）", ...; "" for a 2xx answer.
std::string NetFailureText(const THttpResult& r);

// Plain GET with the default options: the body whatever the status, "" on any failure. With
// decode the body is read as text (UTF-8 when it is valid UTF-8, else GBK).
std::string GetWebStr(const std::string& url, bool decode = true);

// The downloader kinds: the body as text (decoded as above), as bytes, or saved to a file (only a
// non-empty body of a successful answer is written; the answer says whether it was).
std::string DownText(const std::string& url, IProgress* progress = nullptr);
bool DownFile(const std::string& url, const std::string& fileName, IProgress* progress, std::string& error);

}  // namespace qzd
