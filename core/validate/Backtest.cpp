#include "validate/Backtest.h"

#include <fmt/format.h>

#include <algorithm>
#include <bitset>
#include <ctime>
#include <cstring>
#include <map>

#include "chip/Chip.h"
#include "data/DbQuery.h"
#include "data/EuroBet.h"
#include "data/LotIssue.h"
#include "filter/DeletingFilter.h"
#include "filter/ExecuteFilter.h"
#include "filter/FilterFactory.h"
#include "filter/FltText.h"
#include "filter/HistMediaKinds.h"
#include "filter/OddsFilter.h"
#include "main/SchemeFile.h"
#include "main/WinQuery.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"
#include "validate/FltValidate.h"

namespace qzd {

namespace {

// Processor time of the calling thread: the stage shares stay true on a machine busy with other
// work, where the wall clock would charge every stage for the waits.
int64_t ThreadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Adds the processor time from its creation to its end to a stage's total.
class TStageClock {
public:
    explicit TStageClock(int64_t& total) : total_(total), start_(ThreadCpuNs()) {}
    ~TStageClock() { total_ += ThreadCpuNs() - start_; }
    TStageClock(const TStageClock&) = delete;
    TStageClock& operator=(const TStageClock&) = delete;

private:
    int64_t& total_;
    int64_t start_;
};

// The inner runs (filtering, shrink, query) see only the cancel question: the bar belongs to the
// walk over the issues.
class TCancelOnly : public IProgress {
public:
    explicit TCancelOnly(IProgress& outer) : outer_(outer) {}
    bool IsCancelled() const override { return outer_.IsCancelled(); }

private:
    IProgress& outer_;
};

// The current issue of the kinds that read the database, given back when the run ends.
class TCurIssueGuard {
public:
    TCurIssueGuard() : before_(CurIssue) {}
    ~TCurIssueGuard() { CurIssue = before_; }
    TCurIssueGuard(const TCurIssueGuard&) = delete;
    TCurIssueGuard& operator=(const TCurIssueGuard&) = delete;

private:
    std::string before_;
};

// The odds of the issue as an odds kind reads them; "" for the other kinds and when none are stored.
std::string StoredOdds(const TFilter& f, const std::string& issue) {
    if (dynamic_cast<const TJqsBetFilter*>(&f)) return TEuroBet::GetJqsBetByIssue(issue);
    if (dynamic_cast<const TScoreBetFilter*>(&f)) return TEuroBet::GetScoreBetByIssue(issue);
    if (dynamic_cast<const TEuroBetFilter*>(&f)) return TEuroBet::GetEuroBetByIssue(issue);
    return {};
}

bool IsOddsKind(const TFilter& f) {
    return dynamic_cast<const TOddsMeasureFilter*>(&f) || dynamic_cast<const TEuroBetFilter*>(&f);
}

// Whether the filter's preparation reads the data of the current issue: the history, hit and
// media kinds, the odds kinds (their odds are those of the issue played) and plug-ins, whose
// reading is their own affair. The other built-in kinds judge a line by itself.
bool ReadsIssueData(const TFilter& f) {
    if (IsOddsKind(f)) return true;
    const auto& hist = HistMediaFilterNames();
    if (std::find(hist.begin(), hist.end(), f.Name) != hist.end()) return true;
    return !FilterKinds().Find(f.Name) && !dynamic_cast<const TBareFilter*>(&f);
}

// An odds kind's condition text with the issue's odds in place of those it was built with: the
// odds line (the first condition line after the tolerance lines) of the goal-count and score
// kinds, the odds before the first "," of the win/draw/loss kind.
std::string WithIssueOdds(const TFilter& f, const std::string& text, const std::string& odds) {
    std::string breaks = text.find(';') != std::string::npos ? FltSemicolonToBreaks(text) : text;
    std::vector<std::string> lines;
    for (auto& l : SplitFltLines(breaks))
        if (!TrimView(l).empty()) lines.push_back(l);
    size_t at = 0;
    int lo = 0, hi = 0;
    if (at < lines.size() && TFilter::GetCanErrStatus(lines[at], 'E', lo, hi)) ++at;
    if (at < lines.size() && TFilter::GetCanErrStatus(lines[at], 'S', lo, hi)) ++at;
    if (at >= lines.size()) return text;  // nothing to replace: the preparation says what is wrong
    if (dynamic_cast<const TEuroBetFilter*>(&f)) {
        const size_t comma = lines[at].find(',');
        lines[at] = odds + (comma == std::string::npos ? std::string() : lines[at].substr(comma));
    } else {
        lines[at] = TOddsMeasureFilter::OddsToLine(odds);
    }
    return JoinCrLf(lines);
}

// Why a filter did not prepare for an issue.
std::string PrepareFailure(const TFilter& f) {
    return f.Name + "：" + (f.PrepareError.empty() ? std::string("过滤条件设置错误") : f.PrepareError);
}

bool IsDrawLine(const std::string& result) {
    if (result.size() != static_cast<size_t>(kPosCount)) return false;
    return std::all_of(result.begin(), result.end(), [](char c) { return CharToValue(c) >= 0; });
}

bool SameLines(const TArrBinChipF& a, const TArrBinChipF& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(TBinChipF)) == 0);
}

// One run's state: the scheme loaded once, and the parts that carry over from issue to issue.
class TBacktest {
public:
    TBacktest(const TBacktestSetup& setup, IProgress& progress)
        : setup_(setup), progress_(progress), cancel_(progress) {}

    TBacktestResult Run();

private:
    bool LoadScheme();
    bool Bet();
    bool PrepareFixedFilters();
    void PlayIssue(const TIssueDraw& draw, TBacktestRow& row);
    // The filters that read the issue's data, prepared for it; false with row.Error set.
    bool PrepareForIssue(const std::string& issue, TBacktestRow& row);
    // The kept lines of the issue; false when cancelled.
    bool Filter(TArrBinChipF& kept);
    // The lines played: the kept lines, shrunk when asked; false with row.Error set.
    bool Shrink(const TArrBinChipF& kept, TBacktestRow& row);
    void Score(const std::string& issue, const std::string& drawText, TBacktestRow& row);
    std::string RemovedBy(const std::string& drawText);

    const TBacktestSetup& setup_;
    IProgress& progress_;
    TCancelOnly cancel_;
    TBacktestResult r_;
    TChip chip_;
    TFilterFactory fac_;
    std::vector<bool> perIssue_;          // per filter: prepared for each issue
    std::vector<std::string> texts_;      // per filter: its condition text as the scheme holds it
    bool anyPerIssue_ = false;
    // When every failure removes a line, the filters that do not read the issue's data are run
    // once over the bet and only the others per issue, over what is left.
    bool strict_ = false;
    TArrBinChipF bet_;                    // the bet's lines
    std::bitset<kLineCount> inBet_;
    TArrBinChipF fixedKept_;              // the bet after the filters that do not read the issue
    bool haveKept_ = false;
    TArrBinChipF lastKept_, played_;      // the kept lines and the lines played of the last issue
    bool havePlayed_ = false;
};

TBacktestResult TBacktest::Run() {
    if (!LoadScheme()) return r_;
    std::vector<TIssueDraw> draws = TDbQuery::GetDrawsBetween(setup_.From, setup_.To);
    std::sort(draws.begin(), draws.end(), [](const TIssueDraw& a, const TIssueDraw& b) { return a.Issue < b.Issue; });
    if (draws.empty()) {
        r_.Message = kMsgBacktestNoDraw;
        return r_;
    }
    if (!Bet() || !PrepareFixedFilters()) return r_;
    const TCurIssueGuard guard;
    progress_.SetLabel(kMsgBacktesting);
    progress_.SetMax(static_cast<int64_t>(draws.size()));
    progress_.SetPos(0);
    for (size_t i = 0; i < draws.size(); ++i) {
        if (progress_.IsCancelled()) break;
        TBacktestRow row;
        PlayIssue(draws[i], row);
        if (progress_.IsCancelled()) break;  // the issue may have been cut short
        r_.Rows.push_back(std::move(row));
        progress_.SetPos(static_cast<int64_t>(i + 1));
        progress_.ProcessMessages();
    }
    if (r_.Rows.size() < draws.size()) {
        r_.Cancelled = true;
        r_.Message = kMsgRunCancelled;
        return r_;
    }
    r_.Summary = SummarizeBacktest(r_.Rows);
    r_.Done = true;
    return r_;
}

bool TBacktest::LoadScheme() {
    const bool shrinkKnown = setup_.ShrinkKind == 0 || (setup_.ShrinkKind >= 1 && setup_.ShrinkKind <= 6) ||
                             (setup_.ShrinkKind >= 101 && setup_.ShrinkKind <= 103);
    if (!shrinkKnown) {
        r_.Message = "对不起，缩水方式错误：" + std::to_string(setup_.ShrinkKind);
        return false;
    }
    if (setup_.Settings) fac_.SetSettingsFile(setup_.Settings);
    if (!LoadSchemeFile(setup_.SchemeFile, &chip_, &fac_)) {
        r_.Message = std::string(kMsgBacktestNoBet) + "\n" + setup_.SchemeFile;
        return false;
    }
    chip_.MatrixDir = setup_.MatrixDir;
    chip_.Ask = setup_.Ask;
    chip_.Progress = &cancel_;
    return true;
}

bool TBacktest::Bet() {
    const TStageClock clock(r_.Times.Bet);
    TChipStream stream;
    chip_.SetResult(&stream);
    if (!chip_.Validate()) {
        r_.Message = chip_.GetChipMsg().empty() ? std::string(kMsgChipSetWrong) : chip_.GetChipMsg();
        return false;
    }
    if (chip_.Execute() < 0) {
        r_.Message = chip_.GetChipMsg();
        return false;
    }
    if (!stream.UnCombineResult(cancel_)) {
        r_.Message = stream.LastError().empty() ? std::string(kMsgRunCancelled) : stream.LastError();
        return false;
    }
    bet_ = stream.GetAllChipBin();
    for (const auto& line : bet_) inBet_.set(static_cast<size_t>(LineIdOfMasks(line)));
    chip_.SetResult(nullptr);
    return true;
}

bool TBacktest::PrepareFixedFilters() {
    const TStageClock clock(r_.Times.Prepare);
    const int n = fac_.GetCount();
    bool everyFailureRemoves = fac_.TotalCanErrMin() <= 0;
    for (int i = 0; i < n; ++i) {
        TFilter& f = *fac_.Get(i);
        perIssue_.push_back(ReadsIssueData(f));
        texts_.push_back(f.FilterStr);
        anyPerIssue_ = anyPerIssue_ || perIssue_.back();
        if (fac_.TotalCanErr() && f.CanTotalErr) everyFailureRemoves = false;
        if (perIssue_.back() || f.Prepare()) continue;
        // A condition that does not parse fails on every issue alike: the user decides once.
        if (!setup_.Ask || !setup_.Ask(FltPrepareQuestion(f))) {
            r_.Message = kMsgFltPrepareFailed;
            return false;
        }
    }
    strict_ = everyFailureRemoves;
    return true;
}

void TBacktest::PlayIssue(const TIssueDraw& draw, TBacktestRow& row) {
    row.Issue = Trim(draw.Issue);
    row.Result = Trim(draw.Result);
    if (!IsDrawLine(row.Result)) {
        row.Error = kMsgBacktestBadDraw;
        return;
    }
    CurIssue = row.Issue;
    if (!PrepareForIssue(row.Issue, row)) return;
    TArrBinChipF kept;
    if (!Filter(kept)) return;
    row.RemovedBy = RemovedBy(row.Result);
    row.Kept = row.RemovedBy.empty();
    if (!Shrink(kept, row)) return;
    Score(row.Issue, row.Result, row);
}

bool TBacktest::PrepareForIssue(const std::string& issue, TBacktestRow& row) {
    const TStageClock clock(r_.Times.Prepare);
    for (int i = 0; i < fac_.GetCount(); ++i) {
        if (!perIssue_[static_cast<size_t>(i)]) continue;
        TFilter& f = *fac_.Get(i);
        f.FilterStr = texts_[static_cast<size_t>(i)];
        if (IsOddsKind(f)) {
            const std::string odds = StoredOdds(f, issue);
            if (odds.empty()) {
                row.Error = f.Name + "：没有第 " + issue + " 期的赔率数据";
                return false;
            }
            f.FilterStr = WithIssueOdds(f, f.FilterStr, odds);
        }
        if (!f.Prepare()) {
            row.Error = PrepareFailure(f);
            return false;
        }
    }
    return true;
}

bool TBacktest::Filter(TArrBinChipF& kept) {
    const TStageClock clock(r_.Times.Filter);
    if (!anyPerIssue_ && haveKept_) {
        kept = fixedKept_;
        return true;
    }
    TArrBinChipF removed;
    if (!strict_ || !anyPerIssue_) {
        if (!FilterLines(fac_, bet_.data(), bet_.size(), kept, removed, cancel_)) return false;
        if (!anyPerIssue_) {
            fixedKept_ = kept;
            haveKept_ = true;
        }
        return true;
    }
    // Strict: a line is kept when no filter fails it, so the fixed filters' survivors are found
    // once and only the filters prepared for this issue judge them (the others take no part).
    if (!haveKept_) {
        for (int i = 0; i < fac_.GetCount(); ++i)
            if (perIssue_[static_cast<size_t>(i)]) fac_.Get(i)->Prepared = false;
        const bool done = FilterLines(fac_, bet_.data(), bet_.size(), fixedKept_, removed, cancel_);
        for (int i = 0; i < fac_.GetCount(); ++i)
            if (perIssue_[static_cast<size_t>(i)]) fac_.Get(i)->Prepared = true;
        if (!done) return false;
        haveKept_ = true;
        removed.clear();
    }
    std::vector<bool> fixedPrepared;
    for (int i = 0; i < fac_.GetCount(); ++i) {
        TFilter& f = *fac_.Get(i);
        fixedPrepared.push_back(f.Prepared);
        if (!perIssue_[static_cast<size_t>(i)]) f.Prepared = false;
    }
    const bool done = FilterLines(fac_, fixedKept_.data(), fixedKept_.size(), kept, removed, cancel_);
    for (int i = 0; i < fac_.GetCount(); ++i) fac_.Get(i)->Prepared = fixedPrepared[static_cast<size_t>(i)];
    return done;
}

std::string TBacktest::RemovedBy(const std::string& drawText) {
    SetCurLineText(drawText);
    if (!inBet_.test(static_cast<size_t>(CurLine().Id))) return kBacktestByBet;
    const int at = DeletingFilter(fac_, CurLine().TextView());
    if (at < 0) return {};
    return at < fac_.GetCount() ? fac_.Get(at)->Name : std::string(kBacktestByTotal);
}

bool TBacktest::Shrink(const TArrBinChipF& kept, TBacktestRow& row) {
    const TStageClock clock(r_.Times.Shrink);
    if (setup_.ShrinkKind == 0 || kept.empty()) {
        played_ = kept;
        return true;
    }
    // The shrink of a set depends on the set only: an issue that kept what the last one kept
    // plays what the last one played.
    if (havePlayed_ && SameLines(kept, lastKept_)) return true;
    TChipStream stream;
    stream.SetAllChipBin(kept, static_cast<int64_t>(kept.size()));
    chip_.SetResult(&stream);
    const int n = chip_.ResultShrink(setup_.ShrinkKind);
    chip_.SetResult(nullptr);
    if (n < 0) {
        havePlayed_ = false;
        if (n != -1) row.Error = chip_.GetChipMsg();  // -1: cancelled, the walk stops
        return false;
    }
    played_ = stream.GetAllChipBin();
    lastKept_ = kept;
    havePlayed_ = true;
    return true;
}

void TBacktest::Score(const std::string& issue, const std::string& drawText, TBacktestRow& row) {
    const TStageClock clock(r_.Times.Score);
    TLotIssueInfo info;
    TLotIssueOne::GetLotIssueInfo(issue, info);
    TArrWinMod mods = LoadCurQueryMod();
    // The levels 8, 7 and 6 hits: the first three of the table, priced with the issue's prizes.
    SetWinLevelStr(mods, 0, 2, {info.Bonus1, info.Bonus2, info.Bonus3});
    TBinChipF draw{};
    ParseQueryLine(drawText, draw);
    row.Lines = static_cast<int64_t>(played_.size());
    row.Cost = row.Lines * kLinePrice;
    if (!played_.empty()) {
        const TWinQueryResult q = DoQuery(played_.data(), played_.size(), draw, mods, cancel_);
        row.Prize = q.Total;
        if (q.Overflow) row.Error = kMsgMoneyOverflow;
    }
    for (size_t k = 0; k < row.Hits.size(); ++k) row.Hits[k] = mods[k].Count;
    row.Net = row.Prize - row.Cost;
}

std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string Percent(double x) { return fmt::format("{:.2f}%", x * 100.0); }

}  // namespace

TBacktestResult RunBacktest(const TBacktestSetup& setup, IProgress& progress) {
    TBacktest run(setup, progress);
    return run.Run();
}

TBacktestSummary SummarizeBacktest(const std::vector<TBacktestRow>& rows) {
    TBacktestSummary s;
    std::map<std::string, int64_t> removed;
    int64_t dry = 0;
    for (const auto& r : rows) {
        if (!r.Error.empty()) continue;
        ++s.Played;
        s.Kept += r.Kept;
        // Prizes are at most ten digits a line and 65,536 lines an issue: the sums fit.
        s.Cost += r.Cost;
        s.Prize += r.Prize;
        if (s.Best.empty() || r.Net > s.BestNet) {
            s.Best = r.Issue;
            s.BestNet = r.Net;
        }
        if (s.Worst.empty() || r.Net < s.WorstNet) {
            s.Worst = r.Issue;
            s.WorstNet = r.Net;
        }
        dry = r.Prize > 0 ? 0 : dry + 1;
        s.LongestDry = std::max(s.LongestDry, dry);
        if (!r.Kept) ++removed[r.RemovedBy];
    }
    s.Return = s.Cost > 0 ? static_cast<double>(s.Prize) / static_cast<double>(s.Cost) : 0;
    s.RemovedBy.assign(removed.begin(), removed.end());
    std::stable_sort(s.RemovedBy.begin(), s.RemovedBy.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return s;
}

std::vector<std::string> BacktestCsvLines(const TBacktestResult& r) {
    std::vector<std::string> out{"期号,开奖结果,注数,投注金额,保留,滤除条件,中8场,中7场,中6场,奖金,盈亏,错误"};
    for (const auto& x : r.Rows)
        out.push_back(fmt::format("{},{},{},{},{},{},{},{},{},{},{},{}", x.Issue, x.Result, x.Lines, x.Cost,
                                  x.Kept ? "是" : "否", CsvField(x.RemovedBy), x.Hits[0], x.Hits[1], x.Hits[2], x.Prize,
                                  x.Net, CsvField(x.Error)));
    return out;
}

bool SaveBacktestCsv(const std::string& path, const TBacktestResult& r) {
    return WriteTextFile(path, JoinLines(BacktestCsvLines(r)) + "\r\n");
}

std::string BacktestReportHtml(const TBacktestResult& r, const std::string& chartSrc) {
    const TBacktestSummary& s = r.Summary;
    std::string h = ReportHead("VantorKetrova方案回测结果");
    const char* table =
        "<table width=\"96%\" align=\"center\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
        "style=\"border-collapse:collapse;border-color:#6699ff\">\n";
    h += table;
    auto item = [&h](const std::string& name, const std::string& value) {
        h += "<tr><td bgcolor=\"#F3F3F3\" width=\"30%\">" + CellText(name) + "</td><td>" + CellText(value) + "</td></tr>\n";
    };
    item("回测期数", fmt::format("{} 期", s.Played));
    item("保留开奖号码", fmt::format("{} 期（{}）", s.Kept, Percent(s.HitRate())));
    item("投注金额合计", fmt::format("{} 元", s.Cost));
    item("奖金合计", fmt::format("{} 元", s.Prize));
    item("回报率", Percent(s.Return));
    item("最好一期", s.Best.empty() ? "-" : fmt::format("{}（{} 元）", s.Best, s.BestNet));
    item("最差一期", s.Worst.empty() ? "-" : fmt::format("{}（{} 元）", s.Worst, s.WorstNet));
    item("最长连续未中奖", fmt::format("{} 期", s.LongestDry));
    std::string removed;
    for (const auto& [name, n] : s.RemovedBy) removed += (removed.empty() ? "" : "，") + name + fmt::format(" {} 次", n);
    item("滤除开奖号码的条件", removed.empty() ? "-" : removed);
    h += "</table><br>\n";
    if (!chartSrc.empty()) h += "<p align=\"center\"><img src=\"" + CellText(chartSrc) + "\"></p>\n";
    h += table;
    const std::string head =
        "<tr bgcolor=\"#F3F3F3\" align=\"center\"><td>期号</td><td>开奖号码</td><td>注数</td><td>投注金额</td>"
        "<td>保留</td><td>滤除条件</td><td>中8场</td><td>中7场</td><td>中6场</td><td>奖金</td><td>盈亏</td></tr>\n";
    h += head;
    for (const auto& x : r.Rows) {
        h += "<tr align=\"center\"><td>" + CellText(x.Issue) + "</td><td>" + CellText(x.Result) + "</td>";
        if (!x.Error.empty()) {
            h += "<td colspan=\"9\" align=\"left\"><font color=red>" + CellText(x.Error) + "</font></td></tr>\n";
            continue;
        }
        h += fmt::format("<td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td>",
                         x.Lines, x.Cost, x.Kept ? "<font color=blue>√</font>" : "<font color=red>×</font>",
                         CellText(x.RemovedBy), x.Hits[0], x.Hits[1], x.Hits[2], x.Prize);
        h += fmt::format("<td><font color={}>{}</font></td></tr>\n", x.Net >= 0 ? "#880000" : "green", x.Net);
    }
    h += head;
    h += fmt::format("<tr align=\"center\"><td>合计</td><td>{} 期</td><td></td><td>{}</td><td>{}</td><td></td>"
                     "<td></td><td></td><td></td><td>{}</td><td>{}</td></tr>\n",
                     s.Played, s.Cost, s.Kept, s.Prize, s.Prize - s.Cost);
    return h + "</table></body></html>";
}

}  // namespace qzd
