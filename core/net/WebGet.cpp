/*
 * Fetches over HTTP and HTTPS with libcurl and sorts each outcome into a result and a message. A
 * THttpSession owns one curl handle; each Get or PostForm runs Transfer on it, which resets the
 * handle, applies the options, and lets OnWrite and OnProgress fill a TTransfer that is then read
 * back into a THttpResult. The stop flag and the default options are shared by all sessions: the
 * options sit behind a mutex and the flag is atomic. GetWebStr, DownText and DownFile each open a
 * fresh session with the default options for a single GET.
 */
#include "net/WebGet.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>

#include "shell/AtomicFile.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

namespace qzd {

namespace {

// curl_global_init has to run once, before any handle is made; call_once keeps sessions created on
// several threads from racing on it.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::mutex& OptionsLock() {
    static std::mutex m;
    return m;
}

TNetOptions& SharedOptions() {
    static TNetOptions options;
    return options;
}

// Read by OnProgress during a transfer and by Transfer before one starts, so setting it both ends
// running transfers and refuses new ones.
std::atomic<bool> gStopAll{false};

// Takes only one to five plain digits up to 65535. "8080" gives 8080, while "", "+80" and "70000"
// fail and leave port as it was. The five-digit cap keeps v from overflowing.
bool ParsePort(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > 65535) return false;
    port = v;
    return true;
}

// What one transfer collects; the write and progress callbacks see it.
struct TTransfer {
    std::string Body;
    int64_t MaxBytes = 0;
    bool TooLarge = false;
    IProgress* Progress = nullptr;
    bool Cancelled = false;
    bool Stopped = false;
};

// Returning fewer bytes than offered makes curl end the transfer. The cap is checked before
// appending, so Body never grows past MaxBytes: with MaxBytes 100 and 90 bytes held, a 20-byte
// chunk sets TooLarge and none of it is kept. MaxBytes 0 means no cap.
size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<TTransfer*>(user);
    const size_t n = size * count;
    if (t->MaxBytes > 0 && static_cast<int64_t>(t->Body.size() + n) > t->MaxBytes) {
        t->TooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->Body.append(data, n);
    return n;
}

// A nonzero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK. The global stop is checked
// first, so it works even without a progress object. The bar only moves once the server has
// announced a total.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* t = static_cast<TTransfer*>(user);
    if (gStopAll.load()) {
        t->Stopped = true;
        return 1;
    }
    if (!t->Progress) return 0;
    if (t->Progress->IsCancelled()) {
        t->Cancelled = true;
        return 1;
    }
    if (dltotal > 0) {
        t->Progress->SetMax(dltotal);
        t->Progress->SetPos(dlnow);
    }
    return 0;
}

}  // namespace

// rdbUseProxy wins over rdbUseSysProxy. The mode starts at None and becomes Manual only with a
// non-empty host and a parsable port, so an unreadable port turns the proxy off rather than
// falling back to the system proxy.
TProxySet GetProxySet(const TExtIniFile& ini) {
    TProxySet p;
    if (ini.ReadBool("SYSTEM", "rdbUseProxy", false)) {
        // A port that is not a number leaves the proxy off, as a failed proxy step does.
        p.Mode = TProxyMode::None;
        const std::string host = Trim(ini.ReadString("SYSTEM", "edtProxyIP"));
        const std::string portText =
            ini.ValueExists("SYSTEM", "edtProxyPort") ? Trim(ini.ReadString("SYSTEM", "edtProxyPort")) : "80";
        int port = 0;
        if (!host.empty() && ParsePort(portText, port)) {
            p.Mode = TProxyMode::Manual;
            p.Host = host;
            p.Port = port;
        }
    } else if (ini.ReadBool("SYSTEM", "rdbUseSysProxy", true)) {
        p.Mode = TProxyMode::System;
    } else {
        p.Mode = TProxyMode::None;
    }
    return p;
}

TNetOptions GetNetOptions(const TExtIniFile& ini) {
    TNetOptions o;
    o.Proxy = GetProxySet(ini);
    // Settings hold seconds. A zero, negative or absent key keeps the default, so NetTimeout=30
    // gives 30000 ms.
    const auto seconds = [&](const char* key, long def) {
        const long v = ini.ReadInteger("SYSTEM", key, 0);
        return v > 0 ? v * 1000 : def;
    };
    o.TotalTimeoutMs = seconds(kNetTimeoutKey, kDefaultNetTimeoutMs);
    o.RunTimeoutMs = seconds(kUpdateTimeoutKey, kDefaultRunTimeoutMs);
    return o;
}

void StopAllTransfers(bool stop) { gStopAll = stop; }

TNetOptions DefaultNetOptions() {
    std::lock_guard<std::mutex> g(OptionsLock());
    return SharedOptions();
}

void SetDefaultNetOptions(const TNetOptions& options) {
    std::lock_guard<std::mutex> g(OptionsLock());
    SharedOptions() = options;
}

struct THttpSession::Impl {
    TNetOptions Options;
    CURL* Curl = nullptr;
};

// A failed curl_easy_init leaves Curl null; every transfer on this session then fails with the
// error "curl".
THttpSession::THttpSession(TNetOptions options) : impl_(std::make_unique<Impl>()) {
    GlobalInit();
    impl_->Options = std::move(options);
    impl_->Curl = curl_easy_init();
}

THttpSession::~THttpSession() {
    if (impl_->Curl) curl_easy_cleanup(impl_->Curl);
}

namespace {

// One transfer on the session's handle: a GET, or a multipart POST when form is given.
THttpResult Transfer(CURL* c, const TNetOptions& o, const std::string& url, IProgress* progress, curl_mime* form) {
    THttpResult r;
    if (!c) {
        r.Error = "curl";
        return r;
    }
    TTransfer t;
    t.MaxBytes = o.MaxBytes;
    t.Progress = progress;
    char errbuf[CURL_ERROR_SIZE] = {0};

    // The reset drops every option of the previous request on this reused handle, so a POST form
    // or a shortened deadline never carries into the next call. The handle's open connections are
    // kept for reuse.
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // every encoding curl can unpack (gzip, deflate)
    curl_easy_setopt(c, CURLOPT_USERAGENT, o.UserAgent.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, o.ConnectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, o.LowSpeedBytes);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, o.LowSpeedSeconds);
    // The result records the deadline that was actually used, so NetFailureText can tell a timeout
    // from a low-speed stop.
    r.TimeoutMs = o.TotalTimeoutMs > 0 ? o.TotalTimeoutMs : kDefaultNetTimeoutMs;
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, r.TimeoutMs);
    if (o.MaxBytes > 0) curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.MaxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    switch (o.Proxy.Mode) {
        case TProxyMode::Manual: {
            const std::string proxy = "http://" + o.Proxy.Host + ":" + std::to_string(o.Proxy.Port);
            curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
            break;
        }
        case TProxyMode::None:
            curl_easy_setopt(c, CURLOPT_PROXY, "");  // also ignores the environment
            break;
        case TProxyMode::System:
            break;  // curl reads http_proxy, https_proxy and no_proxy itself
    }
    if (form) curl_easy_setopt(c, CURLOPT_MIMEPOST, form);

    // A stop requested before the start skips the transfer and reports it as stopped.
    const CURLcode rc = gStopAll.load() ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(c);
    // Status stays 0 when no answer came. These queries also run after a failure, so Received,
    // Expected and ElapsedMs describe a partial transfer.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.Status);
    curl_off_t announced = -1;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK) r.Expected = announced;
    r.Received = static_cast<int64_t>(t.Body.size());
    curl_off_t elapsedUs = 0;
    curl_easy_getinfo(c, CURLINFO_TOTAL_TIME_T, &elapsedUs);
    r.ElapsedMs = static_cast<long>(elapsedUs / 1000);
    // The order sets precedence: a user cancel beats a program stop, which beats an oversize
    // answer, which beats curl's own code. Only that last case copies curl's text into Error.
    if (t.Cancelled) {
        r.Cancelled = true;
    } else if (t.Stopped || rc == CURLE_ABORTED_BY_CALLBACK) {
        r.Failure = TNetFailure::Stopped;
        r.Error = "stopped";
    } else if (t.TooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        r.Failure = TNetFailure::TooLarge;
        r.Error = "answer too large";
    } else if (rc != CURLE_OK) {
        r.Error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
        switch (rc) {
            case CURLE_COULDNT_RESOLVE_PROXY:
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_CONNECT:
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_PEER_FAILED_VERIFICATION:
                r.Failure = TNetFailure::Connect;
                break;
            case CURLE_OPERATION_TIMEDOUT: {
                // A request that never went out (no connection came up) is a connection failure,
                // not a slow answer.
                curl_off_t sent = 0;
                // The pre-transfer time stays 0 when the transfer never got as far as sending the
                // request.
                curl_easy_getinfo(c, CURLINFO_PRETRANSFER_TIME_T, &sent);
                r.Failure = sent == 0 ? TNetFailure::Connect : TNetFailure::Timeout;
                break;
            }
            case CURLE_PARTIAL_FILE:
            case CURLE_RECV_ERROR:
            case CURLE_GOT_NOTHING:
                r.Failure = TNetFailure::Incomplete;
                break;
            default:
                r.Failure = TNetFailure::Other;
        }
    }
    // Only a completed transfer hands over its body; a failed one reports its byte count in
    // Received but leaves Body empty.
    if (r.Completed()) r.Body = std::move(t.Body);
    return r;
}

}  // namespace

// The per-call deadline can only shorten the session's. With 120000 ms in the options, timeoutMs
// 45000 gives 45000 and 200000 keeps 120000. A session deadline of 0 or less simply takes
// timeoutMs.
THttpResult THttpSession::Get(const std::string& url, IProgress* progress, long timeoutMs) {
    if (timeoutMs <= 0) return Transfer(impl_->Curl, impl_->Options, url, progress, nullptr);
    TNetOptions o = impl_->Options;
    if (o.TotalTimeoutMs <= 0 || timeoutMs < o.TotalTimeoutMs) o.TotalTimeoutMs = timeoutMs;
    return Transfer(impl_->Curl, o, url, progress, nullptr);
}

THttpResult THttpSession::PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) {
    if (!impl_->Curl) return Transfer(nullptr, impl_->Options, url, nullptr, nullptr);
    curl_mime* form = curl_mime_init(impl_->Curl);
    for (const auto& [name, value] : fields) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, name.c_str());
        curl_mime_data(part, value.data(), value.size());
    }
    THttpResult r = Transfer(impl_->Curl, impl_->Options, url, nullptr, form);
    curl_mime_free(form);
    return r;
}

std::string NetFailureText(const THttpResult& r) {
    if (r.Cancelled) return "下载被取消";
    // Rounds up to whole seconds: 120000 ms gives "120", 1500 ms gives "2".
    const auto seconds = [](long ms) { return std::to_string((ms + 999) / 1000); };
    switch (r.Failure) {
        case TNetFailure::None:
            // A completed answer with a non-2xx status has no Failure, but it still gets a message
            // naming its status.
            if (r.Ok()) return {};
            return "下载失败：服务器返回 HTTP " + std::to_string(r.Status);
        case TNetFailure::Connect: return "无法连接服务器（" + r.Error + "）";
        case TNetFailure::Timeout:
            // The low-speed limit ends a transfer with the same code, before its deadline.
            if (r.ElapsedMs + 500 < r.TimeoutMs)
                return "下载速度过低，已放弃（只收到 " + std::to_string(r.Received) + " 字节）";
            // Reached when the transfer ended within half a second of its deadline. With 120000
            // ms, ending at 35000 ms gives the low-speed text above, and ending at 119800 ms gives
            // this one.
            return "下载超时（超过 " + seconds(r.TimeoutMs) + " 秒的时限，只收到 " + std::to_string(r.Received) +
                   " 字节）";
        case TNetFailure::Incomplete:
            if (r.Expected >= 0)
                return "下载不完整（应为 " + std::to_string(r.Expected) + " 字节，只收到 " +
                       std::to_string(r.Received) + " 字节）";
            return "下载不完整（只收到 " + std::to_string(r.Received) + " 字节：" + r.Error + "）";
        case TNetFailure::TooLarge: return "文件太大（超过下载上限）";
        case TNetFailure::Stopped: return "下载被中止（程序正在退出）";
        case TNetFailure::Other: break;
    }
    return "下载失败（" + r.Error + "）";
}

// Any completed transfer counts, so the body of a 404 page is returned as well; only transport
// failures give "".
std::string GetWebStr(const std::string& url, bool decode) {
    THttpSession session;
    THttpResult r = session.Get(url, nullptr);
    if (!r.Completed()) return {};
    return decode ? DecodeText(r.Body) : r.Body;
}

std::string DownText(const std::string& url, IProgress* progress) {
    THttpSession session;
    THttpResult r = session.Get(url, progress);
    return r.Ok() ? DecodeText(r.Body) : std::string();
}

bool DownFile(const std::string& url, const std::string& fileName, IProgress* progress, std::string& error) {
    THttpSession session;
    THttpResult r = session.Get(url, progress);
    if (r.Cancelled) {
        error = "cancelled";
        return false;
    }
    if (!r.Ok() || r.Body.empty()) {
        error = r.Error.empty() ? "HTTP " + std::to_string(r.Status) : r.Error;
        return false;
    }
    if (!WriteFileAtomic(fileName, r.Body)) {
        error = "write " + fileName;
        return false;
    }
    return true;
}

}  // namespace qzd
