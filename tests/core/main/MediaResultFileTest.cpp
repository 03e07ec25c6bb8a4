// Media result files and media bet lists: fields between '|', read from the last line up.
#include "main/MediaResultFile.h"

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "main/ResultFileHooks.h"
#include "model/ChipStream.h"
#include "shell/Encoding.h"

namespace qzd {
namespace {

TEST(MediaResultFileTest, Fields) {
    struct Case {
        const char* line;
        int n;
        bool toEnd;
        const char* field;
    } cases[] = {
        {"a|b|c|", 1, false, "a"},  {"a|b|c|", 3, false, "c"},   {"a|b|c", 3, false, ""},
        {"a| b |c|", 2, false, "b"}, {"a|b|c|d", 2, true, "b|c|d"}, {"abc", 1, false, ""},
        {"a|b", 2, true, "b"},      {"a|", 2, true, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MediaField(c.line, c.n, c.toEnd), c.field) << c.line << " " << c.n;
}

TEST(MediaResultFileTest, ResultFileTakesField3FromTheLastLineUp) {
    const std::vector<std::string> lines = {
        "1|专家甲|(01)1111111|备注", "no bar here 01230123", "2|专家乙|012301|",  // 6 characters: too short
        "3|专家丙|0123012", "4|专家丁|3333333 3|",                               // no '|' after field 3
    };
    EXPECT_EQ(ReadMediaResultLines(lines), (TStrArrayChip{"3333333 3", "(01)1111111"}));
}

TEST(MediaResultFileTest, BetListsOfBothKinds) {
    const std::vector<std::string> jsm = {"1|专家甲|(01)1111111|x", "2|专家乙|0123012|", "3|专家丙|01230123|"};
    const TArrMediaChip a = ReadMediaChipLines(jsm, false);
    ASSERT_EQ(a.size(), 2u);  // the 7-character text is not taken
    EXPECT_EQ(a[0].Name, "专家丙");
    EXPECT_EQ(a[0].Chip, "01230123");
    EXPECT_EQ(a[1].Chip, "(01)1111111");

    const std::vector<std::string> mdc = {"报纸甲|(01)1111111", "报纸乙|1,01,2,013,#,0123,0,3", "报纸丙|0123"};
    const TArrMediaChip b = ReadMediaChipLines(mdc, true);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].Name, "报纸乙");
    EXPECT_EQ(b[0].Chip, "1,01,2,013,#,0123,0,3");
    EXPECT_EQ(b[1].Name, "报纸甲");
}

TEST(MediaResultFileTest, FilesByExtension) {
    InstallResultFileHooks();
    test::ScratchDir dir;
    const std::string gbk = Utf8ToGbk("1|专家甲|(01)1111111|\r\n2|专家乙|01230123|\r\n");
    for (const char* name : {"a.jsm", "a.JSM", "a.mdc", "a.txt"}) test::WriteBytes(dir.File(name), gbk);
    EXPECT_EQ(LoadMChipFromFile(dir.File("a.jsm")).size(), 2u);
    EXPECT_EQ(TChipStream::LoadMChipFromFile(dir.File("a.JSM")).size(), 2u);
    // As ".mdc" field 2 is a source name, the rest of the line the text.
    const TArrMediaChip m = LoadMChipFromFile(dir.File("a.mdc"));
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].Chip, "专家乙|01230123|");
    EXPECT_TRUE(LoadMChipFromFile(dir.File("a.txt")).empty());
    EXPECT_TRUE(LoadMChipFromFile(dir.File("missing.jsm")).empty());

    // As a result file: appended from the last line up.
    TChipStream s;
    EXPECT_EQ(s.LoadFromFile(dir.File("a.jsm")), 3);
    EXPECT_EQ(test::Texts(s), (std::vector<std::string>{"01230123", "(01)1111111"}));
    EXPECT_EQ(s.CompoundIndicator, 1);
}

}  // namespace
}  // namespace qzd
