#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "filter/CommFilter.h"
#include "filter/ExecuteFilter.h"
#include "filter/GroupFilter.h"
#include "model/ChipStream.h"

namespace qzd {
namespace {

class RecordingProgress : public IProgress {
public:
    std::vector<int64_t> Positions;
    std::vector<std::string> Labels;
    int64_t Max = -1;
    int64_t CancelAt = -1;  // sets the cancel flag when this position is reported
    void SetLabel(const std::string& t) override { Labels.push_back(t); }
    void SetMax(int64_t m) override { Max = m; }
    void SetPos(int64_t p) override {
        Positions.push_back(p);
        if (p == CancelAt) UserCancelFlag().store(true);
    }
};

TChipStream StreamOfIds(int first, int count) {
    TChipStream s;
    TArrBinChipF recs;
    for (int id = first; id < first + count; ++id) recs.push_back(MasksOfId(id));
    s.SetAllChipBin(recs, count);
    return s;
}

std::set<int> IdsOf(const TChipStream& s) {
    std::set<int> ids;
    for (int i = 0; i < s.RecordCount; ++i) ids.insert(LineIdOfMasks(s.Records()[i]));
    return ids;
}

TEST(ExecuteFilterTest, KeptAndRemovedSplitTheExpandedSet) {
    TChipStream result;
    result.Add("(0123)(0123)(0123)(0123)0000");  // 256 lines in one compound record
    result.Add("11111111");
    TChipStream removed = StreamOfIds(100, 3);  // the previous run's removed lines are dropped
    TFilterFactory fac;
    auto* g = fac.Add("分组场次过滤");
    g->FilterStr = "K|进0球个数:YYYYnnnn:2~4";
    RecordingProgress pr;
    auto r = RunFilter(fac, result, removed, pr, {});
    ASSERT_TRUE(r.Prepared);
    EXPECT_FALSE(r.Cancelled);
    EXPECT_EQ(r.Before, 257);
    EXPECT_EQ(r.After + r.Removed, 257);
    EXPECT_EQ(result.LineTotal, r.After);
    EXPECT_EQ(result.RecordCount, r.After);
    EXPECT_EQ(result.CompoundIndicator, 0);
    EXPECT_EQ(removed.LineTotal, r.Removed);
    auto kept = IdsOf(result), gone = IdsOf(removed);
    for (int id : kept) {
        auto d = ValueLineOfId(id);
        int zeros = (d[0] == 0) + (d[1] == 0) + (d[2] == 0) + (d[3] == 0);
        EXPECT_GE(zeros, 2);
    }
    for (int id : gone) EXPECT_EQ(kept.count(id), 0u);
    EXPECT_TRUE(gone.count(LineIdOf(TBinChipD{1, 1, 1, 1, 1, 1, 1, 1})));
    EXPECT_EQ(g->FailCount, r.Removed);
    // of the 256 lines, 81 have no 0 and 108 exactly one 0 in the first four positions
    EXPECT_EQ(r.After, 256 - 81 - 108);
    EXPECT_NE(std::find(pr.Labels.begin(), pr.Labels.end(), kMsgFltFiltering), pr.Labels.end());
}

TEST(ExecuteFilterTest, ProgressCheckpointsAndCancel) {
    struct {
        int Count;
        int Step;
    } cases[] = {{150, 2}, {60, 1}, {1000, 11}};
    for (auto& c : cases) {
        TChipStream result = StreamOfIds(0, c.Count), removed;
        TFilterFactory fac;
        fac.Add("分组场次过滤")->FilterStr = "K|进0球个数:YYYYYYYY:0~8";
        RecordingProgress pr;
        auto r = RunFilter(fac, result, removed, pr, {});
        ASSERT_TRUE(r.Prepared);
        std::vector<int64_t> expect;
        for (int b = 1; b <= c.Count; b += c.Step) expect.push_back(b);
        std::vector<int64_t> seen;
        for (auto p : pr.Positions)
            if (p > 0) seen.push_back(p);
        EXPECT_EQ(seen, expect) << c.Count;
        EXPECT_EQ(pr.Max, c.Count);
        EXPECT_EQ(r.After, c.Count);
    }
    // Cancelled at the checkpoint of line 5 of 150: the run stops there and the result set is empty.
    TChipStream result = StreamOfIds(0, 150), removed;
    TFilterFactory fac;
    fac.Add("分组场次过滤")->FilterStr = "D|进0球个数:YYYYYYYY:8~8";
    RecordingProgress pr;
    pr.CancelAt = 5;
    bool displayed = false;
    TFilterRunHooks hooks;
    hooks.Display = [&] { displayed = true; };
    auto r = RunFilter(fac, result, removed, pr, hooks);
    UserCancelFlag().store(false);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(r.Message, "过滤操作被取消！");
    EXPECT_EQ(pr.Positions.back(), 5);
    EXPECT_EQ(result.RecordCount, 0);
    EXPECT_EQ(removed.RecordCount, 1);  // 00000000 was removed before the cancel
    EXPECT_FALSE(displayed);
}

// A cancel pressed after the user asked for the run is never wiped by the run itself.
TEST(ExecuteFilterTest, ACancelPressedEarlyInTheRunIsKept) {
    enum When { DuringPreparation, DuringUndoRecord };
    for (When when : {DuringPreparation, DuringUndoRecord}) {
        UserCancelFlag().store(false);  // the request clears it
        TChipStream result = StreamOfIds(0, 150), removed;
        TFilterFactory fac;
        fac.Add("分组场次过滤")->FilterStr = "K|进0球个数:YYYYYYYY:0~8";
        bool undo = false, displayed = false;
        TFilterRunHooks hooks;
        hooks.Prepare = [&](std::string& msg) {
            bool ok = FilterExecutePrepare(result, fac, nullptr, msg);
            if (when == DuringPreparation) UserCancelFlag().store(true);
            return ok;
        };
        hooks.UndoRecord = [&] {
            undo = true;
            if (when == DuringUndoRecord) UserCancelFlag().store(true);
        };
        hooks.Display = [&] { displayed = true; };
        RecordingProgress pr;
        auto r = RunFilter(fac, result, removed, pr, hooks);
        UserCancelFlag().store(false);
        EXPECT_TRUE(r.Cancelled) << when;
        EXPECT_EQ(r.Message, "过滤操作被取消！") << when;
        EXPECT_FALSE(displayed) << when;
        if (when == DuringPreparation) {
            EXPECT_FALSE(undo);                  // stopped before anything was touched
            EXPECT_EQ(result.RecordCount, 150);
        } else {
            EXPECT_EQ(result.RecordCount, 0);    // stopped at the first checkpoint
            EXPECT_EQ(pr.Positions.back(), 1);
        }
    }
}

TEST(ExecuteFilterTest, PreparationFailuresEndTheRunUntouched) {
    TFilterFactory fac;
    TChipStream empty, removed;
    RecordingProgress pr;
    fac.Add("分组场次过滤")->FilterStr = "K|进0球个数:YYYYYYYY:0~8";
    EXPECT_EQ(RunFilter(fac, empty, removed, pr).Message, "对不起，请先进行投注操作！");

    TChipStream result = StreamOfIds(0, 10);
    TFilterFactory none;
    EXPECT_EQ(RunFilter(none, result, removed, pr).Message, "对不起，请先设置过滤条件！");

    TFilterFactory bad;
    bad.Add("分组场次过滤")->FilterStr = "K|进0球个数:YYYYYYYY";
    bool undo = false;
    TFilterRunHooks hooks;
    hooks.Ask = [](const std::string& q) {
        EXPECT_EQ(q, "分组场次过滤 过滤条件设置错误，忽略并继续吗？");
        return false;
    };
    hooks.UndoRecord = [&] { undo = true; };
    auto r = RunFilter(bad, result, removed, pr, hooks);
    EXPECT_FALSE(r.Prepared);
    EXPECT_EQ(r.Message, "过滤条件设置错误，过滤操作被取消！");
    EXPECT_FALSE(undo);
    EXPECT_EQ(result.RecordCount, 10);
}

TEST(ExecuteFilterTest, RunMessages) {
    std::string kept = FilterRunMessage("1,024", 10, 1234);
    EXPECT_EQ(kept,
              "过滤前为：1,024 注。\r\n过滤后为：10 注。\r过滤耗时：1.234 秒\r\n\r\n特别提醒：\r\n使用过滤功能后将不能保证您中奖,"
              "\r\n投注结果是否中奖将取决于你的过滤条件！");
    std::string none = FilterRunMessage("5", 0, 0);
    EXPECT_EQ(none,
              "过滤前为：5 注。\r\n过滤后为：0 注。\r过滤耗时：0.000 秒\r\n\r\n特别提醒：请检查您的过滤条件设置是否正确！"
              "\r\n原因分析：您可以使用过滤校验功能对过滤条件进行检验！");

    // A run that keeps nothing still replaces the result set and says so.
    TChipStream result = StreamOfIds(0, 5), removed;
    TFilterFactory fac;
    fac.Add("分组场次过滤")->FilterStr = "K|进0球个数:YYYYYYYY:0~0";
    RecordingProgress pr;
    TFilterRunHooks hooks;
    hooks.LineCountText = [] { return std::string("五"); };
    auto r = RunFilter(fac, result, removed, pr, hooks);
    EXPECT_EQ(result.RecordCount, 0);
    EXPECT_EQ(r.Message.rfind("过滤前为：五 注。\r\n过滤后为：0 注。\r过滤耗时：", 0), 0u);
    EXPECT_NE(r.Message.find("特别提醒：请检查您的过滤条件设置是否正确！"), std::string::npos);
}

// Conditions the user set but did not tick take no part; the outcome names them so that a filter
// that "did nothing" is explained. The set is rebuilt before each run, and the names stay.
TEST(ExecuteFilterTest, IdleConditionsAreNamedInTheOutcome) {
    const std::string idle = "\r\n\r\n未勾选，不参与过滤：超级媒体过滤、冷门过滤";
    TChipStream result = StreamOfIds(0, 20), removed;
    RecordingProgress pr;
    TFilterFactory fac;
    fac.SetIdleConditions({"超级媒体过滤", "冷门过滤"});
    fac.Clear();
    fac.Add("分组场次过滤")->FilterStr = "K|进0球个数:YYYYYYYY:0~8";
    auto r = RunFilter(fac, result, removed, pr);
    ASSERT_TRUE(r.Prepared);
    EXPECT_EQ(r.After, 20);
    ASSERT_GE(r.Message.size(), idle.size());
    EXPECT_EQ(r.Message.substr(r.Message.size() - idle.size()), idle);

    // Nothing ticked at all: the refusal says which conditions were left unticked.
    TFilterFactory none;
    none.SetIdleConditions({"超级媒体过滤", "冷门过滤"});
    EXPECT_EQ(RunFilter(none, result, removed, pr).Message, "对不起，请先设置过滤条件！" + idle);

    // Without idle conditions the outcome says nothing about them.
    TFilterFactory plain;
    plain.Add("分组场次过滤")->FilterStr = "K|进0球个数:YYYYYYYY:0~8";
    EXPECT_EQ(RunFilter(plain, result, removed, pr).Message.find("未勾选"), std::string::npos);
    EXPECT_EQ(IdleConditionsText(plain), "");
}

TEST(ExecuteFilterTest, ToleranceAssistantCounts) {
    std::vector<TDrawLine> draws{{"2003001", "00000000"}, {"2003002", ""}, {"2003003", "11111111"},
                                 {"2003004", "01230123"}};
    TCommGroupFilter g;
    g.FilterStr = "E|0-0\r\nK|进0球个数:YYYYYYYY:0~1\r\nK|进1球个数:YYYYYYYY:0~1";
    ASSERT_TRUE(g.Prepare());
    TErrStat st = CalcFilterErrStat(g, draws);
    ASSERT_EQ(st.Rows.size(), 3u);
    EXPECT_EQ(st.Rows[0].Issue, "03001");
    EXPECT_EQ(st.Rows[0].Count, 1);
    EXPECT_EQ(st.Rows[1].Count, 1);
    EXPECT_EQ(st.Rows[2].Count, 2);
    EXPECT_EQ(st.RangeText(), "1~2");
    EXPECT_DOUBLE_EQ(st.Mean(), 1.3333);
    EXPECT_EQ(st.Histogram()[1], 2);

    TFilterFactory fac;
    auto* comm = fac.Add("常用过滤");
    comm->FilterStr = "进0球个数:1~4;进1球个数:1~4;";  // counted item by item here, without 999999
    fac.Add("分组场次过滤")->FilterStr = "K|进2球个数:YYYYYYYY:0~0";
    ASSERT_TRUE(fac.Prepare(nullptr));
    TErrStat total = CalcTotalErrStat(fac, draws);
    ASSERT_EQ(total.Rows.size(), 3u);
    EXPECT_EQ(total.Rows[0].Count, 2);  // both common items fail
    EXPECT_EQ(total.Rows[1].Count, 2);
    EXPECT_EQ(total.Rows[2].Count, 1);  // two 2s fail the group filter
    EXPECT_EQ(total.RangeText(), "1~2");

    TErrStat empty = CalcFilterErrStat(g, {});
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.RangeText(), "");
    EXPECT_EQ(empty.Min, 99999);
}

}  // namespace
}  // namespace qzd
