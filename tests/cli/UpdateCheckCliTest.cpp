// qzd-cli update-check against a software server on loopback: nothing configured, no newer
// version, a newer one whose package is saved under a safe name, and a server that is down.
#include "CliTestUtil.h"
#include "core/net/LoopbackSite.h"

namespace qzd::test {
namespace {

class UpdateCheckCliTest : public CliTest {
protected:
    // A software server whose information file names version ver and a package.
    std::string Site(const std::string& ver, const std::string& notes = "修正") {
        const std::filesystem::path root = home_ / "site";
        std::filesystem::create_directories(root / "inf");
        std::filesystem::create_directories(root / "download" / "exe");
        WriteBytes((root / "inf" / "qzd.txt").string(), "ver=" + ver + "\nfile=../../qzd_" + ver + ".deb\nnotes=" + notes + "\n");
        WriteBytes((root / "download" / "exe" / ("qzd_" + ver + ".deb")).string(), "package " + ver);
        return root.string();
    }
};

TEST_F(UpdateCheckCliTest, NothingConfiguredContactsNothing) {
    const CliRun r = Run({"--json", "update-check"});
    EXPECT_NE(r.rc, 0);
    EXPECT_NE(r.err.find("对不起，没有设置软件服务器地址！"), std::string::npos) << r.err;
}

TEST_F(UpdateCheckCliTest, NoNewerVersion) {
    LoopbackServer server(Site("1.6"));
    const CliRun r = Run({"--json", "update-check", "--soft", server.Base()});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_FALSE(r.Json()["available"].get<bool>());
    EXPECT_EQ(r.Json()["message"], "暂时无可用更新！");
}

TEST_F(UpdateCheckCliTest, ANewerPackageIsSavedUnderASafeName) {
    LoopbackServer server(Site("1.7"));
    WriteBytes(File("qzd.ini"), "[Online]\r\nSoftUrl=" + server.Base() + "\r\n");
    const CliRun r = Run({"--json", "update-check", "--download", File("pkg")});
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto j = r.Json();
    EXPECT_TRUE(j["available"].get<bool>());
    EXPECT_EQ(j["version"], "1.7");
    EXPECT_EQ(j["file"], "qzd_1.7.deb");
    EXPECT_EQ(j["saved"], File("pkg") + "/qzd_1.7.deb");
    EXPECT_EQ(ReadBytes(File("pkg") + "/qzd_1.7.deb"), "package 1.7");
}

TEST_F(UpdateCheckCliTest, AServerThatIsDownFailsPlainly) {
    const CliRun r = Run({"--json", "update-check", "--soft", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"});
    EXPECT_NE(r.rc, 0);
    EXPECT_NE(r.err.find("网络连接失败"), std::string::npos) << r.err;
}

// The server's version and notes are outside values: quoted like every other, no escape
// sequence reaches the terminal.
TEST_F(UpdateCheckCliTest, TheServersWordsAreQuotedOnTheTerminal) {
    LoopbackServer server(Site("1.8.\x1b]0;owned", "\x1b[2J\x1b[31m清屏"));
    const CliRun r = Run({"update-check", "--soft", server.Base()});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x07'), std::string::npos) << r.out;
    // (The information file's reader trims control bytes at either end of a value.)
    EXPECT_NE(r.out.find("新版本: 1.8.\\x1B]0;owned  "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[2J\\x1B[31m清屏\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace qzd::test
