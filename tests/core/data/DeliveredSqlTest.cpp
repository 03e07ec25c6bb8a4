// Statement lines delivered as data: one statement per line, rows of the history tables only,
// and a runaway statement stops on cancel.
#include <gtest/gtest.h>

#include "DataTestUtil.h"
#include "data/DataImport.h"

namespace qzd::test {
namespace {

using DeliveredSqlTest = DataTest;

// Cancels from the n-th question on (checkpoints between lines and the progress handler
// inside a statement both ask).
struct CancelAfter : IProgress {
    explicit CancelAfter(int n) : N(n) {}
    bool IsCancelled() const override { return ++Asked >= N; }
    int N;
    mutable int Asked = 0;
};

bool HasTable(const std::string& name) {
    return !dmLottery.IsEmpty("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", {name});
}

TEST_F(DeliveredSqlTest, EveryAttackIsRefusedAndNamedWithItsLine) {
    Exec("INSERT INTO FL_Player (LotIssue, ItemID, HostTeam, VisitTeam) VALUES ('2020001', 1, 'A', 'B')");
    struct Case {
        const char* line;
        const char* why;  // part of the reason
    };
    const Case attacks[] = {
        {"INSERT INTO FL_Issue (LotIssue) VALUES ('2099001'); DROP TABLE FL_Player; --');", "一行只能包含一条语句"},
        {"INSERT INTO FL_Issue (LotIssue) VALUES ('2099002'); SELECT 1", "一行只能包含一条语句"},
        {"PRAGMA rekey='owned'", "PRAGMA"},
        {"PRAGMA writable_schema=1", "PRAGMA"},
        {"PRAGMA key='owned'", "PRAGMA"},
        {"ROLLBACK", "事务控制"},
        {"COMMIT", "事务控制"},
        {"BEGIN", "事务控制"},
        {"SAVEPOINT x", "SAVEPOINT"},
        {"RELEASE qzd_t0", "SAVEPOINT"},
        {"ATTACH DATABASE 'other.db' AS other", "ATTACH"},
        {"DETACH DATABASE main", "DETACH"},
        {"DROP TABLE FL_Player", "DROP"},
        {"CREATE TABLE evil (x)", "CREATE"},
        {"CREATE TRIGGER t AFTER INSERT ON FL_Issue BEGIN DELETE FROM FL_Player; END", "CREATE"},
        {"ALTER TABLE FL_Player RENAME TO gone", "ALTER TABLE"},
        {"UPDATE sqlite_master SET sql='x'", "sqlite_master"},
        {"SELECT sql FROM sqlite_master", "表 sqlite_master"},
        {"SELECT load_extension('evil.so')", "函数 load_extension"},
        {"SELECT sqlcipher_export('main')", "函数 sqlcipher_export"},
        {"INSERT INTO nowhere VALUES (1)", "no such table"},
    };
    std::string content = "INSERT INTO FL_Issue (FLID, EndTime) VALUES ('2020002', '2020-01-11')\r\n";
    for (const Case& c : attacks) content += std::string(c.line) + "\r\n";
    content += "UPDATE FL_Issue SET Result='01230123' WHERE flid='2020002';\r\n";

    const TImportResult r = ImportSqlLines(content);
    EXPECT_FALSE(r.Failed);
    EXPECT_EQ(r.Count, 2);
    ASSERT_EQ(r.Skipped.size(), std::size(attacks));
    for (size_t i = 0; i < std::size(attacks); ++i) {
        EXPECT_EQ(r.Skipped[i].rfind("第 " + std::to_string(i + 2) + " 行：", 0), 0u) << r.Skipped[i];
        EXPECT_NE(r.Skipped[i].find(attacks[i].why), std::string::npos) << r.Skipped[i];
    }
    // Nothing of the refused lines happened, the rest was kept.
    EXPECT_EQ(dmLottery.GetFirstValStr("SELECT Result FROM FL_Issue WHERE LotIssue='2020002'", ""), "01230123");
    EXPECT_TRUE(dmLottery.IsEmpty("SELECT 1 FROM FL_Issue WHERE LotIssue LIKE '2099%'"));
    EXPECT_TRUE(HasTable("FL_Player"));
    EXPECT_EQ(Count("FL_Player"), 1);
    EXPECT_FALSE(HasTable("EVIL"));
    EXPECT_EQ(dmLottery.GetFirstValInt("PRAGMA writable_schema", -1), 0);
    EXPECT_FALSE(dmLottery.InTransaction());
    // The file still opens with its own password.
    dmLottery.Close();
    ASSERT_TRUE(OpenLotteryDatabase(home_.string())) << dmLottery.LastError();
    EXPECT_EQ(Count("FL_Issue"), 1);
}

TEST_F(DeliveredSqlTest, WhatDeliveriesHoldStillRuns) {
    Exec("INSERT INTO FL_Player (LotIssue, ItemID, HostTeam, VisitTeam) VALUES ('2020001', 1, 'OLD', 'OLD')");
    const std::string content =
        "-- fixtures of 2020001, delivered again\r\n"
        "DELETE FROM FL_Player WHERE FLID='2020001'\r\n"
        "INSERT INTO FL_Player (FLID, ItemID, HostTeam, VisitTeam, MatchID) VALUES ('2020001', 1, 'Man City', 'Leeds', 7);\r\n"
        "INSERT INTO FL_Player (FLID, ItemID, HostTeam, VisitTeam) VALUES ('2020001', 2, 'a;b', 'c--d'); -- note\r\n"
        "insert or replace into FT_Teams (TeamID, TeamName, TeamSimpName) values (1, 'Köln', '科隆')\r\n"
        "UPDATE FT_MatchInfo SET Result310=3 WHERE Winning>Losing AND MatchDate>=date('2020-01-01')\r\n"
        "INSERT INTO FL_Issue (LotIssue, EndTime) SELECT '2020001', '2020-01-04' WHERE NOT EXISTS "
        "(SELECT 1 FROM FL_Issue WHERE LotIssue='2020001')\r\n"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) "
        "INSERT INTO FT_MatchType (TypeID, TypeName) SELECT i, 'L' || i FROM n\r\n";
    const TImportResult r = ImportSqlLines(content);
    EXPECT_TRUE(r.Skipped.empty()) << r.Skipped.front();
    EXPECT_EQ(r.Count, 7);
    EXPECT_EQ(dmLottery.GetSomeValStr("SELECT HostTeam FROM FL_Player ORDER BY ItemID", ",", false), "MAN CITY,A;B");
    EXPECT_EQ(Count("FT_MatchType"), 3);
}

// A few bytes of statement that would make megabytes of data are refused, named; the rest runs,
// and the connection's own limit is back afterwards.
TEST_F(DeliveredSqlTest, StatementsThatWouldBlowUpAreRefused) {
    const char* bombs[] = {
        "INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, zeroblob(50000000))",
        "INSERT INTO FT_Teams (TeamID, TeamName) VALUES (3, randomblob(50000000))",
        "UPDATE FL_Issue SET Result=replace(replace(hex(zeroblob(9000)),'0','00000000'),'0','00000000')",
        "INSERT INTO FT_Teams (TeamID, TeamName) SELECT 4, group_concat(hex(zeroblob(1000))) FROM "
        "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100) SELECT x FROM c)",
    };
    std::string content = "INSERT INTO FL_Issue (FLID, EndTime) VALUES ('2020002', '2020-01-11')\n";
    for (const char* b : bombs) content += std::string(b) + "\n";
    content += "INSERT INTO FT_Teams (TeamID, TeamName) VALUES (5, '" + std::string(1000, 'x') + "')\n";
    // printf() cuts its text at the limit instead of failing (the import upper-cases the line: %X
    // is a conversion that survives it).
    content += "INSERT INTO FT_Teams (TeamID, TeamName) VALUES (2, printf('%*X', 50000000, 1))\n";
    const TImportResult r = ImportSqlLines(content);
    EXPECT_FALSE(r.Failed) << r.Message;
    EXPECT_EQ(r.Count, 3);
    ASSERT_EQ(r.Skipped.size(), std::size(bombs));
    for (const auto& why : r.Skipped) EXPECT_NE(why.find("语句产生的数据超过 64 KB 的上限"), std::string::npos) << why;
    EXPECT_EQ(Count("FT_Teams"), 2);
    EXPECT_LE(dmLottery.GetFirstValInt("SELECT length(TeamName) FROM FT_Teams WHERE TeamID=2", -1), 64 * 1024);
    EXPECT_EQ(dmLottery.GetFirstValInt("SELECT length(zeroblob(1000000))", -1), 1000000);
}

// A refused line leaves none of its rows behind, also under the FAIL conflict rule.
TEST_F(DeliveredSqlTest, AFailedLineLeavesNoRowsBehind) {
    AddIssue("2020001", "2020-01-04", "");
    const TImportResult r = ImportSqlLines(
        "INSERT OR FAIL INTO FL_Issue (LotIssue) SELECT '2020009' UNION ALL SELECT '2020001'\n"
        "INSERT INTO FL_Issue (LotIssue) SELECT '2020008' UNION ALL SELECT '2020001'\n"
        "INSERT INTO FL_Issue (LotIssue) VALUES ('2020002')\n");
    EXPECT_FALSE(r.Failed);
    EXPECT_EQ(r.Count, 1);
    // Rows stored already are counted in the message, not listed line by line.
    EXPECT_TRUE(r.Skipped.empty());
    EXPECT_NE(r.Message.find("另有 2 条语句的记录已经存在"), std::string::npos) << r.Message;
    EXPECT_EQ(dmLottery.GetSomeValStr("SELECT LotIssue FROM FL_Issue ORDER BY LotIssue", ",", false), "2020001,2020002");
}

// A statement that ends the transaction itself (ON CONFLICT ROLLBACK) would split the import;
// the whole import is undone instead, and says so.
TEST_F(DeliveredSqlTest, AStatementThatEndsTheTransactionUndoesTheImport) {
    AddIssue("2020001", "2020-01-04", "");
    const TImportResult r = ImportSqlLines(
        "INSERT INTO FL_Issue (LotIssue) VALUES ('2020002')\n"
        "INSERT OR ROLLBACK INTO FL_Issue (LotIssue) VALUES ('2020001')\n"
        "INSERT INTO FL_Issue (LotIssue) VALUES ('2020003')\n");
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.Count, 0);
    EXPECT_NE(r.Message.find("第 2 行"), std::string::npos) << r.Message;
    EXPECT_EQ(Count("FL_Issue"), 1);
    EXPECT_FALSE(dmLottery.InTransaction());
}

// A runaway query is interrupted by the cancel; the import keeps nothing.
TEST_F(DeliveredSqlTest, RunawayStatementStopsOnCancel) {
    const char* runaways[] = {
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c",
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
        "INSERT INTO FT_Teams (TeamID) SELECT x FROM c",
    };
    for (const char* runaway : runaways) {
        CancelAfter cancel(50);  // well inside the runaway statement
        const TImportResult r =
            ImportSqlLines("INSERT INTO FL_Issue (FLID) VALUES ('2020001')\n" + std::string(runaway) + "\n", &cancel);
        EXPECT_TRUE(r.Failed) << runaway;
        EXPECT_TRUE(r.Cancelled);
        EXPECT_EQ(r.Message, kMsgImportCancelled);
        EXPECT_EQ(Count("FL_Issue"), 0);
        EXPECT_EQ(Count("FT_Teams"), 0);
        EXPECT_FALSE(dmLottery.InTransaction());
        // Outside a long job a cancel left over from an earlier run interrupts nothing.
        UserCancelFlag() = true;
        EXPECT_EQ(dmLottery.GetFirstValInt("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                           "WHERE x < 100000) SELECT count(*) FROM c",
                                           -1),
                  100000);
        UserCancelFlag() = false;
    }
}

}  // namespace
}  // namespace qzd::test
