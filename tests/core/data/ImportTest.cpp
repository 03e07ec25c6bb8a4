// Deliveries of the data update, the draw-record file and the two draw exports.
#include <gtest/gtest.h>

#include <functional>

#include "DataTestUtil.h"
#include "data/DataImport.h"
#include "data/DbIni.h"
#include "data/EuroBet.h"
#include "shell/TextFile.h"

namespace qzd::test {
namespace {

using ImportTest = DataTest;

// ReplaceSQL trims the surrounding blanks, upper-cases the whole statement and renames the column
// flid to LotIssue. The Köln case shows that only ASCII letters change case: ö and the Chinese
// name pass through as they are.
TEST(ReplaceSqlTest, IssueColumnAndCase) {
    EXPECT_EQ(ReplaceSQL("  insert into FL_Player (flid, HostTeam) values ('2020001', 'Man City')  "),
              "INSERT INTO FL_PLAYER (LOTISSUE, HOSTTEAM) VALUES ('2020001', 'MAN CITY')");
    EXPECT_EQ(ReplaceSQL("UPDATE FL_Issue SET Result='1' WHERE FlId='2020001'"),
              "UPDATE FL_ISSUE SET RESULT='1' WHERE LOTISSUE='2020001'");
    EXPECT_EQ(ReplaceSQL("INSERT INTO FT_Teams VALUES (3, '1. FC Köln', '科隆')"),
              "INSERT INTO FT_TEAMS VALUES (3, '1. FC KöLN', '科隆')");
}

// Count comes out at 2, from the first insert and the update. The lower-case insert names an issue
// that already exists, the comment and blank lines are not statements, and the update on an
// unknown table fails, so none of these four adds to the count.
TEST_F(ImportTest, StatementLinesNameTheIssueColumnFlid) {
    const std::string content =
        "-- draw records of 2010\r\n"
        "INSERT INTO FL_Issue (FLID, EndTime) VALUES ('2010001', '2010-08-14')\r\n"
        "insert into fl_issue (flid, endtime) values ('2010001', '2010-08-14')\r\n"  // exists
        "\r\n"
        "UPDATE FL_Issue SET Result='00100030', Sale=3091038 WHERE flid='2010001'\r\n"
        "UPDATE nowhere SET x=1\r\n";
    TImportResult r = ImportSqlLines(content);
    EXPECT_EQ(r.Count, 2);
    EXPECT_EQ(dmLottery.GetFirstValStr("SELECT Result FROM FL_Issue WHERE LotIssue='2010001'", ""), "00100030");
    // No WHERE is needed because FL_Issue holds only the one row the first insert made.
    EXPECT_EQ(dmLottery.GetFirstValInt("SELECT Sale FROM FL_Issue", 0), 3091038);
}

// Tips are read as Y|media|tip|…, with eight positions per tip; a bracketed run counts as one
// position. FsCount is the product of the group sizes. The second tip has six two-digit groups, so
// it gives 2^6 = 64.
TEST_F(ImportTest, MediaTipsDelivery) {
    const std::string content =
        "Y|绿茵前瞻|(01)11111(123)(01)|4-6|2-8|保留\r\n"
        "Y|web tips|1(01)(12)(01)(12)(13)(13)1|4-6\r\n"
        "Y|坏数据|1(01)x2|4-6\r\n"        // illegal character
        "Y|短|0123|4-6\r\n"               // not eight positions
        "only one field\r\n"
        "\r\n";
    // The store is an ini file in a temporary folder. After the delivery, DataUpdate has written a
    // 14-character LastUpdate3 value into its sys section.
    TDBIniFile* store = nullptr;
    auto storeDir = MakeTempDir("store");
    TDbIni ini((storeDir / "user").string());
    auto user = ini.CreateIniFile("user");
    store = user.get();
    TImportResult r = DataUpdate(kDataMedia, "2020001", content, home_.string(), store);
    EXPECT_FALSE(r.Failed);
    EXPECT_EQ(r.Count, 2);
    // Three lines are skipped: the one with x, the four-position tip and the one-field line. The
    // blank line is neither counted nor skipped.
    EXPECT_EQ(r.Skipped.size(), 3u);
    // The groups (01), (123) and (01) give 2 × 3 × 2; the five single digits multiply by 1.
    EXPECT_EQ(dmLottery.GetFirstValInt("SELECT FsCount FROM FL_MediaCommend WHERE MediaName='绿茵前瞻'", 0), 2 * 3 * 2);
    // Delivered values are stored as a delivered statement would store them: upper case.
    EXPECT_EQ(dmLottery.GetFirstValInt("SELECT FsCount FROM FL_MediaCommend WHERE MediaName='WEB TIPS'", 0), 64);
    // The delivery is kept as it came, in the system's code page.
    std::string kept, bytes;
    ASSERT_TRUE(ReadTextFile((home_ / "Data" / "MT" / "2020001.jsm").string(), kept));
    EXPECT_EQ(kept, content);
    ASSERT_TRUE(ReadFileBytes((home_ / "Data" / "MT" / "2020001.jsm").string(), bytes));
    // The raw bytes lack the UTF-8 form of the media name, so the kept file is not UTF-8, yet
    // ReadTextFile still gives back the delivered text.
    EXPECT_EQ(bytes.find("绿茵前瞻"), std::string::npos);  // GBK, not UTF-8
    EXPECT_EQ(store->ReadString("sys", "LastUpdate3", "").size(), 14u);

    // Same media again with another tip: nothing changes.
    EXPECT_EQ(ImportMediaTips("2020001", "Y|绿茵前瞻|00000000|x").Count, 0);
    // The first tip stays, so a tip already stored for an issue and media name is not replaced by
    // a later one.
    EXPECT_EQ(dmLottery.GetFirstValStr("SELECT Commend FROM FL_MediaCommend WHERE MediaName='绿茵前瞻'", ""),
              "(01)11111(123)(01)");
    std::filesystem::remove_all(storeDir);
}

TEST_F(ImportTest, DeliveryWithABadIssueNameIsRefused) {
    // The issue name carries path steps. The delivery is refused before any odds row or Data/PL
    // folder is made.
    TImportResult r = DataUpdate(kDataOdds, "../../evil", "[欧洲赔率]\r\n威廉希尔=1#2#3#\r\n", home_.string());
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(Count("FL_Bet310"), 0);
    EXPECT_FALSE(std::filesystem::exists(home_ / "Data" / "PL"));
    // An empty delivery imports nothing and fails nothing.
    r = DataUpdate(kDataOdds, "2020001", "", home_.string());
    EXPECT_FALSE(r.Failed);
    EXPECT_EQ(r.Count, 0);
}

// The row starts with a stored Bet310Sum of 12.5. A delivery rewrites the whole row: the odds
// text, the score text from [入球赔率], and Bet310Sum back to NULL so a sum from the old odds does not
// linger.
TEST_F(ImportTest, OddsDeliveryReplacesTheRow) {
    ASSERT_TRUE(TEuroBet::UpdateEuroBetByIssue("2020001", "9#9#9#"));
    Exec("UPDATE FL_Bet310 SET Bet310Sum=12.5 WHERE LotIssue='2020001'");
    // No goal-count section: the goal-count text becomes empty; extra sections are ignored.
    const std::string content =
        "[欧洲赔率]\r\n威廉希尔=2.06#3.67#3.03#\r\n\r\n[半全赔率]\r\nstd=x\r\n\r\n[入球赔率]\r\nstd=1:0-8.84\r\n";
    TImportResult r = DataUpdate(kDataOdds, "2020001", content, home_.string());
    EXPECT_FALSE(r.Failed);
    EXPECT_EQ(Count("FL_Bet310"), 1);
    EXPECT_EQ(TEuroBet::GetEuroBetByIssue("2020001"), "2.06#3.67#3.03#");
    EXPECT_EQ(TEuroBet::GetScoreBetByIssue("2020001"), "1:0-8.84");
    EXPECT_EQ(TEuroBet::GetJqsBetByIssue("2020001"), "");
    EXPECT_TRUE(dmLottery.IsEmpty("SELECT 1 FROM FL_Bet310 WHERE Bet310Sum IS NOT NULL"));
    // The delivery is also kept as Data/PL/2020001.pl under home_, and loading that file gives the
    // same odds text.
    EXPECT_EQ(TEuroBet::LoadEuroBetFromFile((home_ / "Data" / "PL" / "2020001.pl").string()), "2.06#3.67#3.03#");

    // Other pools keep their odds in FL_LossRatio.
    ASSERT_FALSE(ImportOdds("2020001", content, 16).Failed);
    // The [半全赔率] value x comes back as X, upper-cased like other delivered values.
    EXPECT_EQ(dmLottery.GetFirstValStr("SELECT LossRatio || '|' || BetBqc FROM FL_LossRatio", ""), "2.06#3.67#3.03#|X");
}

// Lines before the first bracketed header are ignored. After it, fields are split on two blanks:
// issue, date, eight-code result, then five numbers. In 2010002 the result field is empty and is
// stored as an empty string, not NULL; 2010003 has only three fields, and the missing numbers
// become 0.
TEST_F(ImportTest, DrawRecordFile) {
    const auto file = (home_ / "draws.txt").string();
    ASSERT_TRUE(WriteTextFile(file,
                              "some heading\r\n"
                              "2000001  2000-01-01  01230123  1  1  1  1  1\r\n"  // before the header: ignored
                              "[足球Ketrova票]\r\n"
                              "2010001  2010-08-14  00100030  3091038  38  37011  894  674\r\n"
                              "2010002  2010-08-21    0  0  0  0  0\r\n"
                              "2010003  2010-08-28  30212130\r\n"                  // missing fields read 0
                              "\r\n"
                              "20100  2010-09-04  30212130  1  1  1  1  1\r\n"     // bad issue
                              "2010005  2010-13-40  30212130  1  1  1  1  1\r\n"   // bad date
                              "2010006  2010-09-11  3021213  1  1  1  1  1\r\n"    // seven codes
                              "2010007  2010-09-18  30212130  1x  1  1  1  1\r\n"  // bad number
                              "2010008 2010-09-25 30212130 1 1 1 1 1\r\n",          // single blanks
                              true));
    TImportResult r = ImportDrawRecords(file);
    EXPECT_EQ(r.Count, 3);
    // The five skipped lines are the bad issue, bad date, seven codes, 1x and the single-blank
    // line. The blank line is not among them.
    EXPECT_EQ(r.Skipped.size(), 5u);
    EXPECT_EQ(r.Message, "开奖记录导入完毕，本次共成功导入 3 条记录！");
    // For 2010001, Sale is the first number after the result and Bonus2 the fifth (674).
    EXPECT_EQ(dmLottery.GetSomeValStr("SELECT LotIssue || ' ' || EndTime || ' ' || ifnull(Result, 'null') || ' ' || "
                                      "Sale || ' ' || Bonus2 FROM FL_Issue ORDER BY LotIssue",
                                      ",", false),
              "2010001 2010-08-14 00100030 3091038 674,2010002 2010-08-21  0 0,2010003 2010-08-28 30212130 0 0");
    // Importing again adds nothing and keeps what is there.
    Exec("UPDATE FL_Issue SET Memo='kept' WHERE LotIssue='2010001'");
    // Issues that already exist are neither counted nor rewritten, so the Memo set just before
    // survives.
    r = ImportDrawRecords(file);
    EXPECT_EQ(r.Count, 0);
    EXPECT_EQ(dmLottery.GetFirstValStr("SELECT Memo FROM FL_Issue WHERE LotIssue='2010001'", ""), "kept");
    EXPECT_TRUE(ImportDrawRecords((home_ / "missing.txt").string()).Failed);
}

// Bad odds never reach the table, and a delivery without odds never wipes the stored ones.
TEST_F(ImportTest, OddsThatAreNoOddsAreRefused) {
    // Twelve values cover four matches at three outcomes each. Every refused case below must leave
    // them exactly as stored.
    const std::string stored = "2#3#4#1.5#3.5#5#2.5#3#2.8#1.2#6#11#";
    ASSERT_TRUE(TEuroBet::UpdateEuroBetByIssue("2020001", stored));
    struct Case {
        std::string content;
        std::string named;  // the value and where it stands, or the "no odds" reason
    };
    // Only the first 80 characters of an overlong value are quoted in the message, followed by an
    // ellipsis.
    const std::string huge(200, '9');
    // Position decides the named match and outcome: values 1–3 are match 1 (home, draw, away),
    // values 4–6 match 2, and so on. So -4 as the sixth value is reported as match 2, away win.
    // The first three cases carry no usable value at all.
    const Case cases[] = {
        {"", "没有任何赔率"},
        {"\x01\x02\xff garbage without sections", "没有任何赔率"},
        {"[欧洲赔率]\r\n威廉希尔=#########\r\n", "没有任何赔率"},
        {"[欧洲赔率]\r\n威廉希尔=nan#3#4#\r\n", "“NAN”（第 2020001 期 欧洲赔率 第1场 主胜）"},
        {"[欧洲赔率]\r\n威廉希尔=2#inf#4#\r\n", "“INF”（第 2020001 期 欧洲赔率 第1场 平局）"},
        {"[欧洲赔率]\r\n威廉希尔=2#3#4#2#3#-4#\r\n", "“-4”（第 2020001 期 欧洲赔率 第2场 客胜）赔率不能为负数"},
        {"[欧洲赔率]\r\n威廉希尔=2#0#4#\r\n", "“0”（第 2020001 期 欧洲赔率 第1场 平局）赔率必须大于 0"},
        {"[欧洲赔率]\r\n威廉希尔=2#3#100000.01#\r\n", "100000.01"},
        {"[欧洲赔率]\r\n威廉希尔=2#3#" + huge + "#\r\n", "“" + huge.substr(0, 80) + "…”"},
        {"[欧洲赔率]\r\n威廉希尔=2#3#4#\r\n[入球赔率]\r\nstd=1:0-8.84,2:0-x\r\n", "比分 2:0"},
        {"[进球数赔率]\r\nstd=1,2,3,4;1,2,3,-1\r\n", "第1场客队 3+球"},
    };
    // Each case must fail with a message that starts with 对不起， and names the value or reason, and
    // the stored odds must be unchanged.
    for (const Case& c : cases) {
        const TImportResult r = ImportOdds("2020001", c.content);
        EXPECT_TRUE(r.Failed) << c.content;
        EXPECT_EQ(r.Message.rfind("对不起，", 0), 0u) << r.Message;
        EXPECT_NE(r.Message.find(c.named), std::string::npos) << r.Message;
        EXPECT_EQ(TEuroBet::GetEuroBetByIssue("2020001"), stored);
    }
    // The bound itself is an odds value; 0 is the empty cell of score and goal-count texts.
    const TImportResult ok = ImportOdds(
        "2020001", "[欧洲赔率]\r\n威廉希尔=2#3#100000.00#\r\n[进球数赔率]\r\nstd=1,2,3,0\r\n[入球赔率]\r\nstd=1:0-0,0:0-\r\n");
    // The bound 100000.00 itself is accepted. So are 0 cells and an empty cell after 0:0- in the
    // score and goal-count texts.
    EXPECT_FALSE(ok.Failed) << ok.Message;
    EXPECT_EQ(TEuroBet::GetEuroBetByIssue("2020001"), "2#3#100000.00#");
}

// Every import checks the cancel at its checkpoints: a cancel keeps nothing and says so.
TEST_F(ImportTest, CancelledImportsKeepNothing) {
    // Each source gets at least two rows, files or statements, so a cancel on the second check
    // falls after one step has already gone through.
    const auto draws = (home_ / "draws.txt").string();
    ASSERT_TRUE(WriteTextFile(draws,
                              "[x]\r\n2010001  2010-08-14  00100030  1  1  1  1  1\r\n"
                              "2010002  2010-08-21  00100030  1  1  1  1  1\r\n",
                              true));
    const auto odds = home_ / "odds";
    const auto media = home_ / "media";
    std::filesystem::create_directories(odds);
    std::filesystem::create_directories(media);
    const std::string pl = "[欧洲赔率]\r\n威廉希尔=2#3#4#\r\n";
    const std::string jsm = "Y|A|01230123|x\r\nY|B|01230123|x\r\n";
    for (const char* issue : {"2010001", "2010002"}) {
        ASSERT_TRUE(WriteTextFile((odds / (std::string(issue) + ".pl")).string(), pl, true));
        ASSERT_TRUE(WriteTextFile((media / (std::string(issue) + ".jsm")).string(), jsm, true));
    }
    const std::string sql = "INSERT INTO FT_Teams (TeamID) VALUES (1)\r\nINSERT INTO FT_Teams (TeamID) VALUES (2)\r\n";
    struct Case {
        const char* name;
        std::function<TImportResult(IProgress*)> run;
    };
    const Case cases[] = {
        {"draws", [&](IProgress* p) { return ImportDrawRecords(draws, p); }},
        {"sql", [&](IProgress* p) { return ImportSqlLines(sql, p); }},
        {"sql raw", [&](IProgress* p) { return ImportRawSqlLines(sql, p); }},
        {"delivered sql", [&](IProgress* p) { return DataUpdate(1, "", sql, home_.string(), nullptr, 18, p); }},
        {"odds", [&](IProgress* p) { return ImportOdds("2010001", pl, 18, p); }},
        {"odds delivery", [&](IProgress* p) { return DataUpdate(kDataOdds, "2010001", pl, home_.string(), nullptr, 18, p); }},
        {"odds folder", [&](IProgress* p) { return ImportOddsFolder(odds.string(), 18, p); }},
        {"media", [&](IProgress* p) { return ImportMediaTips("2010001", jsm, p); }},
        {"media folder", [&](IProgress* p) { return ImportMediaFolder(media.string(), p); }},
    };
    for (const Case& c : cases) {
        // IsCancelled is const, so the call counter is mutable. The first check returns false and
        // every later one returns true.
        struct CancelOnSecond : IProgress {  // lets the first step through
            bool IsCancelled() const override { return ++Asked >= 2; }
            mutable int Asked = 0;
        } cancel;
        const TImportResult r = c.run(&cancel);
        EXPECT_TRUE(r.Failed) << c.name;
        EXPECT_TRUE(r.Cancelled) << c.name;
        EXPECT_EQ(r.Message, kMsgImportCancelled) << c.name;
        EXPECT_EQ(r.Count, 0) << c.name;
        // The step that got through before the cancel must be rolled back too: all four tables
        // stay empty and no transaction is left open.
        EXPECT_EQ(Count("FL_Issue") + Count("FT_Teams") + Count("FL_Bet310") + Count("FL_MediaCommend"), 0) << c.name;
        EXPECT_FALSE(dmLottery.InTransaction()) << c.name;
    }
}

TEST_F(ImportTest, ExportsRoundTrip) {
    const auto out = (home_ / "out.txt").string();
    // On an empty database neither export writes a file; each only reports that nothing was
    // exported.
    TImportResult r = ExportDrawRecords(out, "足球Ketrova票");
    EXPECT_EQ(r.Count, 0);
    EXPECT_EQ(r.Message, "对不起，本次没有导出任何开奖记录！");
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(ExportDrawCodes(out).Message, "对不起，本次没有导出任何开奖号码！");

    const std::string source = SampleFile("history/draws.txt");
    ASSERT_EQ(ImportDrawRecords(source).Count, 597);
    r = ExportDrawRecords(out, "足球Ketrova票");
    EXPECT_EQ(r.Count, 597);
    EXPECT_EQ(r.Message, "开奖记录导出完毕，本次共成功保存 597 条记录！");
    std::string a, b;
    ASSERT_TRUE(ReadFileBytes(source, a));
    ASSERT_TRUE(ReadFileBytes(out, b));
    // Importing the sample draws and exporting them again reproduces the source file byte for
    // byte.
    EXPECT_EQ(a, b);  // the same bytes: GBK, CR LF, two-blank separators

    const auto codes = (home_ / "codes.txt").string();
    r = ExportDrawCodes(codes);
    // Only the 586 issues with an eight-code result are written, one result per line. The eleven
    // without one are left out.
    EXPECT_EQ(r.Count, 586);
    std::string text;
    ASSERT_TRUE(ReadTextFile(codes, text));
    const auto lines = SplitLines(text);
    ASSERT_EQ(lines.size(), 586u);
    EXPECT_EQ(lines.front(), "00100030");
}

}  // namespace
}  // namespace qzd::test
