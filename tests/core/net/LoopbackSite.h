#pragma once
// A data server on loopback for the tests: the site built from the sample history (once per test
// program) served by cpp-httplib, with faults that a test can put on single paths.
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "SiteBuild.h"

namespace qzd::test {

// The site of data/sample (with the cover tables as down/qzd/Matrix.zip), removed at exit.
inline const std::string& SampleSiteDir() {
    static const std::string dir = [] {
        const auto d = std::filesystem::temp_directory_path() / ("qzd-site-" + std::to_string(::getpid()));
        std::filesystem::remove_all(d);
        TSiteOptions o;
        o.SampleDir = std::string(QZD_SOURCE_DATA_DIR) + "/sample";
        o.OutDir = d.string();
        o.MatrixDir = std::string(QZD_SOURCE_DATA_DIR) + "/Matrix";
        BuildDataSite(o);
        static const std::string keep = d.string();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(keep, ec);
        });
        return d.string();
    }();
    return dir;
}

// A loopback port on which nothing listens (a server that is down, a proxy that refuses): bound
// to learn a free number, then closed again.
inline int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

enum class TFault {
    NotFound,   // 404
    Error,      // 500
    Truncated,  // announces more bytes than it sends, then drops the connection
    Slow,       // sends a few bytes, then nothing for longer than any test timeout
};

class LoopbackServer {
public:
    explicit LoopbackServer(const std::string& root = SampleSiteDir()) {
        server_.set_mount_point("/", root);
        // Answers leave at once (otherwise each waits for the client's delayed acknowledgement).
        server_.set_tcp_nodelay(true);
        server_.set_keep_alive_max_count(1000);
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            ++requests_;
            std::lock_guard<std::mutex> g(mu_);
            auto it = faults_.find(req.path);
            if (it == faults_.end()) it = faults_.find("*");
            if (it == faults_.end()) return httplib::Server::HandlerResponse::Unhandled;
            Apply(it->second, res);
            return httplib::Server::HandlerResponse::Handled;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int Port() const { return port_; }
    int Requests() const { return requests_; }
    // path as requested ("/data/xml/issue_2012.sql"), or "*" for every path.
    void SetFault(const std::string& path, TFault fault) {
        std::lock_guard<std::mutex> g(mu_);
        faults_[path] = fault;
    }

private:
    void Apply(TFault fault, httplib::Response& res) {
        switch (fault) {
            case TFault::NotFound: res.status = 404; res.set_content("not found", "text/plain"); break;
            case TFault::Error: res.status = 500; res.set_content("error", "text/plain"); break;
            case TFault::Truncated:
                res.set_content_provider(100000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
                    sink.write("INSERT INTO FL_Issue", 20);
                    return false;  // drops the connection short of the announced length
                });
                break;
            case TFault::Slow:
                res.set_content_provider(100000, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset == 0) sink.write("--", 2);
                    for (int i = 0; i < 100 && !stopping_; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return false;
                });
                break;
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false};
    std::mutex mu_;
    std::map<std::string, TFault> faults_;
};

}  // namespace qzd::test
