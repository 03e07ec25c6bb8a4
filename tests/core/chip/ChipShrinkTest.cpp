// Greedy and matrix shrink of the result set, compared with plain implementations of the
// algorithms as written; the result-menu dispatch and its message texts.
#include <gtest/gtest.h>

#include <random>

#include "ChipTestUtil.h"
#include "PlainShrink.h"

namespace qzd {
namespace {

using chiptest::AllLines;
using chiptest::PlainCover;
using chiptest::PlainGreedy;
using chiptest::Fill;
using chiptest::Rec;
using chiptest::Row;
using chiptest::ScratchDir;
using chiptest::Texts;
using chiptest::WriteTable;

TArrBinChipF RandomLines(std::mt19937& rng, size_t n, int codesPerPos) {
    std::uniform_int_distribution<int> code(0, codesPerPos - 1);
    TArrBinChipF out(n);
    for (auto& r : out)
        for (auto& m : r) m = static_cast<uint8_t>(1u << code(rng));
    return out;
}

TEST(GreedyShrink, SmallCases) {
    struct Case {
        std::vector<std::string> in;
        int k;
        std::vector<std::string> kept;
    } cases[] = {
        {{"00000000", "00000001", "00000011"}, 1, {"00000000", "00000011"}},
        {{"12301230"}, 1, {"12301230"}},
        {{"00000000", "00000000", "00000001"}, 1, {"00000000"}},
        // The next centre is the last line farther than the threshold.
        {{"00000000", "33333333", "22222222", "00000003"}, 1, {"00000000", "33333333", "22222222"}},
        {{"00000000", "00000011", "00000111"}, 2, {"00000000", "00000111"}},
    };
    for (const auto& c : cases) {
        TArrBinChipF in;
        for (const auto& t : c.in) in.push_back(Rec(t));
        std::vector<uint8_t> keep;
        int n = GreedyShrinkLines(in, c.k, NullProgress(), keep);
        std::vector<std::string> kept;
        for (size_t i = 0; i < in.size(); ++i)
            if (keep[i]) kept.push_back(chiptest::Text(in[i]));
        EXPECT_EQ(kept, c.kept) << c.in.size() << " lines, k = " << c.k;
        EXPECT_EQ(n, static_cast<int>(c.kept.size()));
    }
}

TEST(GreedyShrink, MatchesThePlainAlgorithm) {
    std::mt19937 rng(12345);
    for (int k = 1; k <= 6; ++k)
        for (int codes : {2, 4}) {
            // With two codes per position the set repeats lines; with four it is spread out.
            TArrBinChipF in = RandomLines(rng, codes == 2 ? 600 : 3000, codes);
            std::vector<uint8_t> keep;
            GreedyShrinkLines(in, k, NullProgress(), keep);
            TArrBinChipF fast;
            for (size_t i = 0; i < in.size(); ++i)
                if (keep[i]) fast.push_back(in[i]);
            TArrBinChipF plain = PlainGreedy(in, k);
            EXPECT_TRUE(fast == plain) << "k = " << k << ", codes = " << codes << ": " << fast.size() << " lines kept, "
                                       << plain.size() << " expected";
        }
}

TEST(GreedyShrink, KeptLinesCoverTheWholeSpace) {
    TArrBinChipF all = AllLines();
    std::vector<uint8_t> keep;
    int n = GreedyShrinkLines(all, 1, NullProgress(), keep);
    EXPECT_GT(n, 65536 / 25);
    // Mark each kept line and the 24 lines one position away from it.
    std::vector<bool> covered(kLineCount);
    for (int i = 0; i < kLineCount; ++i)
        if (keep[i]) {
            covered[i] = true;
            for (int p = 0; p < kPosCount; ++p)
                for (int x = 1; x < 4; ++x) covered[i ^ (x << (2 * p))] = true;
        }
    EXPECT_EQ(std::count(covered.begin(), covered.end(), true), kLineCount);
}

// Cancels at the n-th checkpoint.
class CancelAt : public IProgress {
public:
    explicit CancelAt(int n) : left_(n) {}
    // Counted at the cancel question: the only call a checkpoint always passes on (progress and
    // message processing are throttled by time).
    bool IsCancelled() const override {
        if (--left_ <= 0) UserCancelFlag().store(true);
        return IProgress::IsCancelled();
    }
    int64_t max = -1;
    void SetMax(int64_t m) override { max = m; }

private:
    mutable int left_;
};

TEST(GreedyShrink, CancelLeavesTheResultSet) {
    TChipStream stream;
    TChip chip;
    chip.SetResult(&stream);
    stream.SetAllChipBin(AllLines(), kLineCount);
    CancelAt cancel(2);  // round 201
    chip.Progress = &cancel;
    EXPECT_EQ(chip.MyChipShrink(1), -1);
    EXPECT_EQ(cancel.max, 21845);
    EXPECT_EQ(stream.RecordCount, kLineCount);
    UserCancelFlag().store(false);
}

TEST(MatrixCover, MatchesThePlainAlgorithm) {
    std::mt19937 rng(777);
    for (int k = 0; k <= 4; ++k) {
        TArrBinChipF a = RandomLines(rng, 2000, 4);
        TArrBinChipF m = RandomLines(rng, 400, 4);
        bool plainAll = false;
        TArrBinChipF plain = PlainCover(a, m, k, plainAll);
        TMatrixCoverResult res = CoverLinesByMatrix(a, m, k, NullProgress());
        EXPECT_TRUE(res.Kept == plain) << "k = " << k << ": " << res.Kept.size() << " kept, " << plain.size()
                                       << " expected";
        EXPECT_EQ(res.AllCovered, plainAll) << "k = " << k;
        EXPECT_FALSE(res.Cancelled);
    }
}

TEST(MatrixCover, CancelKeepsWhatWasFound) {
    std::mt19937 rng(99);
    TArrBinChipF a = RandomLines(rng, 3000, 4);
    TArrBinChipF m = RandomLines(rng, 500, 4);
    CancelAt cancel(2);  // at matrix line 200
    TMatrixCoverResult res = CoverLinesByMatrix(a, m, 1, cancel);
    UserCancelFlag().store(false);
    EXPECT_TRUE(res.Cancelled);
    EXPECT_EQ(cancel.max, 500);
    bool all = false;
    EXPECT_TRUE(res.Kept == PlainCover(a, TArrBinChipF(m.begin(), m.begin() + 200), 1, all));
}

class ResultShrinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        chip.SetResult(&stream);
        chip.MatrixDir = dir.Dir();
        chip.ShowMessage = [this](const std::string& m) { shown.push_back(m); };
    }
    ScratchDir dir;
    TChipStream stream;
    TChip chip;
    std::vector<std::string> shown;
};

TEST_F(ResultShrinkTest, MatrixKeepsTheRowsThatCoverSomething) {
    // Union (01)(01)000000, shape 4; rows 00 and 11 cover the four lines within one.
    WriteTable(dir.Dir(), 1, {{4, {Row({1, 1}), Row({2, 2}), Row({1, 2})}}});
    Fill(stream, {"00000000", "01000000", "10000000", "11000000"});
    EXPECT_EQ(chip.ResultShrink(101), 2);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"00000000", "11000000"}));
    EXPECT_TRUE(shown.empty());

    Fill(stream, {"00000000", "01000000", "10000000"});
    EXPECT_EQ(chip.ResultShrink(101), 1);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"00000000"}));
}

// A table whose rows do not cover their shape is refused on load, by name: the result set stays.
TEST_F(ResultShrinkTest, MatrixThatDoesNotCoverIsRefused) {
    WriteTable(dir.Dir(), 1, {{4, {Row({1, 1})}}});
    Fill(stream, {"00000000", "11000000"});
    EXPECT_EQ(chip.ResultShrink(101), -2);
    EXPECT_EQ(chip.GetChipMsg().rfind("对不起，缩水库文件“yxb.dll”已损坏：", 0), 0u) << chip.GetChipMsg();
    EXPECT_EQ(stream.LineTotal, 2);
}

TEST_F(ResultShrinkTest, MatrixWithoutTableKeepsTheResultSet) {
    Fill(stream, {"00000000", "11000000"});
    EXPECT_EQ(chip.ResultShrink(102), -2);
    EXPECT_EQ(chip.GetChipMsg(), kMsgMatrixNotDownloaded);
    EXPECT_EQ(stream.RecordCount, 2);
}

TEST_F(ResultShrinkTest, DispatchByKind) {
    Fill(stream, {"00000000", "00000001", "00000011"});
    EXPECT_EQ(chip.ResultShrink(0), 0);
    EXPECT_EQ(chip.ResultShrink(21), 0);
    EXPECT_EQ(chip.ResultShrink(99), 0);
    EXPECT_EQ(chip.ResultShrink(201), 0);
    EXPECT_EQ(stream.RecordCount, 3);
    EXPECT_EQ(chip.ResultShrink(1), 2);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"00000000", "00000011"}));
}

TEST_F(ResultShrinkTest, CommandExpandsAndReports) {
    Fill(stream, {"(01)(01)000000"});
    TChip::TShrinkRun run = chip.RunResultShrink(1);
    EXPECT_FALSE(run.Empty);
    EXPECT_EQ(run.Before, 4);
    EXPECT_EQ(run.Result, 2);
    EXPECT_EQ(run.Text.rfind("缩水处理前：4 注\r\n缩水处理后：2 注\r耗时：", 0), 0u) << run.Text;
    EXPECT_EQ(run.Text.substr(run.Text.size() - 3), "秒");

    stream.Clear();
    run = chip.RunResultShrink(1);
    EXPECT_TRUE(run.Empty);
    EXPECT_EQ(run.Text, "投注结果为空，请先进行投注操作！");
}

TEST(ShrinkResultText, Texts) {
    EXPECT_EQ(ShrinkResultText("65536", 2800, 0.25), "缩水处理前：65536 注\r\n缩水处理后：2800 注\r耗时：0.250 秒");
    EXPECT_EQ(ShrinkResultText("65536", -1, 1.0 / 3), "缩水操作被用户取消！\r耗时：0.333 秒");
    EXPECT_EQ(ShrinkResultText("9", -2, 1, kMsgMatrixMissing), kMsgMatrixMissing);
}

}  // namespace
}  // namespace qzd
