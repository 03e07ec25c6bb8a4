// qzd-cli validate and batch: one draw, the stored history, result files, batch lists of real schemes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "CliTestUtil.h"
#include "core/validate/ValidateTestUtil.h"
#include "shell/TextFile.h"
#include "validate/BatchList.h"

namespace qzd::test {
namespace {

// 64 lines: positions 1-3 free, the rest 0.
const char* kCube = "(0123)(0123)(0123)00000\r\n";

// Counts '0' characters among the first n characters, stopping early on a shorter string. For
// example, "00001233" gives 4. The history test uses it to recompute which draws break the zeros
// scheme's 0~2 range.
int ZerosIn(const std::string& s, size_t n = 8) {
    int z = 0;
    for (size_t i = 0; i < n && i < s.size(); ++i) z += s[i] == '0';
    return z;
}

// SetUp writes the 64-line cube to in.txt, a scheme holding one zero-count condition, and one
// scheme per free position 1 to 3 from ZeroAtScheme. Schemes and lists live in dir_, a scratch
// folder separate from the home.
class ValidateCli : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        WriteTextFile(File("in.txt"), kCube, true);
        scheme_ = WriteScheme(dir_, "zeros.zcp", {{"分组场次过滤", "K|进0球个数:YYYYYYYY:0~2"}});
        for (int p = 1; p <= 3; ++p) schemes_.push_back(ZeroAtScheme(dir_, p));
    }
    // Saves a batch list in dir_ and returns its path. EXPECT_TRUE rather than ASSERT lets the
    // test go on and report the CLI failure that a missing list causes.
    std::string List(const std::string& name, const TBatchList& l) {
        const std::string path = dir_.File(name);
        EXPECT_TRUE(SaveBatchList(path, l));
        return path;
    }
    ScratchDir dir_;
    std::string scheme_;
    std::vector<std::string> schemes_;
};

// The draw 00001233 has four zeros, above the 0~2 range, so its single condition fails with value
// 4 and the draw is not kept. 11111111 has none and is kept. The HTML report must quote both the
// draw and the condition text.
TEST_F(ValidateCli, OneDrawListsEveryConditionWithItsValue) {
    const CliRun r = Run({"--json", "validate", "--scheme", scheme_, "--draw", "00001233", "--report", File("r.html")});
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto j = r.Json();
    ASSERT_EQ(j["filters"].size(), 1u);
    EXPECT_EQ(j["filters"][0]["name"], "分组场次过滤");
    EXPECT_EQ(j["filters"][0]["failed"], 1);
    EXPECT_EQ(j["filters"][0]["items"][0]["value"], "4");
    EXPECT_EQ(j["kept"], false);
    const std::string html = ReadBytes(File("r.html"));
    EXPECT_NE(html.find("00001233"), std::string::npos);
    EXPECT_NE(html.find("K|进0球个数:YYYYYYYY:0~2"), std::string::npos);

    const CliRun ok = Run({"--json", "validate", "--scheme", scheme_, "--draw", "11111111"});
    ASSERT_EQ(ok.rc, 0) << ok.err;
    EXPECT_EQ(ok.Json()["kept"], true);
}

// Each case holds the arguments, the expected exit code and a piece of stderr. Exit 1 is a failed
// run, and exit 2 is bad usage such as a malformed --issues or no input choice.
TEST_F(ValidateCli, BadInput) {
    struct Case {
        std::vector<std::string> Args;
        int Rc;
        std::string Err;
    } cases[] = {
        {{"validate", "--scheme", scheme_, "--draw", "0123"}, 1, "请录入完整的单式投注结果后执行单注校验！"},
        {{"validate", "--scheme", File("none.zcp"), "--draw", "01230123"}, 1, "对不起，打开文件失败！"},
        {{"validate", "--scheme", scheme_, "--issues", "2012x-1"}, 2, "--issues"},
        {{"validate", "--scheme", scheme_}, 2, "exactly one"},
        {{"validate", "--scheme", scheme_, "--in", File("empty.txt")}, 1, "过滤结果为空，请先进行投注和过滤操作！"},
        {{"batch", "--list", File("none.zcb"), "--in", File("in.txt"), "-o", File("o.txt")}, 1, "方案文件不存在"},
        {{"batch", "--list", File("none.zcb"), "--in", File("in.txt")}, 2, "either -o"},
    };
    // The empty-input case reads this file, so it must exist before the loop.
    WriteTextFile(File("empty.txt"), "", true);
    for (const auto& c : cases) {
        const CliRun r = Run(c.Args);
        EXPECT_EQ(r.rc, c.Rc) << c.Args[3] << r.err;
        EXPECT_NE(r.err.find(c.Err), std::string::npos) << r.err;
    }
}

// kCube fixes positions 4 to 8 at zero, so every line has at least five zeros and fails the 0~2
// condition: 64 failed, none kept, and all 64 listed.
TEST_F(ValidateCli, ResultFileCountsPerFilter) {
    const CliRun r = Run({"--json", "validate", "--scheme", scheme_, "--in", File("in.txt"), "--report", File("r.html")});
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto j = r.Json();
    // Of the 64 lines (five zeros at positions 4-8 already), every one has more than two zeros.
    EXPECT_EQ(j["lines"], 64);
    EXPECT_EQ(j["filters"][0]["failed"], 64);
    EXPECT_EQ(j["kept"], 0);
    EXPECT_EQ(j["listed"], 64);
}

// The range is written newest first and the rows come back in that order. Each row's failure is
// recomputed with ZerosIn, and the totals must equal the per-row counts.
TEST_F(ValidateCli, HistoryRangeOverTheSample) {
    ASSERT_EQ(Run({"db", "load-sample"}).rc, 0);
    const CliRun r = Run({"--json", "validate", "--scheme", scheme_, "--issues", "2012030-2012001"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto j = r.Json();
    ASSERT_GT(j["rows"].size(), 20u);
    EXPECT_EQ(j["rows"][0]["issue"], "2012030");  // upside down: newest first
    int fails = 0;
    for (const auto& row : j["rows"]) {
        const bool fail = ZerosIn(row["result"].get<std::string>()) > 2;
        EXPECT_EQ(row["failed"][0], fail ? 1 : 0) << row.dump();
        EXPECT_EQ(row["kept"], !fail);
        fails += fail;
    }
    EXPECT_EQ(j["filters"][0]["failed"], fails);
    EXPECT_EQ(j["kept"], static_cast<int>(j["rows"].size()) - fails);
}

// The expected counts come from brute force over the three free positions a, b and c, each 0 to 3.
// keep1 counts lines with at most one zero among them: 64 minus 9 with two zeros and 1 with three
// gives 54. keep2 counts lines where (a or b is zero) differs from (c is zero). 7 of 16 (a, b)
// pairs have a zero, times 3 nonzero c, plus 9 pairs times c = 0, gives 30.
TEST_F(ValidateCli, BatchRunsAndChecksBothLevels) {
    const std::string zcb = List("three.zcb", {{true, 0, 1}, {{schemes_[0], true}, {schemes_[1], true}, {schemes_[2], true}}});
    const std::string inner = List("inner.zcb", {{}, {{schemes_[0], true}, {schemes_[1], true}}});
    const std::string last = List("last.zcb", {{}, {{schemes_[2], true}}});
    const std::string zbb = List("two.zbb", {{true, 1, 1}, {{inner, true}, {last, true}}});
    int keep1 = 0, keep2 = 0;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            for (int c = 0; c < 4; ++c) {
                keep1 += (a == 0) + (b == 0) + (c == 0) <= 1;
                keep2 += ((a == 0 || b == 0) != (c == 0));
            }
    struct Case {
        std::string List;
        int Kept;
    } cases[] = {{zcb, keep1}, {zbb, keep2}};
    for (const auto& c : cases) {
        // Labels any failure with the list path, since both cases run the same assertions.
        SCOPED_TRACE(c.List);
        const CliRun r = Run({"--json", "batch", "--list", c.List, "--in", File("in.txt"), "-o", File("kept.txt"), "--removed",
                              File("gone.zsf")});
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.Json()["before"], 64);
        EXPECT_EQ(r.Json()["after"], c.Kept);
        EXPECT_EQ(r.Json()["removed"], 64 - c.Kept);
        // LoadFromFile returns the number of lines read, so kept and removed must split the 64
        // input lines exactly.
        TChipStream kept, gone;
        EXPECT_EQ(kept.LoadFromFile(File("kept.txt")), c.Kept);
        EXPECT_EQ(gone.LoadFromFile(File("gone.zsf")), 64 - c.Kept);

        // A second pass without -o, using --report and --all, must give the same count and a
        // report that names the first scheme.
        const CliRun chk = Run({"--json", "batch", "--list", c.List, "--in", File("in.txt"), "--report", File("b.html"), "--all"});
        ASSERT_EQ(chk.rc, 0) << chk.err;
        EXPECT_EQ(chk.Json()["after"], c.Kept);
        EXPECT_NE(ReadBytes(File("b.html")).find("方案1"), std::string::npos);
    }
}

// kept.txt is filled with "old" first, so the last check shows the failed run left the existing
// output untouched.
TEST_F(ValidateCli, BatchWithABrokenSchemeWritesNothing) {
    const std::string broken = WriteScheme(dir_, "broken.zcp", {{"分组场次过滤", "garbage"}});
    const std::string zcb = List("bad.zcb", {{}, {{schemes_[0], true}, {broken, true}}});
    WriteBytes(File("kept.txt"), "old");
    const CliRun r = Run({"--no", "batch", "--list", zcb, "--in", File("in.txt"), "-o", File("kept.txt")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("过滤条件设置错误，过滤操作被取消！"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(File("kept.txt")), "old");
}

}  // namespace
}  // namespace qzd::test
