#include "filter/ExecuteFilter.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "filter/CommFilter.h"
#include "model/ChipStream.h"
#include "shell/ShareFunc.h"

namespace qzd {

bool FilterLines(TFilterFactoryBase& filters, const TBinChipF* recs, size_t count, TArrBinChipF& kept,
                 TArrBinChipF& removed, IProgress& progress) {
    kept.reserve(kept.size() + count);
    removed.reserve(removed.size() + count);
    const size_t step = count / 100 + 1;
    const auto& cur = CurLine();
    size_t nextCheck = 0;
    for (size_t i = 0; i < count; ++i) {
        const TBinChipF& r = recs[i];
        SetCurLineBin(r);
        if (filters.IsDelete(cur.TextView())) removed.push_back(r);
        else kept.push_back(r);
        if (i == nextCheck) {
            nextCheck += step;
            progress.SetPos(static_cast<int64_t>(i + 1));
            progress.ProcessMessages();
            if (progress.IsCancelled()) return false;
        }
    }
    return true;
}

std::string NoAnswerText(const TFilterFactoryBase& filters) {
    std::string text;
    for (int i = 0; i < filters.GetCount(); ++i) {
        const TFilter& f = *filters.Get(i);
        if (f.NoAnswerCount <= 0) continue;
        if (!text.empty()) text += "\r\n";
        text += "「" + f.Name + "」有 " + std::to_string(f.NoAnswerCount) + " 注无法判断，已按通过处理";
        if (!f.NoAnswerMessage.empty()) text += "（" + f.NoAnswerMessage + "）";
        text += "。";
    }
    return text;
}

std::string FilterResult(TFilterFactoryBase& filters, TChipStream& result, TChipStream& removed, IProgress& progress,
                         const QuestionFunc& ask) {
    if (!result.UnCombineResult(progress))
        return result.LastError().empty() ? std::string(kMsgFltCancelled) : result.LastError();
    const int64_t count = result.RecordCount;
    progress.SetLabel(kMsgFltFiltering);
    progress.SetMax(count);
    progress.SetPos(0);

    TArrBinChipF source(result.Records(), result.Records() + count);
    TArrBinChipF kept, gone;
    // The cancel flag is not cleared here: a cancel pressed since the user asked for the run
    // (while the set was prepared, recorded or expanded) must still stop it.
    removed.Clear();
    filters.ResetFailCounts();
    if (!FilterLines(filters, source.data(), source.size(), kept, gone, progress)) {
        result.Clear();
        removed.SetAllChipBin(gone, static_cast<int64_t>(gone.size()));
        return kMsgFltCancelled;
    }
    // Unanswered lines are kept only when the user says so, as a condition that does not parse
    // is ignored only when the user says so.
    const std::string noAnswer = NoAnswerText(filters);
    if (!noAnswer.empty() && !(ask && ask(noAnswer + "\r\n" + kFltNoAnswerQuestion))) {
        result.SetAllChipBin(source, static_cast<int64_t>(source.size()));
        removed.Clear();
        return std::string(kMsgFltNoAnswerStopped) + "\r\n" + noAnswer;
    }
    result.SetAllChipBin(kept, static_cast<int64_t>(kept.size()));
    removed.SetAllChipBin(gone, static_cast<int64_t>(gone.size()));
    return {};
}

bool FilterExecutePrepare(const TChipStream& result, TFilterFactoryBase& filters, const QuestionFunc& ask,
                          std::string& runMsg) {
    runMsg.clear();
    if (result.RecordCount <= 0) {
        runMsg = kMsgFltNoResult;
        return false;
    }
    if (filters.GetCount() == 0) {
        runMsg = kMsgFltNoFilter;
        return false;
    }
    if (!filters.Prepare(ask)) {
        runMsg = kMsgFltPrepareFailed;
        return false;
    }
    return true;
}

std::string IdleConditionsText(const TFilterFactoryBase& filters) {
    const auto& idle = filters.IdleConditions();
    if (idle.empty()) return {};
    std::string out = kMsgFltIdleConditions;
    for (size_t i = 0; i < idle.size(); ++i) out += (i ? "、" : "") + idle[i];
    return out;
}

std::string FilterRunMessage(const std::string& beforeText, int64_t kept, int64_t elapsedMs) {
    std::string msg = "过滤前为：" + beforeText + " 注。" + "\r\n";
    msg += "过滤后为：" + std::to_string(kept) + " 注。";
    msg += "\r过滤耗时：" + FormatSeconds(static_cast<double>(elapsedMs) / 1000.0);
    if (kept == 0) {
        msg += "\r\n\r\n特别提醒：请检查您的过滤条件设置是否正确！\r\n原因分析：您可以使用过滤校验功能对过滤条件进行检验！";
    } else {
        msg += "\r\n\r\n特别提醒：\r\n使用过滤功能后将不能保证您中奖,\r\n投注结果是否中奖将取决于你的过滤条件！";
    }
    return msg;
}

TFilterRunResult RunFilter(TFilterFactoryBase& filters, TChipStream& result, TChipStream& removed, IProgress& progress,
                           const TFilterRunHooks& hooks) {
    using Clock = std::chrono::steady_clock;
    TFilterRunResult r;
    const auto start = Clock::now();
    progress.SetLabel(kMsgFltPreparing);
    progress.SetPos(0);

    bool ok = hooks.Prepare ? hooks.Prepare(r.Message) : FilterExecutePrepare(result, filters, hooks.Ask, r.Message);
    if (!ok && progress.IsCancelled()) {  // a preparation the user stopped (a long script) is a cancel
        r.Cancelled = true;
        r.Message = kMsgFltCancelled;
    }
    if (!ok && r.Message == kMsgFltNoFilter) {
        // Nothing ticked but conditions set: the user most likely forgot the tick.
        const std::string idle = IdleConditionsText(filters);
        if (!idle.empty()) r.Message += "\r\n\r\n" + idle;
    }
    if (!ok) return r;
    r.Prepared = true;
    if (progress.IsCancelled()) {  // cancelled while preparing: nothing has been touched yet
        r.Cancelled = true;
        r.Message = kMsgFltCancelled;
        return r;
    }
    if (hooks.UndoRecord) hooks.UndoRecord();

    r.Before = result.LineTotal;
    std::string before = hooks.LineCountText ? hooks.LineCountText() : std::to_string(r.Before);
    r.Message = FilterResult(filters, result, removed, progress, hooks.Ask);
    if (!r.Message.empty()) {
        r.Cancelled = true;
        r.Removed = removed.LineTotal;
        return r;
    }
    r.After = result.LineTotal;
    r.Removed = removed.LineTotal;
    r.ElapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    progress.SetLabel(kMsgFltLoadingResult);
    if (hooks.Display) hooks.Display();
    r.Message = FilterRunMessage(before, r.After, r.ElapsedMs);
    const std::string noAnswer = NoAnswerText(filters);
    if (!noAnswer.empty()) r.Message += "\r\n\r\n" + noAnswer;
    const std::string idle = IdleConditionsText(filters);
    if (!idle.empty()) r.Message += "\r\n\r\n" + idle;
    return r;
}

// ------------------------------------------------------------------------------------------------
// Tolerance assistant

std::string TErrStat::RangeText() const {
    if (Rows.empty()) return {};
    return std::to_string(Min) + "~" + std::to_string(Max);
}

double TErrStat::Mean() const {
    if (Rows.empty()) return 0;
    int64_t sum = 0;
    for (auto& r : Rows) sum += r.Count;
    return std::round(static_cast<double>(sum) / static_cast<double>(Rows.size()) * 10000.0) / 10000.0;
}

std::vector<int> TErrStat::Histogram() const {
    std::vector<int> h(501, 0);
    for (auto& r : Rows)
        if (r.Count >= 0 && r.Count <= 500) ++h[r.Count];
    return h;
}

namespace {
template <class F>
TErrStat CollectErrStat(const std::vector<TDrawLine>& draws, F&& countOf) {
    TErrStat st;
    for (auto& d : draws) {
        if (d.Result.empty()) continue;
        SetCurLineText(d.Result);
        int n = countOf(d.Result);
        st.Rows.push_back({d.Issue.size() > 2 ? d.Issue.substr(2) : std::string(), d.Result, n});
        if (n < st.Min) st.Min = n;
        if (n > st.Max) st.Max = n;
    }
    return st;
}
}  // namespace

TErrStat CalcFilterErrStat(TFilter& filter, const std::vector<TDrawLine>& draws) {
    return CollectErrStat(draws, [&](const std::string& line) { return filter.CalcErrTimes(line, 1); });
}

TErrStat CalcTotalErrStat(TFilterFactoryBase& filters, const std::vector<TDrawLine>& draws) {
    return CollectErrStat(draws, [&](const std::string& line) {
        int sum = 0;
        for (int i = 0; i < filters.GetCount(); ++i) {
            TFilter* f = filters.Get(i);
            if (!f->Prepared) continue;
            int n = f->CalcTotalErr(line);
            sum += (n == kCommErrAll) ? 1 : n;
        }
        return sum;
    });
}

}  // namespace qzd
