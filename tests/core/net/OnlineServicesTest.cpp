// The online services against a server on loopback: what each one asks and keeps, and that a
// server that is down, answers garbage or far too much, or points elsewhere than http(s) ends
// quietly with one log line that never shows the query of an address.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "LoopbackSite.h"
#include "data/Database.h"
#include "data/DbIni.h"
#include "net/DataUpdater.h"
#include "net/OnlineConfig.h"
#include "net/OnlineServices.h"
#include "net/ProgramUpdate.h"
#include "net/WebGet.h"
#include "shell/IniFile.h"

namespace qzd::test {
namespace {

namespace fs = std::filesystem;

// A server whose paths a test fills (a path served again answers the new way); it records the
// last request of each path before answering it.
class OnlineServer {
public:
    using THandler = std::function<void(const httplib::Request&, httplib::Response&)>;
    // Registers one dispatch for GET and POST on every path, binds to a free loopback port, then
    // runs the listen loop on its own thread and spins until the server reports running, so a
    // test's first request cannot arrive before anything listens.
    OnlineServer() {
        server_.set_tcp_nodelay(true);
        // Records the request and copies the handler under the lock, then runs the handler after
        // the lock is released; a handler that called Handle or Seen while the non-recursive mutex
        // was held would block forever.
        auto dispatch = [this](const httplib::Request& req, httplib::Response& res) {
            THandler h;
            {
                std::lock_guard<std::mutex> g(mu_);
                // Only the latest request per path is kept: a second request to the same path
                // overwrites the first.
                seen_[req.path] = req;
                auto it = handlers_.find(req.path);
                if (it != handlers_.end()) h = it->second;
            }
            // A path with no handler answers 404 with an empty body.
            if (h)
                h(req, res);
            else
                res.status = 404;
        };
        // The pattern ".*" matches every path, so all routing happens in dispatch rather than in
        // the library.
        server_.Get(".*", dispatch);
        server_.Post(".*", dispatch);
        // bind_to_any_port picks the port; listen_after_bind must run after it, which is why the
        // thread starts only here.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop must come before join: the listen loop only returns once stopped, so joining first
    // would wait forever.
    ~OnlineServer() {
        server_.stop();
        thread_.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // Replaces any earlier handler for the path, so a test can change what a path answers halfway
    // through.
    void Handle(const std::string& path, THandler h) {
        std::lock_guard<std::mutex> g(mu_);
        handlers_[path] = std::move(h);
    }
    // body and status are captured by value, so the handler stays valid after the caller's strings
    // are gone.
    void Serve(const std::string& path, std::string body, int status = 200) {
        Handle(path, [body, status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "text/plain; charset=utf-8");
        });
    }
    // Returns a copy of the last request to the path, or nothing if the path was never asked for.
    std::optional<httplib::Request> Seen(const std::string& path) {
        std::lock_guard<std::mutex> g(mu_);
        auto it = seen_.find(path);
        if (it == seen_.end()) return std::nullopt;
        return it->second;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mu_;
    std::map<std::string, THandler> handlers_;
    std::map<std::string, httplib::Request> seen_;
};

// Each test gets a fresh OnlineServer on its own port, no proxy, a collected log and a temporary
// folder holding a user settings store.
class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        TNetOptions o;
        o.Proxy.Mode = TProxyMode::None;
        SetDefaultNetOptions(o);
        // Log lines can come from the client's threads, so appends go through logMu_; TearDown
        // clears the sink before the fixture that the lambda captures is destroyed.
        OnlineLogSink() = [this](const std::string& line) {
            std::lock_guard<std::mutex> g(logMu_);
            log_.push_back(line);
        };
        // The process id in the name keeps test programs running side by side from sharing a
        // folder.
        dir_ = fs::temp_directory_path() / ("qzd-online-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        db_ = std::make_unique<TDbIni>((dir_ / "user").string());
        // The store is made by db_, which is why TearDown resets it before db_.
        store_ = db_->CreateIniFile("user");
    }
    // Puts back every piece of global state SetUp or a test changed: the log sink, the default
    // network options and the server time set by KeepSoftInfo.
    void TearDown() override {
        OnlineLogSink() = nullptr;
        SetDefaultNetOptions(TNetOptions{});
        SetServerTime(std::nullopt);
        store_.reset();
        db_.reset();
        fs::remove_all(dir_);
    }
    // Returns a copy under the lock, so a caller can read it while lines keep arriving.
    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> g(logMu_);
        return log_;
    }

    OnlineServer server_;
    fs::path dir_;
    std::unique_ptr<TDbIni> db_;
    std::unique_ptr<TDBIniFile> store_;
    std::mutex logMu_;
    std::vector<std::string> log_;
};

// --- settings --------------------------------------------------------------------------------
TEST(OnlineConfig, EmptyByDefaultAndKeptInTheSettingsFile) {
    TExtIniFile ini("", false);
    // A settings file without the online section reads as an all-empty configuration.
    EXPECT_EQ(ReadOnlineConfig(ini), TOnlineConfig{});  // a fresh install contacts nothing
    TOnlineConfig c;
    // The spaces around the address are trimmed on the way back, as the next checks show.
    c.SoftUrl = " http://soft.example/ ";
    c.ApiUrl = "https://api.example";
    c.TrackingId = "UA-1";
    WriteOnlineConfig(ini, c);
    const TOnlineConfig back = ReadOnlineConfig(ini);
    EXPECT_EQ(back.SoftUrl, "http://soft.example/");
    EXPECT_EQ(back.ApiUrl, "https://api.example");
    EXPECT_EQ(back.TrackingId, "UA-1");
    // The value lands under key "ApiUrl" in kOnlineSection, readable with the plain ini reader.
    EXPECT_EQ(ini.ReadString(kOnlineSection, "ApiUrl"), "https://api.example");
}

TEST_F(OnlineTest, OnlyWebAddressesAreServiceBases) {
    struct Case {
        const char* address;
        const char* base;
        bool logged;
    };
    // An empty address is silently off; http and https, in any letter case, are accepted with a
    // slash appended if missing; any other scheme or none gives an empty base and one log line.
    const std::vector<Case> cases = {
        {"", "", false},
        {"http://a.example", "http://a.example/", false},
        {"HTTPS://a.example/x/", "HTTPS://a.example/x/", false},
        {"ftp://a.example/", "", true},
        {"file:///etc/", "", true},
        {"a.example", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Cleared per case so the size check counts only the line from this call.
        log_.clear();
        EXPECT_EQ(ServiceBase("test", c.address), c.base);
        EXPECT_EQ(Log().size(), c.logged ? 1u : 0u);
    }
}

// --- fetching: the bad answers ---------------------------------------------------------------
TEST_F(OnlineTest, FailedFetchesEndQuietlyWithOneLogLine) {
    // One byte past kMaxTextAnswer, so the fetch must refuse the answer.
    server_.Serve("/big", std::string(kMaxTextAnswer + 1, 'x'));
    server_.Serve("/gone", "no", 404);
    // Redirects to ftp and file schemes must not be followed.
    server_.Handle("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("ftp://127.0.0.1/secret.txt");
    });
    server_.Handle("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname");
    });
    // ClosedPort yields a loopback port with nothing listening, so the connection is refused.
    const std::string down = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    // Every address carries tid=SECRET in its query; the single log line for each failure must not
    // contain it.
    const std::vector<std::string> urls = {
        server_.Base() + "big?tid=SECRET",  // over the cap
        server_.Base() + "gone?tid=SECRET",
        server_.Base() + "to-ftp?tid=SECRET",
        server_.Base() + "to-file?tid=SECRET",
        down + "x?tid=SECRET",               // nothing listens
        "ftp://127.0.0.1/x?tid=SECRET",
        "file:///etc/hostname",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        log_.clear();
        // Each failure must return nothing and leave exactly one log line.
        EXPECT_FALSE(OnlineGet("test", url, kMaxTextAnswer).has_value());
        const auto log = Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].find("SECRET"), std::string::npos) << log[0];
    }
    // After all the failures, a plain answer still comes back as its body.
    server_.Serve("/ok", "fine");
    EXPECT_EQ(OnlineGet("test", server_.Base() + "ok", kMaxTextAnswer), "fine");
}

TEST(OnlineLog, AddressesAreLoggedWithoutUserPartOrQuery) {
    // The user part, query and fragment are all dropped; scheme, host and path stay.
    EXPECT_EQ(SafeUrlForLog("https://user:pw@h.example/a/b?cid=1#x"), "https://h.example/a/b");
    EXPECT_EQ(SafeUrlForLog("http://h.example/collect?tid=UA-1"), "http://h.example/collect");
}

// --- usage reports ---------------------------------------------------------------------------
TEST(UsageReport, TheAddressOfAStartAndAnEnd) {
    TUsageReport r;
    r.Endpoint = "http://stat.example/";
    r.TrackingId = "UA-7";
    r.ClientId = "c1";
    r.UserId = "u 2";
    r.ScreenWidth = 1920;
    r.ScreenHeight = 1080;
    r.Version = "1.6.3.7";
    EXPECT_EQ(GTag(r, true),
              "http://stat.example/collect?v=1&t=event&tid=UA-7&ds=qzd&cid=c1&uid=u%202&sr=1920x1080&aid=qzd&av=1.6.3.0"
              "&an=qzd&ec=qzd&sc=start&ea=open&cg1=");
    // false builds the end report: sc=end and ea=close in place of start and open.
    EXPECT_NE(GTag(r, false).find("&sc=end&ea=close&cg1="), std::string::npos);
    r.TrackingId = "";
    EXPECT_EQ(GTag(r, true), "");  // off unless both endpoint and tracking id are set
    EXPECT_EQ(ReportVersion("1.6"), "1.6.0.0");
}

// Sends a start report and checks on the server side that the query parameters arrived decoded.
TEST_F(OnlineTest, AUsageReportReachesTheServer) {
    server_.Serve("/collect", "");
    TUsageReport r;
    r.Endpoint = server_.Base();
    r.TrackingId = "UA-7";
    r.ClientId = "abc";
    EXPECT_TRUE(SendUsageReport(GTag(r, true)));
    const auto req = server_.Seen("/collect");
    ASSERT_TRUE(req);
    EXPECT_EQ(req->get_param_value("cid"), "abc");
    EXPECT_EQ(req->get_param_value("sc"), "start");
}

// --- picture advertisement -------------------------------------------------------------------
TEST(AdList, EntriesOfAListAnswer) {
    // Three entries: ad1 with a mixed-case picture address, ad2 with an empty picture, ad3 with a
    // picture already local and a stay time that is no number.
    const std::string text =
        "ad1.image=HTTP://Pic.example/A.JPG\r\nad1.text=新版 上线\r\nad1.url=http://x.example/\r\nad1.staytime=5\r\n"
        "ad2.image=\r\nad2.text=skipped\r\nad2.url=\r\nad2.staytime=3\r\n"
        "ad3.image=~ad3.jpg\r\nad3.text=t3\r\nad3.url=u3\r\nad3.staytime=abc\r\n";
    const std::vector<TAdEntry> list = ParseAdList(text);
    ASSERT_EQ(list.size(), 2u);
    // The picture address is lowercased and the local name is built from the entry's number,
    // ~ad1.jpg; ad2 is dropped for its empty picture.
    EXPECT_EQ(list[0], (TAdEntry{"http://pic.example/a.jpg", "~ad1.jpg", "新版 上线", "http://x.example/", 5}));
    EXPECT_EQ(list[1], (TAdEntry{"~ad3.jpg", "~ad3.jpg", "t3", "u3", 2}));  // not a number: 2
    // Only line count / 4 entries are candidates.
    EXPECT_TRUE(ParseAdList("ad1.image=x.jpg\nad1.text=a\nad1.url=b\n").empty());
    // The saved form reads back to the same entries, named by their pictures.
    const std::vector<TAdEntry> saved = ParseAdList(FormatAdList(list));
    // In the saved form the picture address is replaced by the local name, so ad1 reads back with
    // ~ad1.jpg in both places.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0], (TAdEntry{"~ad1.jpg", "~ad1.jpg", "新版 上线", "http://x.example/", 5}));
    EXPECT_EQ(saved[1], list[1]);
}

// First a good answer is downloaded and kept with its picture; then the server answers garbage and
// KeepAds falls back to the list saved in the store.
TEST_F(OnlineTest, AdsAreKeptAndTheSavedListServesWhenTheServerSendsNone) {
    const std::string pic = "\xFF\xD8 jpeg bytes";
    server_.Serve("/data/ad/softad.asp",
                  "ad1.image=" + server_.Base() + "p1.jpg\nad1.text=足球 广告\nad1.url=http://x.example/\nad1.staytime=4\n");
    server_.Serve("/p1.jpg", pic);
    const TAdDownload d = DownloadAds(server_.Base());
    ASSERT_EQ(d.Entries.size(), 1u);
    EXPECT_EQ(d.Entries[0].Hint, "足球 广告");  // decoded from UTF-8 once
    // The list request carries softid=8 as a query parameter.
    EXPECT_EQ(server_.Seen("/data/ad/softad.asp")->get_param_value("softid"), "8");
    const std::vector<TAdEntry> shown = KeepAds(store_.get(), d);
    EXPECT_EQ(shown.size(), 1u);
    // The picture is stored in section "ad" under its local name.
    EXPECT_EQ(LoadStorePicture(store_.get(), "ad", "~ad1.jpg"), pic);

    // The server now answers garbage: the saved list is shown.
    server_.Serve("/data/ad/softad.asp", "<html>garbage</html>");
    const std::vector<TAdEntry> saved = KeepAds(store_.get(), DownloadAds(server_.Base()));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].LocalName, "~ad1.jpg");
    EXPECT_EQ(saved[0].StayTime, 4);
    // No store and an empty download give nothing; an empty base asks nothing at all.
    EXPECT_TRUE(KeepAds(nullptr, TAdDownload{}).empty());
    EXPECT_TRUE(DownloadAds("").Entries.empty());  // not configured: nothing asked
}

// --- message bar -----------------------------------------------------------------------------
TEST(MessageBar, OnlyThisProgramsAndGeneralMessages) {
    // Kept are entries whose soft is "qzd", empty or missing; dropped are other programs, the
    // number 7 and the string "x"; a msg of 12 is kept with empty text, giving four entries.
    const std::string json = R"([{"soft":"qzd","msg":"ours","url":"http://a.example/","hint":"h"},
        {"soft":"other","msg":"theirs"}, {"msg":"general"}, {"soft":"","msg":"general 2"}, 7, "x",
        {"soft":"qzd","msg":12}])";
    const std::vector<TMsgEntry> list = ParseMsgList(json);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], (TMsgEntry{"ours", "http://a.example/", "h"}));
    EXPECT_EQ(list[1].Text, "general");
    EXPECT_EQ(list[2].Text, "general 2");
    EXPECT_EQ(list[3].Text, "");  // a text that is not a string
    // Anything that does not parse as a JSON array, including a lone object, yields an empty list.
    for (const char* garbage : {"", "{}", "[1,2", "not json", "{\"msg\":\"x\"}"}) EXPECT_TRUE(ParseMsgList(garbage).empty()) << garbage;
}

TEST_F(OnlineTest, MessagesFromTheServerAndGarbageLogged) {
    server_.Serve("/cfg/msg", R"([{"soft":"qzd","msg":"欢迎使用"}])");
    const auto list = DownloadMessages(server_.Base());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Text, "欢迎使用");
    // The request names the program through the app query parameter.
    EXPECT_EQ(server_.Seen("/cfg/msg")->get_param_value("app"), "qzd");
    server_.Serve("/cfg/msg", "\x01\x02 garbage");
    log_.clear();
    // Garbage yields an empty list and exactly one log line.
    EXPECT_TRUE(DownloadMessages(server_.Base()).empty());
    EXPECT_EQ(Log().size(), 1u);
}

// --- other software ------------------------------------------------------------------------
TEST_F(OnlineTest, TheListOfOtherSoftware) {
    // The entry without a name is dropped; the one with only a name is kept, so two items remain.
    server_.Serve("/data/soft/SoftList.asp",
                  R"([{"name":"足球分析","ver":"2.0","text":"说明","url":"https://x.example/a"},{"ver":"1"},{"name":"B"}])");
    const auto list = DownloadSoftList(server_.Base());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0], (TSoftItem{"足球分析", "2.0", "说明", "https://x.example/a"}));
    EXPECT_EQ((*list)[1].Name, "B");
    server_.Serve("/data/soft/SoftList.asp", "garbage");
    // A garbage answer still counts as answered and gives an empty list; an empty base gives no
    // answer at all.
    EXPECT_TRUE(DownloadSoftList(server_.Base())->empty());
    EXPECT_FALSE(DownloadSoftList("").has_value());
}

// --- software information --------------------------------------------------------------------
TEST_F(OnlineTest, SoftwareInformationGivesTheServerTimeAndThePictures) {
    // The answer carries the server's clock and the address of one picture; all four picture paths
    // are served.
    server_.Serve("/data/soft/SoftOpen.asp", "time=2024-05-06 07:08:09\nimg_wx=" + server_.Base() + "img/wx.jpg\n");
    for (const char* p : {"/img/wx.jpg", "/img/wx_197.jpg", "/img/wx_kf.jpg", "/down/img/zfb.jpg"})
        server_.Serve(p, std::string("bytes of ") + p);
    // The local clock is set about five hours after the server's.
    const TDateTime now = GetGoDateTime("2024-05-06 12:00:00").value();
    ASSERT_TRUE(SupportPicturesDue(store_.get(), now));  // never fetched
    const TSoftInfo info = DownloadSoftInfo(server_.Base(), true);
    EXPECT_TRUE(info.Answered);
    // Keeping the answer sets the server time and stores each picture in section "image" under its
    // file name.
    KeepSoftInfo(store_.get(), info, now);
    EXPECT_EQ(ServerTime(), GetGoDateTime("2024-05-06 07:08:09").value());
    // The data download works with the server's clock.
    EXPECT_DOUBLE_EQ(DefaultUpdateRequest(server_.Base(), ".", nullptr).ServerTime,
                     DbDate::EncodeDate(2024, 5, 6) + (7 * 3600 + 8 * 60 + 9) / 86400.0);
    EXPECT_EQ(LoadStorePicture(store_.get(), "image", "wx.jpg"), "bytes of /img/wx.jpg");
    EXPECT_EQ(LoadStorePicture(store_.get(), "image", "wx_197.jpg"), "bytes of /img/wx_197.jpg");
    EXPECT_EQ(LoadStorePicture(store_.get(), "image", "wx_kf.jpg"), "bytes of /img/wx_kf.jpg");
    EXPECT_EQ(LoadStorePicture(store_.get(), "image", "zfb.jpg"), "bytes of /down/img/zfb.jpg");
    // The next six whole hours the pictures are not fetched again.
    EXPECT_FALSE(SupportPicturesDue(store_.get(), now + std::chrono::hours(6) + std::chrono::minutes(59)));
    EXPECT_TRUE(SupportPicturesDue(store_.get(), now + std::chrono::hours(7)));
}

// An unanswered request leaves the stored picture untouched, falls back to the local clock and
// leaves the pictures due.
TEST_F(OnlineTest, AServerThatIsDownKeepsTheLocalTimeAndOldPictures) {
    SaveStorePicture(store_.get(), "image", "wx.jpg", "old");
    const std::string down = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    const TSoftInfo info = DownloadSoftInfo(down, true);
    EXPECT_FALSE(info.Answered);
    KeepSoftInfo(store_.get(), info, LocalNow());
    EXPECT_EQ(LoadStorePicture(store_.get(), "image", "wx.jpg"), "old");
    // The server time is taken from the local clock, so it lies within five seconds of it.
    EXPECT_LE(std::chrono::abs(ServerTime() - LocalNow()), std::chrono::seconds(5));
    EXPECT_TRUE(SupportPicturesDue(store_.get(), LocalNow()));
}

// --- feedback and error reports --------------------------------------------------------------
TEST(Feedback, TheAddressCarriesTheClientIdInBase64) {
    // The address is the base plus faq/api/v1/me/q?uid= and a percent-encoded Base64 of a JSON
    // object with u, s and t.
    const std::string url = FeedbackUrl("https://faq.example/", "cid-1", GetGoDateTime("2024-01-02 03:04:05").value());
    const std::string prefix = "https://faq.example/faq/api/v1/me/q?uid=";
    ASSERT_EQ(url.rfind(prefix, 0), 0u);
    std::string b64 = url.substr(prefix.size());
    // Each %XX escape is replaced by its byte, three characters becoming one, before the Base64 is
    // decoded.
    for (size_t p; (p = b64.find('%')) != std::string::npos;)
        b64.replace(p, 3, 1, static_cast<char>(std::stoi(b64.substr(p + 1, 2), nullptr, 16)));
    const auto j = nlohmann::json::parse(Base64Decode(b64).value());
    EXPECT_EQ(j["u"], "cid-1");
    EXPECT_EQ(j["s"], "qzd");
    EXPECT_EQ(j["t"], "2024-01-02 03:04:05");
    // No base means no feedback address.
    EXPECT_EQ(FeedbackUrl("", "cid-1", LocalNow()), "");
}

TEST_F(OnlineTest, TheErrorReportIsPostedAsAForm) {
    std::map<std::string, std::string> fields;
    // cpp-httplib puts the parts of a multipart form in req.files, so each field's content is
    // collected by name.
    server_.Handle("/bug/qzd", [&](const httplib::Request& req, httplib::Response& res) {
        for (const auto& [name, file] : req.files) fields[name] = file.content;
        res.set_content("ok", "text/plain");
    });
    EXPECT_TRUE(PostBugReport(server_.Base(), "user-9", "Exception class: std::runtime_error\n异常"));
    EXPECT_EQ(fields["vt"], "user-9");
    EXPECT_EQ(fields["mobile"], "");
    EXPECT_EQ(fields["body"], "Exception class: std::runtime_error\n异常");
    const std::string down = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    // A server that is down or an empty base both report failure.
    EXPECT_FALSE(PostBugReport(down, "user-9", "x"));
    EXPECT_FALSE(PostBugReport("", "user-9", "x"));
}

TEST(Codecs, Base64RoundTrip) {
    // Lengths 0 to 4 cover every amount of Base64 padding.
    for (std::string s : {"", "a", "ab", "abc", "abcd", "\xFF\x00\x01 中文"}) EXPECT_EQ(Base64Decode(Base64Encode(s)), s);
    // Three characters are not a whole Base64 group, so decoding fails.
    EXPECT_FALSE(Base64Decode("abc").has_value());
}

// --- program update --------------------------------------------------------------------------
TEST(ProgramUpdate, VersionsCompareByNumber) {
    struct Case {
        const char* a;
        const char* b;
        int cmp;
    };
    // Parts compare as numbers, so 1.10 beats 1.9; missing parts count as zero, and "x" compares
    // equal to "0".
    for (const Case& c : std::vector<Case>{{"1.6", "1.6", 0}, {"1.6", "1.6.0", 0}, {"1.10", "1.9", 1},
                                           {"1.6", "1.7", -1}, {"2", "1.99.9", 1}, {"x", "0", 0}}) {
        EXPECT_EQ(CompareVersions(c.a, c.b), c.cmp) << c.a << " " << c.b;
    }
}

TEST(ProgramUpdate, DownloadedNamesNeverLeaveTheFolder) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Directories are cut off at / and \, leading dots go, and characters such as spaces and ; are
    // dropped; ".." and "/" leave nothing, and "升级.deb" leaves only "deb".
    for (const Case& c : std::vector<Case>{{"qzd_1.7_amd64.deb", "qzd_1.7_amd64.deb"},
                                           {"../../etc/passwd", "passwd"},
                                           {"..\\..\\x.deb", "x.deb"},
                                           {".bashrc", "bashrc"},
                                           {"a b;rm -rf.deb", "abrm-rf.deb"},
                                           {"..", ""},
                                           {"/", ""},
                                           {"升级.deb", "deb"}}) {
        EXPECT_EQ(SanitizeFileName(c.in), c.out) << c.in;
    }
}

TEST_F(OnlineTest, TheInformationFileOffersANewerPackage) {
    const std::string package = "package bytes";
    // The information file names the package as ../qzd_1.7.deb; it is offered as qzd_1.7.deb and
    // fetched from download/exe/.
    server_.Serve("/inf/qzd.txt", "ver=1.7\ndate=2024-02-03\nfile=../qzd_1.7.deb\nsha256=" + Sha256Hex(package) + "\n");
    server_.Serve("/download/exe/qzd_1.7.deb", package);
    const auto offer = CheckProgramUpdate(server_.Base(), "1.6");
    ASSERT_TRUE(offer);
    ASSERT_TRUE(offer->Available);
    EXPECT_EQ(offer->Version, "1.7");
    EXPECT_EQ(offer->FileName, "qzd_1.7.deb");
    // The package's SHA-256 matches the one announced, so it is kept in the Update folder.
    const TPackageFetch f = DownloadPackage(*offer, (dir_ / "Update").string());
    ASSERT_TRUE(f.Ok) << f.Message;
    EXPECT_EQ(f.File, (dir_ / "Update" / "qzd_1.7.deb").string());

    // The same or an older version, or garbage, offers nothing; a server that is down cannot be asked.
    EXPECT_FALSE(CheckProgramUpdate(server_.Base(), "1.7")->Available);
    server_.Serve("/inf/qzd.txt", "<html>garbage</html>");
    EXPECT_FALSE(CheckProgramUpdate(server_.Base(), "1.6")->Available);
    const std::string down = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    EXPECT_FALSE(CheckProgramUpdate(down, "1.6").has_value());
}

TEST_F(OnlineTest, APackageWhoseChecksumDiffersIsNotKept) {
    server_.Serve("/download/exe/p.deb", "tampered");
    // The announced checksum is that of "original" while the server sends "tampered", so the
    // download must fail.
    TUpdateOffer offer = ParseUpdateInfo("ver=2\nfile=p.deb\nsha256=" + Sha256Hex("original"), server_.Base(), "1.6");
    ASSERT_TRUE(offer.Available);
    const TPackageFetch f = DownloadPackage(offer, (dir_ / "Update").string());
    EXPECT_FALSE(f.Ok);
    // The message begins with "对不起，" and no file is left behind.
    EXPECT_EQ(f.Message.rfind("对不起，", 0), 0u);
    EXPECT_FALSE(fs::exists(dir_ / "Update" / "p.deb"));
    // A checksum that is not one, or no file, makes no offer.
    EXPECT_FALSE(ParseUpdateInfo("ver=2\nfile=p.deb\nsha256=xyz", server_.Base(), "1.6").Available);
    EXPECT_FALSE(ParseUpdateInfo("ver=2\nfile=../", server_.Base(), "1.6").Available);
}

// The versioned file answers 404, so the check falls back to the program's plain file and builds
// the package address on the download base plus "d/".
TEST_F(OnlineTest, TheUpgradeCheckFallsBackToTheProgramsFile) {
    OnlineServer download;
    server_.Serve("/cfg/updater.qzd.1.6", "not json", 404);
    server_.Serve("/cfg/updater.qzd", R"({"time":"2022-01-05 10:00:00","file":"qzd_1.7.deb","ver":"1.7"})");
    auto offer = CheckUpgrader(server_.Base(), download.Base());
    ASSERT_TRUE(offer);
    ASSERT_TRUE(offer->Available);
    EXPECT_EQ(offer->PackageUrl, download.Base() + "d/qzd_1.7.deb");
    // The versioned path must have been asked first.
    EXPECT_TRUE(server_.Seen("/cfg/updater.qzd.1.6"));

    struct Case {
        const char* answer;
        bool available;
    };
    // Against kUpdaterTime: 2021-12-01 counts as later and 2021-11-30 does not; a time that is no
    // date, a missing file, a non-object or non-JSON all give no offer.
    for (const Case& c : std::vector<Case>{{R"({"time":"2021-11-30","file":"a.deb"})", false},  // not later
                                           {R"({"time":"2021-12-01","file":"a.deb"})", true},
                                           {R"({"time":"soon","file":"a.deb"})", false},
                                           {R"({"time":"2030-01-01"})", false},  // names no package
                                           {R"([1,2])", false},
                                           {"garbage", false}}) {
        EXPECT_EQ(ParseUpgraderAnswer(c.answer, download.Base(), kUpdaterTime).Available, c.available) << c.answer;
    }
}

}  // namespace
}  // namespace qzd::test
