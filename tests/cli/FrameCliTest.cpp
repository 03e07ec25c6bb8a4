// The frame of qzd-cli: the command table, Ctrl-C, refused masks and how much of a value a
// message quotes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "CliTestUtil.h"

namespace {

using qzd::test::CliRun;
using qzd::test::RunCli;

// FrameCli adds nothing to CliTest: its tests use the inherited Run, File and Home, while the
// FrameCliTable tests call RunCli directly and need no home folder.
class FrameCli : public qzd::test::CliTest {};

TEST(FrameCliTable, EveryCommandIsReachable) {
    // Each group lists where its help page is reached and then the names that page must show.
    // Group 0 is the top-level page, reached by --help alone, so every entry is checked. Groups 1
    // and 2 are reached by "<first> --help", so index 0 is the command itself and is skipped.
    const std::vector<std::vector<std::string>> groups{
        {"bet", "chip", "db", "filter", "line", "result", "run", "shrink"},
        {"db", "init", "issues", "issue", "import-draws", "export-draws", "import-sql", "import-odds", "import-media",
         "restat"},
        {"result", "convert", "combine", "expand", "sort", "page"},
    };
    for (size_t g = 0; g < groups.size(); ++g) {
        const std::vector<std::string> args = g == 0 ? std::vector<std::string>{"--help"}
                                                     : std::vector<std::string>{groups[g][0], "--help"};
        const CliRun help = RunCli(args);
        ASSERT_EQ(help.rc, 0) << help.err;
        // A name must appear as a help-table row: indented by two spaces and followed by a space.
        // The trailing space keeps "  issue " from being satisfied by the row "  issues ".
        for (size_t i = g == 0 ? 0 : 1; i < groups[g].size(); ++i)
            EXPECT_NE(help.out.find("  " + groups[g][i] + " "), std::string::npos) << groups[g][i] << "\n" << help.out;
    }
    // A group named without a subcommand and an unknown command both end as usage errors, exit 2.
    EXPECT_EQ(RunCli({"db"}).rc, 2);
    EXPECT_EQ(RunCli({"nosuch"}).rc, 2);
}

// Ctrl-C during an import: exit 1 with the cancel message, and the database as it was.
TEST_F(FrameCli, CtrlCCancelsAnImport) {
    std::string sql;
    // 30,000 rows, each with its own issue number starting at 1000000, so the import is still
    // running when the interrupt arrives.
    for (int i = 0; i < 30000; ++i)
        sql += "INSERT INTO FL_Issue (LotIssue, EndTime, Result) VALUES ('" + std::to_string(1000000 + i) +
               "', '2020-01-04', '00001111');\r\n";
    qzd::test::WriteBytes(File("big.sql"), sql);
    ASSERT_EQ(Run({"db", "init"}).rc, 0);
    // Runs twice, plain and with --raw; the check at the end of each pass requires an empty
    // database, so the second pass starts from the same state as the first.
    for (const auto& extra : {std::vector<std::string>{}, std::vector<std::string>{"--raw"}}) {
        std::vector<std::string> args{"--home", Home(), "db", "import-sql", File("big.sql")};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun r = qzd::test::RunCliInterrupted(args);
        EXPECT_EQ(r.rc, 1) << r.out << r.err;
        // The cancel message goes to stderr, and stdout must stay empty.
        EXPECT_NE(r.err.find("取消"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        // db init on the existing database reports a JSON count; 0 shows the cancelled import left
        // no rows behind.
        const CliRun after = Run({"--json", "db", "init"});
        ASSERT_EQ(after.rc, 0) << after.err;
        EXPECT_EQ(after.Json()["count"], 0);
    }
}

// Each case breaks the mask a different way: a letter other than Y or n, a word, nine characters,
// capital N, digits, and two characters. The last line shows the accepted form: exactly 8
// characters of Y or lowercase n.
TEST(FrameCliTable, MasksOtherThanYnAreRefused) {
    const std::string bet = "(01)(01)(01)(01)(01)(01)(01)(01)";
    struct Case {
        std::vector<std::string> args;
        std::string option;
    } cases[] = {
        {{"bet", "--chip", bet, "--mode", "加胆缩水", "--set", "中8保7", "--banker", "YXnnnnnn", "-o", "x.txt"}, "--banker"},
        {{"bet", "--chip", bet, "--mode", "标准缩水", "--set", "中8保7", "--banker", "yes", "-o", "x.txt"}, "--banker"},
        {{"bet", "--chip", bet, "--mode", "标准缩水", "--set", "中8保7", "--banker", "YYnnnnnnY", "-o", "x.txt"},
         "--banker"},
        {{"line", "01230123", "--select", "YYNNnnnn"}, "--select"},
        {{"line", "01230123", "--select", "11110000"}, "--select"},
        {{"line", "01230123", "--select", "YY"}, "--select"},
    };
    for (const auto& c : cases) {
        const CliRun r = RunCli(c.args);
        EXPECT_EQ(r.rc, 2) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.option + " wants 8 characters, Y (chosen) or n (not chosen)"), std::string::npos) << r.err;
    }
    EXPECT_EQ(RunCli({"line", "01230123", "--select", "YYnnnnnY"}).rc, 0);
}

// A value of megabytes is quoted by its first characters, whatever the command says about it.
TEST_F(FrameCli, MessagesQuoteAtMostTheStartOfAValue) {
    // 100,000 characters: a command-line argument holds at most 128 KiB.
    const std::string huge(100000, '7');
    // The path lies under a directory that does not exist, so these commands fail when opening the
    // file, and the message quotes the 100,000-character path.
    const std::string hugePath = "/nonexistent/" + std::string(100000, 'p') + ".txt";
    qzd::test::WriteBytes(File("in.txt"), "01230123\r\n");
    const std::vector<std::vector<std::string>> cases{
        {"bet", "--chip", huge, "--mode", "普通胆拖", "--set", "2-6", "-o", File("x.txt")},
        {"bet", "--chip", "0,1,2,3,0,1,2,3", "--mode", "标准缩水", "--set", "中8保7", "--banker", huge, "-o", File("x.txt")},
        {"line", huge},
        {"line", "01230123", "--select", huge},
        {"result", "convert", hugePath, File("x.txt")},
        {"filter", "--in", hugePath, "-o", File("x.txt"), "--set", "断点过滤=K|断点数:YYYYYYYY:0~7"},
        {"filter", "--in", File("x.txt"), "-o", File("y.txt"), "--set", huge},
        {"db", "import-odds", huge, File("x.pl")},
        {"db", "import-sql", hugePath},
        {"filter", "--in", File("in.txt"), "-o", File("y.txt"), "--set", huge + "=1"},  // the question names it
    };
    // Each case fails either while parsing or on a file. Whichever message results must stay under
    // 1000 bytes and contain the ellipsis that marks a cut value.
    for (const auto& c : cases) {
        const CliRun r = Run(c);
        // The failure label keeps at most 20 characters of the second argument, so the test's own
        // output does not quote the huge value either.
        const std::string which = c[0] + " " + c[1].substr(0, 20);
        EXPECT_NE(r.rc, 0) << which;
        EXPECT_LT(r.err.size(), 1000u) << which << ": " << r.err.substr(0, 300);
        EXPECT_NE(r.err.find("…"), std::string::npos) << which << ": " << r.err.substr(0, 300);
    }
}

}  // namespace
