// The plain web fetches: the proxy choice of the settings, the text fetch and the file download
// against a loopback server, the size cap and the schemes that are never spoken.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

#include "LoopbackSite.h"
#include "net/WebGet.h"
#include "shell/IniFile.h"
#include "shell/Encoding.h"

namespace qzd::test {
namespace {

namespace fs = std::filesystem;

TEST(ProxySet, FromTheSettings) {
    struct Case {
        const char* ini;
        TProxyMode mode;
        std::string host;
        int port;
    };
    const std::vector<Case> cases = {
        {"", TProxyMode::System, "", 0},
        {"[SYSTEM]\nrdbUseProxy=1\nedtProxyIP=10.0.0.1\nedtProxyPort=3128\n", TProxyMode::Manual, "10.0.0.1", 3128},
        {"[SYSTEM]\nrdbUseProxy=1\nedtProxyIP=10.0.0.1\n", TProxyMode::Manual, "10.0.0.1", 80},  // no key: 80
        {"[SYSTEM]\nrdbUseProxy=1\nedtProxyIP=10.0.0.1\nedtProxyPort=\n", TProxyMode::None, "", 0},
        {"[SYSTEM]\nrdbUseProxy=1\nedtProxyIP=10.0.0.1\nedtProxyPort=80a\n", TProxyMode::None, "", 0},
        {"[SYSTEM]\nrdbUseProxy=0\nrdbUseSysProxy=0\nrdbNotUseProxy=1\n", TProxyMode::None, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        TExtIniFile ini("", false);
        ini.SetText(c.ini);
        const TProxySet p = GetProxySet(ini);
        EXPECT_EQ(p.Mode, c.mode);
        EXPECT_EQ(p.Host, c.host);
        EXPECT_EQ(p.Port, c.port);
    }
}

TEST(NetOptions, DeadlinesFromTheSettings) {
    struct Case {
        const char* ini;
        long transferMs, runMs;
    };
    const std::vector<Case> cases = {
        {"", kDefaultNetTimeoutMs, kDefaultRunTimeoutMs},
        {"[SYSTEM]\nNetTimeout=30\nUpdateTimeout=600\n", 30000, 600000},
        {"[SYSTEM]\nNetTimeout=0\nUpdateTimeout=-5\n", kDefaultNetTimeoutMs, kDefaultRunTimeoutMs},
        {"[SYSTEM]\nNetTimeout=abc\n", kDefaultNetTimeoutMs, kDefaultRunTimeoutMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        TExtIniFile ini("", false);
        ini.SetText(c.ini);
        const TNetOptions o = GetNetOptions(ini);
        EXPECT_EQ(o.TotalTimeoutMs, c.transferMs);
        EXPECT_EQ(o.RunTimeoutMs, c.runMs);
    }
}

// The program's end stops a transfer that the server keeps alive, within a second; later transfers
// run again.
TEST(StopAllTransfers, EndsARunningTransfer) {
    test::LoopbackServer server;
    server.SetFault("/since", test::TFault::Drip);
    TNetOptions o;
    o.Proxy.Mode = TProxyMode::None;
    THttpResult r;
    std::thread t([&] { r = THttpSession(o).Get(server.Base() + "since"); });
    while (server.Dripping() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    StopAllTransfers();
    t.join();
    EXPECT_EQ(r.Failure, TNetFailure::Stopped);
    EXPECT_EQ(NetFailureText(r), "下载被中止（程序正在退出）");
    EXPECT_FALSE(THttpSession(o).Get(server.Base() + "status").Ok());
    StopAllTransfers(false);
    EXPECT_EQ(THttpSession(o).Get(server.Base() + "status").Body, "ok");
}

std::string Gzip(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);  // gzip wrapper
    std::string out(compressBound(text.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

class WebGetTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Get("/utf8", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("数据 " + req.get_header_value("User-Agent"), "text/plain");
        });
        server_.Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Utf8ToGbk("欧洲赔率"), "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such file", "text/plain");
        });
        server_.Get("/gzip", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(Gzip("[欧洲赔率]\r\n威廉希尔=1.50,3.80,6.00"), "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(200000, 'x'), "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        options_.Proxy.Mode = TProxyMode::None;
    }
    void TearDown() override {
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    TNetOptions options_;
};

TEST_F(WebGetTest, TextIsDecodedAndTheAgentSent) {
    SetDefaultNetOptions(options_);
    EXPECT_EQ(GetWebStr(Url("/utf8")), "数据 qzd/1.6");
    EXPECT_EQ(GetWebStr(Url("/gbk")), "欧洲赔率");
    EXPECT_EQ(GetWebStr(Url("/gzip")), "[欧洲赔率]\r\n威廉希尔=1.50,3.80,6.00");  // unpacked
    EXPECT_EQ(GetWebStr(Url("/missing")), "no such file");  // the body whatever the status
    EXPECT_EQ(DownText(Url("/missing")), "");
    EXPECT_EQ(GetWebStr("file:///etc/hostname"), "");  // only http and https are spoken
    SetDefaultNetOptions(TNetOptions{});
}

TEST_F(WebGetTest, AnswersOverTheCapFail) {
    options_.MaxBytes = 100000;
    THttpSession session(options_);
    const THttpResult r = session.Get(Url("/big"));
    EXPECT_FALSE(r.Completed());
    EXPECT_TRUE(r.Body.empty());
    EXPECT_TRUE(session.Get(Url("/utf8")).Ok());  // the session goes on
}

TEST_F(WebGetTest, DownFileWritesOnlyASuccessfulAnswer) {
    SetDefaultNetOptions(options_);
    const fs::path dir = fs::temp_directory_path() / ("qzd-down-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string error;
    EXPECT_TRUE(DownFile(Url("/utf8"), (dir / "a.txt").string(), nullptr, error)) << error;
    EXPECT_TRUE(fs::exists(dir / "a.txt"));
    EXPECT_FALSE(DownFile(Url("/missing"), (dir / "b.txt").string(), nullptr, error));
    EXPECT_FALSE(fs::exists(dir / "b.txt"));
    fs::remove_all(dir);
    SetDefaultNetOptions(TNetOptions{});
}

}  // namespace
}  // namespace qzd::test
