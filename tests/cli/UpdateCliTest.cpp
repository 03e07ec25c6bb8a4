// qzd-cli update against the sample site on loopback.
#include <cstdlib>

#include "CliTestUtil.h"
#include "core/net/LoopbackSite.h"

namespace qzd::test {
namespace {

class UpdateCliTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // The user settings store (data mark, update times) lives in the machine data folder.
        const char* old = std::getenv("XDG_DATA_HOME");
        oldDataHome_ = old ? old : "";
        ::setenv("XDG_DATA_HOME", File("xdg").c_str(), 1);
    }
    void TearDown() override {
        if (oldDataHome_.empty())
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", oldDataHome_.c_str(), 1);
        CliTest::TearDown();
    }
    std::string oldDataHome_;
};

TEST_F(UpdateCliTest, FullRangeThenNothingNew) {
    LoopbackServer server;
    CliRun r = Run({"--json", "update", "--server", server.Base(), "--full", "2012-2012"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto j = r.Json();
    EXPECT_GT(j["count"].get<int>(), 0);
    EXPECT_EQ(j["issues"].size(), 37u);
    EXPECT_EQ(j["issues"][0], "2012001");
    EXPECT_EQ(j["message"].get<std::string>().rfind("恭喜，", 0), 0u);

    r = Run({"--json", "db", "issue", "2012001"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["issue"]["Result"], "02121212");

    // The server from the settings; the same range again changes nothing and says so.
    WriteBytes(File("qzd.ini"), "[SYSTEM]\r\ndaturl=" + server.Base() + "\r\n");
    r = Run({"--json", "update", "--full", "2012-2012"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(r.Json()["issues"].empty());
    EXPECT_EQ(r.Json()["count"], 0);
    EXPECT_EQ(r.Json()["message"], "恭喜，数据更新完成，没有新的数据！");
}

// A server that answers a web page for every file: exit 1 with the file and what is wrong, and
// nothing stored or recorded.
TEST_F(UpdateCliTest, WebPagesInsteadOfDataFailAndStoreNothing) {
    LoopbackServer server;
    server.SetFault("*", TFault::Html);
    server.SetFault("/data/manifest.txt", TFault::NotFound);
    CliRun r = Run({"update", "--server", server.Base(), "--full", "2012-2012"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，数据更新失败：data/xml/issue_2012.sql 是网页（HTML），不是数据文件。"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("恭喜"), std::string::npos) << r.out;
    r = Run({"--json", "db", "issues"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(r.Json()["issues"].empty());
}

TEST_F(UpdateCliTest, CtrlCKeepsTheDatabaseAsItWas) {
    LoopbackServer server;
    CliRun r = RunCliInterrupted({"--home", Home(), "update", "--server", server.Base(), "--full", "2010-2026"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("数据导入操作被用户取消"), std::string::npos) << r.err;
    r = Run({"--json", "db", "issues"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(r.Json()["issues"].empty());
}

// A draw typed in for an issue the server has not drawn yet (2025019: empty result, sale 0 on the
// server): the next update keeps it and the report names the issue and the fields.
TEST_F(UpdateCliTest, AHandEnteredDrawSurvivesTheUpdateAndIsNamed) {
    LoopbackServer server;
    ASSERT_EQ(Run({"update", "--server", server.Base(), "--full", "2025-2025"}).rc, 0);
    CliRun r = Run({"db", "issue-save", "2025019", "--date", "2025-05-23", "--result", "01230123", "--sale", "2500000"});
    ASSERT_EQ(r.rc, 0) << r.err;

    r = Run({"--json", "update", "--server", server.Base(), "--full", "2025-2025"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto j = r.Json();
    EXPECT_EQ(j["kept"], (std::vector<std::string>{"2025019 期开奖号码", "2025019 期销售金额"}));
    EXPECT_TRUE(j["replaced"].empty());
    // (The statistics of the tips and odds follow the kept draw: those rows count as updated.)
    const std::string note = "\r\n服务器没有这些数据，已保留本地数据：2025019 期开奖号码、销售金额。";
    const std::string message = j["message"];
    EXPECT_EQ(message.rfind("恭喜，数据更新完成", 0), 0u) << message;
    EXPECT_EQ(message.substr(message.size() - std::min(message.size(), note.size())), note) << message;
    r = Run({"--json", "db", "issue", "2025019"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["issue"]["Result"], "01230123");
    EXPECT_EQ(r.Json()["issue"]["Sale"], 2500000);
}

TEST_F(UpdateCliTest, FailuresAndUsage) {
    CliRun r = Run({"update"});
    EXPECT_EQ(r.rc, 1);
    // The message says where the address is set.
    EXPECT_NE(r.err.find("对不起，没有设置数据服务器地址！"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("请在[系统设置]的[网络配置]页中填写“数据服务器”一栏。"), std::string::npos) << r.err;
    // An address without a host is no server address.
    r = Run({"update", "--server", "https://"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，数据服务器地址不正确！"), std::string::npos) << r.err;

    r = Run({"update", "--server", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，数据更新失败：since 无法连接服务器"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("网络连接失败"), std::string::npos) << r.err;

    for (const char* bad : {"2012", "2013-2012", "12-13", "2012-x"}) {
        r = Run({"update", "--server", "http://127.0.0.1:1/", "--full", bad});
        EXPECT_EQ(r.rc, 2) << bad;
    }
}

}  // namespace
}  // namespace qzd::test
