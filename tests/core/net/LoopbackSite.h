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
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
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
    Pass,       // served as it is (exempts a path from a fault on "*")
    NotFound,   // 404
    Error,      // 500
    Truncated,  // announces more bytes than it sends, then drops the connection
    Slow,       // sends a few bytes, then nothing for longer than any test timeout
    Html,       // a web page instead of the file
    Garbage,    // random bytes instead of the file
    Half,       // the first half of the file, announced with that length
    Altered,    // the file with one digit changed (same size)
    Drip,       // a comment line every 100 ms (fast enough for any low-speed limit) for up to 20 s
    Delay,      // the file after 400 ms
};

class LoopbackServer {
public:
    explicit LoopbackServer(const std::string& root = SampleSiteDir()) : root_(root) {
        server_.set_mount_point("/", root);
        // Text files would go out compressed at the library's slowest setting (over a second for the
        // manifest); a static host sends them as they are.
        server_.set_file_extension_and_mimetype_mapping("txt", "application/octet-stream");
        // Answers leave at once (otherwise each waits for the client's delayed acknowledgement).
        server_.set_tcp_nodelay(true);
        server_.set_keep_alive_max_count(1000);
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            ++requests_;
            std::lock_guard<std::mutex> g(mu_);
            auto it = faults_.find(req.path);
            if (it == faults_.end()) it = faults_.find("*");
            if (it == faults_.end() || it->second == TFault::Pass) return httplib::Server::HandlerResponse::Unhandled;
            Apply(it->second, req.path, res);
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
    // Answers of the Drip fault still being sent (their client has not gone).
    int Dripping() const { return dripping_; }
    // path as requested ("/data/xml/issue_2012.sql"), or "*" for every path.
    void SetFault(const std::string& path, TFault fault) {
        std::lock_guard<std::mutex> g(mu_);
        faults_[path] = fault;
    }

private:
    // The file of the site at a request path; nothing when there is none.
    std::optional<std::string> SiteFile(const std::string& path) const {
        std::ifstream in(std::filesystem::path(root_) / path.substr(1), std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void Apply(TFault fault, const std::string& path, httplib::Response& res) {
        if (fault == TFault::Half || fault == TFault::Altered || fault == TFault::Delay) {
            std::optional<std::string> file = SiteFile(path);
            if (!file) {
                res.status = 404;
                return;
            }
            if (fault == TFault::Half) file->resize(file->size() / 2);
            if (fault == TFault::Altered) {
                const size_t digit = file->find_first_of("0123456789");
                if (digit != std::string::npos) (*file)[digit] = (*file)[digit] == '9' ? '8' : (*file)[digit] + 1;
            }
            if (fault == TFault::Delay) std::this_thread::sleep_for(std::chrono::milliseconds(400));
            res.set_content(*file, "application/octet-stream");
            return;
        }
        switch (fault) {
            case TFault::NotFound: res.status = 404; res.set_content("not found", "text/plain"); break;
            case TFault::Error: res.status = 500; res.set_content("error", "text/plain"); break;
            case TFault::Truncated:
                res.set_content_provider(100000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
                    sink.write("INSERT INTO FL_Issue", 20);
                    return false;  // drops the connection short of the announced length
                });
                break;
            case TFault::Html:
                res.set_content("<!DOCTYPE html>\n<html><head><title>欢迎</title></head><body>Welcome</body></html>\n",
                                "text/html");
                break;
            case TFault::Garbage: {
                std::mt19937 random(static_cast<unsigned>(path.size()));
                std::string bytes(2048, '\0');
                for (char& c : bytes) c = static_cast<char>(random() & 0xff);
                res.set_content(bytes, "application/octet-stream");
                break;
            }
            case TFault::Drip:
                res.set_content_provider(1000000, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset > 0) return false;
                    ++dripping_;
                    for (int i = 0; i < 200 && !stopping_; ++i) {
                        if (!sink.write("-- waiting\r\n", 12)) break;
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    }
                    --dripping_;
                    return false;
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
            case TFault::Pass:
            case TFault::Half:
            case TFault::Altered:
            case TFault::Delay:
                break;  // answered above from the site's file
        }
    }

    std::string root_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<int> dripping_{0};
    std::mutex mu_;
    std::map<std::string, TFault> faults_;
};

}  // namespace qzd::test
