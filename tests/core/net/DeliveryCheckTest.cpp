// The checks a delivery passes before it is imported: text of its kind, and the site's manifest.
#include <gtest/gtest.h>

#include "data/DataImport.h"
#include "net/DeliveryText.h"
#include "net/OnlineConfig.h"
#include "net/SiteManifest.h"
#include "shell/Encoding.h"

namespace qzd::test {
namespace {

// CheckDeliveryText returns "" for text of the given kind and otherwise the reason. Comment lines,
// blank lines and an empty delivery all pass. Kinds 1, 2, 5 and 6 carry SQL statements here, while
// kDataOdds and kDataMedia carry GBK-encoded lines.
TEST(DeliveryTextTest, TextOfItsKindOrWhatItIs) {
    const std::string insert = "INSERT INTO FL_Issue (FLID, EndTime) VALUES ('2012001', '2012-01-07')";
    const std::string update = "UPDATE FL_Issue SET Result='02121212' WHERE FLID='2012001'";
    // Odds and tips are converted to GBK to match how those deliveries are encoded.
    const std::string odds = Utf8ToGbk("[欧洲赔率]\r\n威廉希尔=2.06#3.67#3.03\r\n");
    const std::string tips = Utf8ToGbk("Y|体坛周报|1(01)11(013)00(012)|4-6|2-8|保留\r\n");
    struct Case {
        const char* name;
        int kind;
        std::string bytes;
        std::string says;  // "" for text of the kind
    };
    const std::vector<Case> cases = {
        {"statements", 1, "-- draws\r\n" + insert + "\r\n\r\n" + update + "\r\n", ""},
        {"empty", 1, "", ""},
        {"a last statement without a break", 2, update, ""},
        {"odds (GBK)", kDataOdds, odds, ""},
        {"tips (GBK)", kDataMedia, tips, ""},
        {"a web page", 1, "<!DOCTYPE html>\n<html><body>404</body></html>\n", "是网页（HTML），不是数据文件"},
        {"a web page after blanks", kDataOdds, "\r\n  <html><body>x</body></html>", "是网页（HTML），不是数据文件"},
        {"binary bytes", 6, std::string("INSERT\x01\x02\xff\xfe", 10) + "\r\n", "含有二进制内容，不是文本文件"},
        {"UTF-16", kDataMedia, std::string("\xff\xfeY\0|\0", 6), "含有二进制内容，不是文本文件"},
        {"cut inside a quote", 1, insert + "\r\n" + insert.substr(0, 50), "最后一行不完整（文件在中途被截断）"},
        {"cut before the closing bracket", 1, insert.substr(0, insert.size() - 1), "最后一行不完整（文件在中途被截断）"},
        {"cut before WHERE", 2, update.substr(0, 40), "最后一行不完整（文件在中途被截断）"},
        {"odds cut mid-line", kDataOdds, odds.substr(0, odds.size() - 6), "最后一行不完整（文件在中途被截断）"},
        {"tips cut mid-line", kDataMedia, tips.substr(0, 20), "最后一行不完整（文件在中途被截断）"},
        {"a line that is no statement", 5, insert + "\r\n42 apples\r\n", "第 2 行不是 SQL 语句"},
        {"a line that is no tip", kDataMedia, tips + "plain words\r\n", "第 2 行不是媒体推荐"},
        {"a line that is no odds", kDataOdds, odds + "plain words\r\n", "第 3 行不是赔率数据"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckDeliveryText(c.kind, c.bytes), c.says);
    }
}

TEST(SiteManifestTest, ReadsItsLinesAndChecksFiles) {
    const std::string a = "INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, 'A')\r\n";
    // A generated line, two blank lines and a hand-written line with an upper-case digest. Size
    // counts only the two entries.
    const std::string text = TSiteManifest::Line("data/xml/team_2012.sql", a) + "\n\n" +
                             AsciiUpper(Sha256Hex("ok")) + " 2 status\n";
    std::string why;
    const auto m = TSiteManifest::Parse(text, why);
    ASSERT_TRUE(m) << why;
    EXPECT_EQ(m->Size(), 2u);
    EXPECT_EQ(m->Check("data/xml/team_2012.sql", a), "");
    EXPECT_EQ(m->Check("status", "ok"), "");  // an upper-case digest reads the same
    // A size mismatch reports both the listed and the received byte counts.
    EXPECT_EQ(m->Check("data/xml/team_2012.sql", a.substr(0, 10)), "与文件清单不符（应为 " + std::to_string(a.size()) + " 字节，收到 10 字节）");
    std::string same = a;
    // Changing one byte keeps the size, so only the digest check can tell the files apart.
    same[40] = 'B';
    EXPECT_EQ(m->Check("data/xml/team_2012.sql", same), "与文件清单不符（SHA-256 校验值不同）");
    EXPECT_EQ(m->Check("data/xml/team_2013.sql", a), "不在文件清单中");

    for (const auto& [bad, says] : std::vector<std::pair<std::string, std::string>>{
             {"<html><body>x</body></html>\n", "第 1 行不是“SHA256 大小 路径”"},
             {Sha256Hex("ok") + " 2\n", "第 1 行不是“SHA256 大小 路径”"},
             {"\n" + Sha256Hex("ok").substr(1) + " 2 status\n", "第 2 行不是“SHA256 大小 路径”"},
             {Sha256Hex("ok") + " -2 status\n", "第 1 行不是“SHA256 大小 路径”"},
             {Sha256Hex("ok") + " 2 status\n" + Sha256Hex("ok") + " 2 status\n", "第 2 行的文件 status 重复"}}) {
        SCOPED_TRACE(bad);
        std::string w;
        // Parse yields an empty result and fills w with the reason for the first bad line.
        EXPECT_FALSE(TSiteManifest::Parse(bad, w));
        EXPECT_EQ(w, says);
    }
}

}  // namespace
}  // namespace qzd::test
