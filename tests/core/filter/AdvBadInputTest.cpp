// Condition texts the advanced pattern kinds must refuse: preparation fails (and the factory asks
// whether to go on without the filter) instead of building a table that tests something else.
#include <gtest/gtest.h>

#include "AdvFilterTestUtil.h"

namespace qzd {
namespace {

struct TBadCase {
    const char* Name;
    const char* Text;
};

void PrintTo(const TBadCase& c, std::ostream* os) { *os << c.Name << " [" << c.Text << "]"; }

const TBadCase kBad[] = {
    // every kind: nothing to test
    {"号码个数过滤", ""}, {"号码个数过滤", "  "}, {"号码个数过滤", "E|1-2"}, {"冷门过滤", "E|0-1;S|0-1"},
    // 号码个数过滤
    {"号码个数过滤", "03"}, {"号码个数过滤", ":2~4"}, {"号码个数过滤", "0a:2~4"}, {"号码个数过滤", "03:2"},
    {"号码个数过滤", "03:x~4"}, {"号码个数过滤", "03:2~y"}, {"号码个数过滤", "零:1~2"}, {"号码个数过滤", "45:1~2"},
    {"号码个数过滤", "03:2~4;1:"}, {"号码个数过滤", "03:4~2"},
    // 冷门过滤
    {"冷门过滤", "3(01)1*0123"}, {"冷门过滤", ":0~2"}, {"冷门过滤", "abc:0~2"}, {"冷门过滤", "3(01)1:0~2"},
    {"冷门过滤", "3(01)1*0123:0~二"}, {"冷门过滤", "3(01)1*01234:0~2"},
    // 定位过滤
    {"定位过滤", "1******"}, {"定位过滤", "K|1*****"}, {"定位过滤", "1******x"}, {"定位过滤", "一二三四五六七八"},
    {"定位过滤", "K|1********"}, {"定位过滤", "中|1*******"}, {"定位过滤", "K|1*******\r\n12"},
    // 交集滤除 / 交集保留
    {"交集滤除", "0123"}, {"交集滤除", "abcdefgh"}, {"交集保留", "(01)(01)**000中"}, {"交集保留", "01230123\r\n0(1"},
    // 数字特征过滤
    {"数字特征过滤", "数字大小:11******"}, {"数字特征过滤", "数字大小特征11******"}, {"数字特征过滤", "数字大小特征:11"},
    {"数字特征过滤", "数字大小特征:11****2*"}, {"数字特征过滤", "D|数字颜色特征:11******"},
    {"数字特征过滤", "数字奇偶特征:11******1"},
    // 特征串过滤
    {"特征串过滤", "00"}, {"特征串过滤", "K|:0~2"}, {"特征串过滤", "K|ab:0~2"}, {"特征串过滤", "K|00:0-2"},
    {"特征串过滤", "K|00:x~2"}, {"特征串过滤", "K|00:2~1"}, {"特征串过滤", "K|零零:0~1"}, {"特征串过滤", "K|04:0~1"},
    // 进球差过滤
    {"进球差过滤", "YYnn-1+0+1"}, {"进球差过滤", "YYn:-1"}, {"进球差过滤", "YYnnn:-1"}, {"进球差过滤", "YYnn:"},
    {"进球差过滤", "YYnn:+"}, {"进球差过滤", "YYnn:+a"}, {"进球差过滤", "YYnn:1-"}, {"进球差过滤", "中YYn:+1"},
    {"进球差过滤", "YYnn:+50"}, {"进球差过滤", "YXnn:+1"}, {"进球差过滤", "YYnn:正1"},
    // 310个数过滤
    {"310个数过滤", "胜场数:YYYY"}, {"310个数过滤", "赢场数:YYYY:1"}, {"310个数过滤", "胜场数:YYY:1"},
    {"310个数过滤", "胜场数:YYYY:"}, {"310个数过滤", "胜场数:YYYY:a"}, {"310个数过滤", "胜场数:YYYY:1,x"},
    {"310个数过滤", "胜场数:YxYY:1"}, {"310个数过滤", "进球和值:YYYY:1"}, {"310个数过滤", "胜场数:YYYY:一"},
    // 310命中过滤
    {"310命中过滤", "31:1"}, {"310命中过滤", "310:1"}, {"310命中过滤", "3102:1"}, {"310命中过滤", "3(10*#:1"},
    {"310命中过滤", "31中0:1"}, {"310命中过滤", "3(10)*#:"}, {"310命中过滤", "3(10)*#:x"}, {"310命中过滤", "31030:1"},
    // 单注组合特征过滤
    {"单注组合特征过滤", "SUM:单数"}, {"单注组合特征过滤", "C3C4:大于"}, {"单注组合特征过滤", "C0C3:大于"},
    {"单注组合特征过滤", "X3C0:大于"}, {"单注组合特征过滤", "C3C0大于"}, {"单注组合特征过滤", "C3C0"},
    {"单注组合特征过滤", "SUM:奇数;和值:奇数"},
    // 比分过滤
    {"比分过滤", "Ynnn1-0|"}, {"比分过滤", "Ynn:1-0|"}, {"比分过滤", "nnnn:1-0|"}, {"比分过滤", "Ynnn:"},
    {"比分过滤", "Ynnn:4-0|"}, {"比分过滤", "Ynnn:1-|"}, {"比分过滤", "Ynnn:中"}, {"比分过滤", "Ynnn:1-0-2|"},
    {"比分过滤", "一nnn:1-0|"},
    // 比分个数过滤
    {"比分个数过滤", "YYnn:1-0|2-1"}, {"比分个数过滤", "YYnn::1"}, {"比分个数过滤", "YYnn:1-0|:"},
    {"比分个数过滤", "YYnn:1-0|:x"}, {"比分个数过滤", "YYnn:1-0|2:1"}, {"比分个数过滤", "YYn:1-0|:1"},
    {"比分个数过滤", "YYnn:一比零:1"},
    // 冷门比分过滤
    {"冷门比分过滤", "YYYY:10|00|33:1"}, {"冷门比分过滤", "YYYY:10|00|33|01|22:1"}, {"冷门比分过滤", "YYYY:|||:1"},
    {"冷门比分过滤", "YYYY:1|00|33|01:1"}, {"冷门比分过滤", "YYYY:10|00|33|01:"}, {"冷门比分过滤", "YYYY:1-0|00|33|01:1"},
    {"冷门比分过滤", "YYYY:10|00|33|01"}, {"冷门比分过滤", "YYYY:10|00|33|零一:1"},
};

class AdvBadInput : public ::testing::TestWithParam<TBadCase> {};

TEST_P(AdvBadInput, PreparationFails) {
    TFilterFactory factory;
    TFilter* f = advtest::MakeFilter(factory, GetParam().Name, GetParam().Text);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->Prepare());
}

INSTANTIATE_TEST_SUITE_P(Kinds, AdvBadInput, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(AdvBadInputFactory, FailedKindAsksTheQuestionAndIsSkippedOnYes) {
    TFilterFactory factory;
    advtest::MakeFilter(factory, "比分过滤", "Ynn:1-0|");
    advtest::MakeFilter(factory, "定位过滤", "1*******");
    std::vector<std::string> asked;
    EXPECT_TRUE(factory.Prepare([&](const std::string& q) {
        asked.push_back(q);
        return true;
    }));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "比分过滤 过滤条件设置错误，忽略并继续吗？");
    EXPECT_FALSE(factory.Get(0)->Prepared);
    EXPECT_TRUE(factory.Get(1)->Prepared);
    EXPECT_FALSE(factory.Prepare([](const std::string&) { return false; }));
}

// A line that failed parsing leaves no half-built table behind: preparing again with a good text
// tests only the new lines.
TEST(AdvBadInputFactory, ReprepareAfterFailureStartsClean) {
    TFilterFactory factory;
    TFilter* f = advtest::MakeFilter(factory, "定位过滤", "1*******\r\nbad");
    EXPECT_FALSE(f->Prepare());
    f->FilterStr = "2*******";
    ASSERT_TRUE(f->Prepare());
    EXPECT_EQ(advtest::FirstDisagreement(*f, [](const TBinChipD& d) { return d[0] == 2; }), -1);
}

}  // namespace
}  // namespace qzd
