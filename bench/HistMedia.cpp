// The history, hit and media kinds on the sample history (loaded once into a scratch database).
//
//   BM_HistPrepare/k    preparation of kind k over the whole history (it reads the database once)
//   BM_HistExecute/k    kind k over all 65,536 lines after its preparation
//   BM_MediaBatch20     a batch of 20 sample .jsm files in one total tolerance (0..20, so every file
//                       runs on every line): preparation and the run over all lines
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/Database.h"
#include "filter/FilterFactory.h"
#include "filter/HistShotFilters.h"
#include "filter/MediaBatch.h"
#include "model/LotteryGlobals.h"
#include "BenchFixtures.h"

namespace qzd {
namespace {

// Sample is built once through TheSample. It holds the list of drawn issues, the issue in the
// middle of that list and the media tips of that middle issue.
struct Sample {
    std::filesystem::path Home;
    std::vector<std::string> Issues;  // drawn issues, oldest first
    std::string Mid;
    std::vector<std::string> MidTips;
    Sample() {
        // The queries below run on dmLottery, so it must already be connected when this call
        // returns.
        Home = bench::SampleHome("hist");
        // An issue counts as drawn only if its trimmed Result has at least 8 characters. The list
        // is in ascending issue order.
        dmLottery.ForEach("SELECT LotIssue FROM FL_Issue WHERE LENGTH(TRIM(Result)) >= 8 ORDER BY LotIssue", {},
                          [&](const DbRow& r) {
                              Issues.push_back(r.Str(0));
                              return true;
                          });
        // With 500 issues, Mid is Issues[250]. The history needs at least one drawn issue.
        Mid = Issues[Issues.size() / 2];
        dmLottery.ForEach("SELECT Commend FROM FL_MediaCommend WHERE LotIssue = ?", {Mid}, [&](const DbRow& r) {
            MidTips.push_back(r.Str(0));
            return true;
        });
    }
    // Closing happens when the static is destroyed at program exit.
    ~Sample() { dmLottery.Close(); }
};

// The first call loads the sample. Each benchmark calls this before its timed loop, so the load is
// never timed.
Sample& TheSample() {
    static Sample s;
    return s;
}

std::string Jsm(const std::string& issue) {
    return std::string(QZD_SOURCE_DATA_DIR) + "/sample/history/media/" + issue + ".jsm";
}

// Kind and condition text; the tips are those of an issue in the middle of the history.
std::pair<std::string, std::string> KindCase(int k) {
    Sample& s = TheSample();
    const auto& t = s.MidTips;
    // The texts are built from the tips. shot gets one line per tip, alternating 0 and 1 as the
    // first argument. avg is the range followed by each tip. comb joins the tips with "| ". pairs
    // and same get one line per pair of neighbouring tips, so 3 tips give 2 lines each.
    std::string shot, avg = "2.8~4.8", comb, pairs = "list", same = "list";
    for (size_t i = 0; i < t.size(); ++i) {
        shot += TShotNumFilter::MakeLine(i % 2, t[i], 3, 6) + "\r\n";
        avg += "\r\n" + t[i];
        comb += (i ? "| " : "") + t[i];
        if (i + 1 < t.size()) {
            pairs += "\r\nA|" + t[i] + "-B|" + t[i + 1] + ":-2~2|-4~4";
            same += "\r\nDC:A|" + t[i] + "-B|" + t[i + 1] + ":2~7";
        }
    }
    switch (k) {
    case 0: return {"开奖历史过滤", "D0;D1;D2;D3;D4;D5;D6;D7;D8;"};
    case 1: return {"命中场次过滤", "E|0-3\r\n" + shot};
    case 2: return {"平均命中过滤", avg};
    case 3: return {"号码遗传过滤", "E|0-2\r\nYC0:01230123:1~4\r\nJO1:32101230:2~6\r\nDX2:00113322:3~7"};
    case 4: {
        std::string text = "E|0-24";
        const char* names[] = {"进0球个数", "进1球个数", "进2球个数", "进3球个数", "大号个数", "奇号个数", "进球和值",
                               "邻号间距和", "号码位积和", "连号个数", "重号个数", "断点数", "奇偶断点", "大小断点",
                               "进球差绝对和", "数字AC值"};
        // This writes G0, G20, … up to G300, one for each of the 16 names.
        for (int g = 0; g < 16; ++g) text += "\r\nG" + std::to_string(g * 20) + ":" + names[g];
        return {"历史指标排除过滤", text};
    }
    case 5: return {"命中组合过滤", comb + ":0,1,2,3,4,5,6,7,8"};
    case 6: return {"超级媒体过滤", Jsm(s.Mid)};
    case 7: return {"媒体同对同错过滤", "E|0-11\r\n" + same};
    default: return {"超级媒体对比过滤", "E|0-11\r\n" + pairs};
    }
}
// kKinds must equal the number of cases in KindCase, which are 0 to 8 with default as 8.
constexpr int kKinds = 9;

void BM_HistPrepare(benchmark::State& state) {
    Sample& s = TheSample();
    // CurIssue is set to the latest drawn issue before any preparation reads it.
    CurIssue = s.Issues.back();
    const auto [name, text] = KindCase(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new factory in each iteration means every preparation starts from nothing.
        TFilterFactory fac;
        TFilter* f = fac.Add(name);
        f->FilterStr = text;
        if (!f->Prepare()) state.SkipWithError("preparation failed");
    }
    state.SetLabel(name);
}
BENCHMARK(BM_HistPrepare)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond);

void BM_HistExecute(benchmark::State& state) {
    Sample& s = TheSample();
    CurIssue = s.Issues.back();
    const auto [name, text] = KindCase(static_cast<int>(state.range(0)));
    TFilterFactory fac;
    TFilter* f = fac.Add(name);
    f->FilterStr = text;
    // Preparation happens once, outside the timing; the loop times only Execute.
    if (!f->Prepare()) state.SkipWithError("preparation failed");
    int64_t failed = 0;
    for (auto _ : state) {
        failed = 0;
        for (int id = 0; id < kLineCount; ++id) {
            // CurLine reads the line chosen by SetCurLineId, so this call must come first.
            SetCurLineId(id);
            // A result above 0 counts as a failed line.
            failed += f->Execute(CurLine().TextView()) > 0;
        }
        benchmark::DoNotOptimize(failed);
    }
    // failed holds the count from the last iteration.
    state.SetLabel(name + " fails " + std::to_string(failed));
}
BENCHMARK(BM_HistExecute)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond);

void BM_MediaBatch20(benchmark::State& state) {
    Sample& s = TheSample();
    TMediaBatch batch;
    // This uses the issues at index 100, 110, … 290, so the history needs at least 291 drawn
    // issues.
    for (int i = 0; i < 20; ++i) batch.Files.push_back(Jsm(s.Issues[100 + i * 10]));
    batch.TotalOn = true;
    batch.Low = 0;
    batch.High = 20;
    int64_t kept = 0;
    for (auto _ : state) {
        TFilterFactory fac;
        BuildMediaBatch(fac, batch);
        if (!fac.Prepare({})) state.SkipWithError("preparation failed");
        kept = 0;
        for (int id = 0; id < kLineCount; ++id) {
            SetCurLineId(id);
            // IsDelete returning false counts the line as kept.
            kept += !fac.IsDelete(CurLine().TextView());
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetLabel("kept " + std::to_string(kept));
}
BENCHMARK(BM_MediaBatch20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qzd
