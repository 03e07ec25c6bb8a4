// The data module under faults: a database that cannot grow (a full disk), a statement after
// which the engine ends the transaction, and a damaged page. Nothing is reported stored that is
// not, nothing of a failed run is kept, and a damaged file is an error, never an empty answer.
#include <functional>
#include <string>

#include "DataTestUtil.h"
#include "DbDamage.h"
#include "data/DataImport.h"
#include "data/DataMaint.h"
#include "data/Database.h"
#include "data/LotIssue.h"
#include "shell/TextFile.h"

namespace qzd::test {
namespace {

using DatabaseFaultTest = DataTest;

// From now on the file may not grow by a single page: what needs a new page meets a full disk.
void FreezeFileSize() {
    const int64_t pages = dmLottery.GetFirstValInt("PRAGMA page_count", 0);
    ASSERT_GT(pages, 0);
    ASSERT_TRUE(dmLottery.ExecuteUpdate("PRAGMA max_page_count = " + std::to_string(pages)));
}

// Every value of every row of the tables an import or the statistics write, as one text.
std::string Contents() {
    std::string all;
    for (const char* t : {"FL_Issue", "FL_Player", "FL_MediaCommend", "FL_Bet310", "FT_MatchInfo"}) {
        all += t;
        for (const auto& row : dmLottery.Select(std::string("SELECT rowid, * FROM ") + t).Rows) {
            all += "\n";
            for (const auto& v : row) all += DbValueToStr(v) + "|";
        }
    }
    return all;
}

TEST_F(DatabaseFaultTest, AStatementThatEndsTheTransactionEndsTheRun) {
    ASSERT_TRUE(dmLottery.BeginTrans());
    AddIssue("2020001", "2020-01-04", "");
    // The conflict rule ROLLBACK makes the engine end the whole transaction.
    EXPECT_FALSE(dmLottery.ExecuteUpdate("INSERT OR ROLLBACK INTO FL_Issue (LotIssue) VALUES ('2020001')"));
    EXPECT_TRUE(dmLottery.InTransaction());  // until the caller ends its level
    EXPECT_FALSE(dmLottery.TransFailure().empty());
    // Nothing more runs: neither on its own nor in a new level.
    EXPECT_FALSE(dmLottery.ExecuteUpdate("INSERT INTO FL_Issue (LotIssue) VALUES ('2020002')"));
    EXPECT_FALSE(dmLottery.BeginTrans());
    EXPECT_FALSE(dmLottery.CommitTrans());
    EXPECT_FALSE(dmLottery.InTransaction());
    EXPECT_EQ(Count("FL_Issue"), 0);
    // The next run starts afresh.
    TTransaction next(dmLottery);
    ASSERT_TRUE(next.Began());
    AddIssue("2020003", "2020-01-18", "");
    EXPECT_TRUE(next.Commit());
    EXPECT_EQ(Count("FL_Issue"), 1);
}

// Each import on a database that cannot grow: a failure that names the full disk, nothing kept.
TEST_F(DatabaseFaultTest, ImportsOnAFullDiskFailAndKeepNothing) {
    auto sqlFile = [](const char* rel) {
        std::string text;
        EXPECT_TRUE(ReadTextFile(SampleFile(rel), text));
        return text;
    };
    const struct {
        const char* Name;
        std::function<TImportResult()> Run;
    } cases[] = {
        {"draw records", [] { return ImportDrawRecords(SampleFile("history/draws.txt")); }},
        {"statement lines", [&] { return ImportSqlLines(sqlFile("history/issues.sql")); }},
        {"odds folder", [] { return ImportOddsFolder(SampleFile("history/odds")); }},
        {"media folder", [] { return ImportMediaFolder(SampleFile("history/media")); }},
        {"one issue's media tips",
         [] {
             std::string tips;  // more than the free room of the table's page
             for (int i = 0; i < 300; ++i) tips += "1|媒体" + std::to_string(i) + "|3(01)1(01)3(12)0(01)\n";
             return ImportMediaTips("2026001", tips);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FreezeFileSize();
        const std::string before = Contents();
        const TImportResult r = c.Run();
        EXPECT_TRUE(r.Failed);
        EXPECT_EQ(r.Count, 0);
        EXPECT_NE(r.Message.find("磁盘空间不足"), std::string::npos) << r.Message;
        EXPECT_NE(r.Message.find(dmLottery.FileName()), std::string::npos) << r.Message;
        EXPECT_EQ(Contents(), before);
        EXPECT_FALSE(dmLottery.InTransaction());
    }
}

// The statistics run writes derived values all over the history: on a full disk it fails as a
// whole (no statement after the failure commits on its own) and says why.
TEST_F(DatabaseFaultTest, RestatOnAFullDiskKeepsNothing) {
    std::string league, issues;
    ASSERT_TRUE(ReadTextFile(SampleFile("league/league.sql"), league));
    ASSERT_TRUE(ReadTextFile(SampleFile("history/issues.sql"), issues));
    ASSERT_FALSE(ImportSqlLines(league).Failed);
    ASSERT_FALSE(ImportSqlLines(issues).Failed);
    ASSERT_FALSE(ImportOddsFolder(SampleFile("history/odds")).Failed);
    ASSERT_FALSE(ImportMediaFolder(SampleFile("history/media")).Failed);
    FreezeFileSize();
    const std::string before = Contents();
    EXPECT_EQ(TLotIssue::ReStatAll(), kRunNotSaved);
    EXPECT_NE(dmLottery.LastSqlError().find("磁盘空间不足"), std::string::npos) << dmLottery.LastSqlError();
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(TMatch::CalcResult310(true), kRunNotSaved);
    EXPECT_EQ(Contents(), before);
    EXPECT_FALSE(dmLottery.InTransaction());
}

// A maintenance edit on a full disk names the disk, not the edit's own failure text.
TEST_F(DatabaseFaultTest, MaintenanceOnAFullDiskSaysWhy) {
    AddIssue("2026001", "2026-01-03", "");
    FreezeFileSize();
    const std::string big(20000, 'x');
    const TMaintResult full =
        TDataMaint::SaveFixtures("2026001", {{{big, "客", ""}, {"主", "客", ""}, {"主", "客", ""}, {"主", "客", ""}}});
    EXPECT_FALSE(full.Ok);
    EXPECT_NE(full.Message.find("磁盘空间不足"), std::string::npos) << full.Message;
    EXPECT_EQ(Count("FL_Player"), 0);
}

// One flipped byte on the page where FL_Issue starts.
class DamagedDatabaseTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_FALSE(ImportDrawRecords(SampleFile("history/draws.txt")).Failed);
        file_ = dmLottery.FileName();
        const TdmAdoBase::TIntegrity sound = dmLottery.CheckIntegrity();
        EXPECT_TRUE(sound.Ok) << sound.Message;
        EXPECT_NE(sound.Message.find(file_), std::string::npos);
        dmLottery.Close();
        ASSERT_GT(DamageRootPage(file_, "FL_Issue"), 1);
        ASSERT_TRUE(OpenLotteryDatabase(home_.string())) << dmLottery.LastError();
    }
    std::string file_;
};

TEST_F(DamagedDatabaseTest, ReadsThrowTheDamageNamingTheFile) {
    EXPECT_FALSE(dmLottery.Damaged());
    const std::function<void()> reads[] = {
        [] { TLotIssue::GetAllKJResult("", false); },
        [] { dmLottery.GetFirstValInt("SELECT COUNT(Result) FROM FL_Issue", 0); },
        [] { TDataMaint::GetIssueRows(); },
        [] { dmLottery.IsEmpty("SELECT 1 FROM FL_Issue WHERE Sale=-1"); },
        [] { ExportDrawCodes("/dev/null"); },
    };
    for (const auto& read : reads) {
        try {
            read();
            ADD_FAILURE() << "a read of the damaged table answered";
        } catch (const DbFault& e) {
            EXPECT_NE(std::string(e.what()).find("数据库文件已损坏"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(file_), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(dmLottery.Damaged());
    EXPECT_NE(dmLottery.DamageMessage().find(file_), std::string::npos);
    // An ordinary failure of a statement still answers the default.
    EXPECT_EQ(dmLottery.GetFirstValInt("SELECT x FROM NoSuchTable", 7), 7);

    const TdmAdoBase::TIntegrity check = dmLottery.CheckIntegrity();
    EXPECT_FALSE(check.Ok);
    EXPECT_EQ(check.Message.rfind("对不起，数据库文件已损坏：" + file_, 0), 0u) << check.Message;
}

TEST_F(DamagedDatabaseTest, WritesFailWithTheDamageAndKeepNothing) {
    const TMaintResult r = TDataMaint::ClearHistory();
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Message.find("数据库文件已损坏"), std::string::npos) << r.Message;
    const TImportResult again = ImportDrawRecords(SampleFile("history/draws.txt"));
    EXPECT_TRUE(again.Failed);
    EXPECT_NE(again.Message.find("数据库文件已损坏"), std::string::npos) << again.Message;
    EXPECT_FALSE(dmLottery.InTransaction());
}

}  // namespace
}  // namespace qzd::test
