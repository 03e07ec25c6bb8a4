/*
 * Splits a result set of lines into kept and removed by a list of scheme files (first level) or a
 * list of such lists (second level), and fills the per-line, per-entry marks of the check pages. A
 * run checks its inputs with BatchPrepare, expands the set with TakeLines, counts each line's
 * rejections with TRejectCounter, and writes both sets back with ApplyVerdicts. Each judgement
 * goes through the shared current line: SetCurLineBin must precede every IsDelete or Execute call,
 * since the filters are handed the text of the line just set. The check functions record every
 * rejection instead of stopping early, and the page builders render those marks.
 */
#include "validate/BatchFilter.h"

#include <fmt/format.h>

#include "chip/AChipFunc.h"
#include "filter/ExecuteFilter.h"
#include "main/SchemeFile.h"
#include "model/ChipStream.h"
#include "shell/TextFile.h"
#include "validate/FltValidate.h"

namespace qzd {

namespace {

// The tolerance rule of both levels for one line: each rejection counts; the line goes at once
// when the count passes the maximum or a strict (unticked) entry rejects it, and at the end when
// the count stays below the minimum.
struct TRejectCounter {
    // Rejections so far; once Removed is set, the callers stop asking further entries, so the
    // count stops there too.
    int Count = 0;
    bool Removed = false;
    // Example with max 2 and ticked entries: the third rejection makes Count 3 > 2 and removes the
    // line; an unticked entry removes it at its first rejection whatever the count.
    void Reject(bool ticked, int max) {
        ++Count;
        if (Count > max || !ticked) Removed = true;
    }
    // Called once after every entry has been asked: with min 1, a line that no entry rejected
    // (Count 0) is removed here, so passing every entry does not by itself keep a line.
    void Finish(int min) {
        if (!Removed && Count < min) Removed = true;
    }
};

// The line is set as current first because the filters judge the current line's text; true means
// this filter set deletes the line.
bool JudgedBy(TFilterFactoryBase& filters, const TBinChipF& rec) {
    SetCurLineBin(rec);
    return filters.IsDelete(CurLine().TextView());
}

// Progress and cancel at every step-th line; true when the user cancelled.
bool Checkpoint(IProgress& progress, size_t i, size_t step, int64_t base) {
    if (i % step != 0) return false;
    progress.SetPos(base + static_cast<int64_t>(i));
    progress.ProcessMessages();
    return progress.IsCancelled();
}

// The message and the path are joined by CR LF, the line break the message boxes expect.
std::string WithPath(const char* text, const std::string& path) { return std::string(text) + "\r\n" + path; }

// Replaces the result and removed sets by the lines as judged.
void ApplyVerdicts(const std::vector<TBinChipF>& lines, const std::vector<uint8_t>& gone, TChipStream& result,
                TChipStream& removed, TBatchRunResult& r) {
    TArrBinChipF keep, out;
    keep.reserve(lines.size());
    // Order is preserved within each part; every line lands in exactly one of keep and out.
    for (size_t i = 0; i < lines.size(); ++i) (gone[i] ? out : keep).push_back(lines[i]);
    // Both streams are replaced, not appended to; r.Before must already be set by TakeLines for
    // the message.
    result.SetAllChipBin(keep, static_cast<int64_t>(keep.size()));
    removed.SetAllChipBin(out, static_cast<int64_t>(out.size()));
    r.After = static_cast<int64_t>(keep.size());
    r.Removed = static_cast<int64_t>(out.size());
    r.Done = true;
    r.Message = BatchRunMessage(r.Before, r.After);
}

// Expands the result set and takes its lines; false (message set) when cancelled or too large.
bool TakeLines(TChipStream& result, IProgress& progress, std::vector<TBinChipF>& lines, TBatchRunResult& r) {
    // An empty LastError after a failed expansion is read as a user cancel; any other text (such
    // as a set too large) is passed on as the message.
    if (!result.UnCombineResult(progress)) {
        r.Cancelled = result.LastError().empty();
        r.Message = r.Cancelled ? std::string(kMsgBatchCancelled) : result.LastError();
        return false;
    }
    // The expanded records are copied so the streams can be rewritten at the end; Before is the
    // count before filtering.
    lines.assign(result.Records(), result.Records() + result.RecordCount);
    r.Before = static_cast<int64_t>(lines.size());
    return true;
}

}  // namespace

std::string BatchPrepare(int64_t resultLines, const TBatchList& list) {
    // Checks in order: empty result, empty list, a reversed range only when the tolerance is on,
    // then each file's existence; the first failure's text is returned, "" means ready.
    if (resultLines <= 0) return kMsgResultEmpty;
    if (list.Entries.empty()) return kMsgBatchNoList;
    if (list.Tol.On && list.Tol.Min > list.Tol.Max) return kMsgBatchBadRange;
    for (const auto& e : list.Entries)
        if (!FileExists(e.Path)) return WithPath(kMsgBatchMissingFile, e.Path);
    return {};
}

// The settings file is set before loading so plug-in filters are found; only filters are loaded
// (no bet), and false covers both a load failure and a refused preparation.
bool LoadSchemeFilters(const std::string& path, TFilterFactoryBase& filters, const TBatchEnv& env) {
    filters.SetSettingsFile(env.Settings);
    if (!LoadSchemeFile(path, nullptr, &filters)) return false;
    return filters.Prepare(env.Ask);
}

std::string BatchRunMessage(int64_t before, int64_t after) {
    std::string msg = fmt::format("过滤前为：{} 注。\r\n过滤后为：{} 注。\r\n\r\n", before, after);
    // Zero lines left gets a reminder to check the conditions instead of the usual warning.
    if (after == 0)
        msg += "特别提醒：请检查您的过滤条件设置是否正确！\r\n原因分析：您可以使用过滤校验功能对过滤条件进行检验！";
    else
        msg += "特别提醒：\r\n使用过滤功能后将不能保证您中奖,\r\n投注结果是否中奖将取决于你的过滤条件！";
    return msg;
}

// ------------------------------------------------------------------------------------------------
// Second-level reader

std::string TBatchFltFactory::LoadFromFile(const std::string& path, const TBatchEnv& env) {
    // Earlier factories and list are dropped first; a failure returns with the factories loaded
    // before the failing entry still held.
    FreeAllFltFac();
    // A bad list reports the list's path; a bad scheme inside it reports that scheme's path.
    if (!LoadBatchList(path, list_)) return WithPath(kMsgBatBatBadScheme, path);
    for (const auto& e : list_.Entries) {
        auto fac = std::make_unique<TFilterFactory>();
        if (!LoadSchemeFilters(e.Path, *fac, env)) return WithPath(kMsgBatBatBadScheme, e.Path);
        // facs_[i] stays aligned with list_.Entries[i], which IsDelete relies on for the ticked
        // flag.
        facs_.push_back(std::move(fac));
    }
    return {};
}

bool TBatchFltFactory::IsDelete(std::string_view line) {
    TRejectCounter c;
    const int max = list_.Tol.EffMax();
    // Schemes after the one that removed the line are not asked.
    for (size_t i = 0; i < facs_.size() && !c.Removed; ++i)
        if (facs_[i]->IsDelete(line)) c.Reject(list_.Entries[i].Ticked, max);
    c.Finish(list_.Tol.EffMin());
    return c.Removed;
}

void TBatchFltFactory::FreeAllFltFac() {
    facs_.clear();
    list_ = {};
}

// ------------------------------------------------------------------------------------------------
// Runs

TBatchRunResult RunBatchFilter(const TBatchList& list, TChipStream& result, TChipStream& removed, IProgress& progress,
                               const TBatchEnv& env) {
    TBatchRunResult r;
    // The line total is checked before expansion, so an empty set fails without expanding.
    r.Message = BatchPrepare(result.LineTotal, list);
    if (!r.Message.empty()) return r;
    progress.SetLabel(kMsgBatchPreparing);
    std::vector<TBinChipF> lines;
    if (!TakeLines(result, progress, lines, r)) return r;

    const size_t n = lines.size();
    // Scheme-major: each scheme is loaded once and run over every line, so the counters carry each
    // line's count across schemes.
    std::vector<TRejectCounter> counters(n);
    const int max = list.Tol.EffMax();
    // The same filter object is loaded again for each scheme in turn.
    TFilterFactory filters;  // one set, reloaded for every scheme
    // The bar covers n lines per scheme, matching the base s*n passed to Checkpoint.
    progress.SetMax(static_cast<int64_t>(n * list.Entries.size()));
    for (size_t s = 0; s < list.Entries.size(); ++s) {
        const TBatchEntry& e = list.Entries[s];
        progress.SetLabel(std::string(kMsgBatchRunning) + "\r\n>> " + e.Path);
        if (!LoadSchemeFilters(e.Path, filters, env)) {
            r.Message = WithPath(kMsgBatchBadScheme, e.Path);
            return r;
        }
        for (size_t i = 0; i < n; ++i) {
            if (Checkpoint(progress, i, 500, static_cast<int64_t>(s * n))) {
                r.Cancelled = true;
                r.Message = kMsgBatchCancelled;
                return r;
            }
            // Lines already removed are skipped, so their count stops at the rejection that
            // removed them.
            if (!counters[i].Removed && JudgedBy(filters, lines[i])) counters[i].Reject(e.Ticked, max);
        }
    }
    std::vector<uint8_t> gone(n);
    for (size_t i = 0; i < n; ++i) {
        // The low bound can only be applied once every scheme has been run.
        counters[i].Finish(list.Tol.EffMin());
        gone[i] = counters[i].Removed;
    }
    ApplyVerdicts(lines, gone, result, removed, r);
    return r;
}

namespace {

// Loads every *.zcb of a second-level list; "" or the failure text of the run.
std::string LoadBatchLists(const TBatchList& list, const TBatchEnv& env,
                           std::vector<std::unique_ptr<TBatchFltFactory>>& out) {
    for (const auto& e : list.Entries) {
        auto b = std::make_unique<TBatchFltFactory>();
        // The run stops with the list that failed; the scheme inside it that did not load follows.
        if (const std::string inner = b->LoadFromFile(e.Path, env); !inner.empty())
            return WithPath(kMsgBatchBadScheme, e.Path) + "\r\n" + inner;
        out.push_back(std::move(b));
    }
    return {};
}

}  // namespace

TBatchRunResult RunBatBatFilter(const TBatchList& list, TChipStream& result, TChipStream& removed, IProgress& progress,
                                const TBatchEnv& env) {
    TBatchRunResult r;
    r.Message = BatchPrepare(result.LineTotal, list);
    if (!r.Message.empty()) return r;
    // Every list is loaded before any line is judged; each list keeps its own schemes' factories,
    // so the walk here goes line by line.
    std::vector<std::unique_ptr<TBatchFltFactory>> lists;
    r.Message = LoadBatchLists(list, env, lists);
    if (!r.Message.empty()) return r;
    progress.SetLabel(kMsgBatBatPreparing);
    std::vector<TBinChipF> lines;
    if (!TakeLines(result, progress, lines, r)) return r;

    const size_t n = lines.size();
    std::vector<uint8_t> gone(n);
    const int max = list.Tol.EffMax(), min = list.Tol.EffMin();
    progress.SetLabel(kMsgBatchRunning);
    progress.SetMax(static_cast<int64_t>(n));
    for (size_t i = 0; i < n; ++i) {
        if (Checkpoint(progress, i, 200, 0)) {
            r.Cancelled = true;
            r.Message = kMsgBatchCancelled;
            return r;
        }
        SetCurLineBin(lines[i]);
        const auto text = CurLine().TextView();
        TRejectCounter c;
        // Index b of the loaded lists matches list.Entries[b], whose ticked flag decides
        // strictness.
        for (size_t b = 0; b < lists.size() && !c.Removed; ++b)
            if (lists[b]->IsDelete(text)) c.Reject(list.Entries[b].Ticked, max);
        c.Finish(min);
        gone[i] = c.Removed;
    }
    ApplyVerdicts(lines, gone, result, removed, r);
    return r;
}

// ------------------------------------------------------------------------------------------------
// Validation

namespace {

// One row of zero marks per line with one column per entry; Counts and Removed start at zero.
TBatchCheck NewCheck(const TBatchList& list, const TBinChipF* recs, size_t count) {
    TBatchCheck c;
    c.Lines.assign(recs, recs + count);
    c.Entries = list.Entries.size();
    c.Rejects.assign(count, std::vector<uint8_t>(c.Entries, 0));
    c.Counts.assign(count, 0);
    c.Removed.assign(count, 0);
    return c;
}

// The verdict of a line from its filled columns: a strict entry that rejects it removes it, and so
// does a count outside the batch tolerance.
void Verdicts(TBatchCheck& c, const TBatchList& list) {
    // Unlike the runs, counts here hold every rejection, so with min 0 and max 1 a line rejected
    // by two entries is removed even if both are ticked.
    const int min = list.Tol.EffMin(), max = list.Tol.EffMax();
    for (size_t i = 0; i < c.Lines.size(); ++i) {
        bool strict = false;
        // Only the columns of entries walked to the end are read for strictness.
        for (size_t s = 0; s < c.EntriesDone; ++s)
            if (c.Rejects[i][s] && !list.Entries[s].Ticked) strict = true;
        c.Removed[i] = strict || c.Counts[i] < min || c.Counts[i] > max;
    }
}

}  // namespace

TBatchCheck CheckBatch(const TBatchList& list, const TBinChipF* recs, size_t count, IProgress& progress,
                       const TBatchEnv& env) {
    TBatchCheck c = NewCheck(list, recs, count);
    TFilterFactory filters;
    progress.SetMax(static_cast<int64_t>(count * c.Entries));
    for (size_t s = 0; s < c.Entries && !c.Cancelled; ++s) {
        const std::string& path = list.Entries[s].Path;
        progress.SetLabel(std::string(kMsgBatchRunning) + "\r\n>> " + path);
        if (!LoadSchemeFilters(path, filters, env)) {
            c.Message = WithPath(kMsgBatchBadScheme, path);
            return c;
        }
        for (size_t i = 0; i < count; ++i) {
            if (Checkpoint(progress, i, 500, static_cast<int64_t>(s * count))) {
                c.Cancelled = true;
                break;
            }
            // Every line is judged by every scheme, even one already removed, so the page can show
            // all marks.
            if (JudgedBy(filters, recs[i])) {
                c.Rejects[i][s] = 1;
                ++c.Counts[i];
            }
        }
        // EntriesDone counts only schemes walked to the end; a scheme cut short by a cancel is not
        // counted.
        if (!c.Cancelled) c.EntriesDone = s + 1;
    }
    Verdicts(c, list);
    return c;
}

TBatchCheck CheckBatBat(const TBatchList& list, const TBinChipF* recs, size_t count, IProgress& progress,
                        const TBatchEnv& env) {
    TBatchCheck c = NewCheck(list, recs, count);
    std::vector<std::unique_ptr<TBatchFltFactory>> lists;
    c.Message = LoadBatchLists(list, env, lists);
    if (!c.Message.empty()) return c;
    progress.SetLabel(kMsgBatchRunning);
    progress.SetMax(static_cast<int64_t>(count));
    size_t done = 0;
    // Line-major: a cancel stops at line done, and the vectors are cut to the lines walked.
    for (; done < count; ++done) {
        if (Checkpoint(progress, done, 200, 0)) {
            c.Cancelled = true;
            break;
        }
        SetCurLineBin(recs[done]);
        const auto text = CurLine().TextView();
        for (size_t b = 0; b < lists.size(); ++b)
            if (lists[b]->IsDelete(text)) {
                c.Rejects[done][b] = 1;
                ++c.Counts[done];
            }
    }
    // A cancel leaves the lines walked so far.
    c.Lines.resize(done);
    c.Rejects.resize(done);
    c.Counts.resize(done);
    c.Removed.resize(done);
    // Each walked line was judged by every list, so all columns count.
    c.EntriesDone = c.Entries;
    Verdicts(c, list);
    return c;
}

TBatchCheck CheckMediaBatch(TFilterFactoryBase& filters, const TBinChipF* recs, size_t count, IProgress& progress) {
    TBatchCheck c;
    // The entries are the filters of one set, one per media file.
    c.Entries = c.EntriesDone = static_cast<size_t>(filters.GetCount());
    progress.SetLabel(kMsgMediaBatchChecking);
    progress.SetMax(static_cast<int64_t>(count));
    // Without the total tolerance both bounds are 0, so any rejection removes a line; with bounds
    // 1..2, counts 0 and 3 are removed.
    const int low = filters.TotalCanErr() ? filters.TotalCanErrMin() : 0;
    const int high = filters.TotalCanErr() ? filters.TotalCanErrMax() : 0;
    for (size_t i = 0; i < count; ++i) {
        if (Checkpoint(progress, i, 500, 0)) {
            c.Cancelled = true;
            break;
        }
        SetCurLineBin(recs[i]);
        std::vector<uint8_t> rejects(c.Entries, 0);
        int n = 0;
        for (size_t e = 0; e < c.Entries; ++e) {
            TFilter* f = filters.Get(static_cast<int>(e));
            // A file whose conditions were ignored at the preparation takes no part.
            rejects[e] = f->Prepared && f->Execute(CurLine().TextView()) > 0;
            n += rejects[e];
        }
        // Rows are appended as lines are walked, so a cancel leaves only those lines.
        c.Lines.push_back(recs[i]);
        c.Rejects.push_back(std::move(rejects));
        c.Counts.push_back(n);
        c.Removed.push_back(n < low || n > high);
    }
    return c;
}

// ------------------------------------------------------------------------------------------------
// Report pages

namespace {

constexpr const char* kReject = "<font color=red>×</font>";
constexpr const char* kPass = "<font color=blue>√</font>";

std::string VerdictText(bool removed) {
    return removed ? "<font color=red>滤除</font>" : "<font color=blue>保留</font>";
}

// The numbered entries under the page, so that "方案N" or "媒体N" can be read back to its file
// (a strict scheme is marked).
std::string EntryLegend(const char* word, const std::vector<std::string>& paths, const std::vector<bool>& strict) {
    std::string s = "<p align=\"center\">";
    for (size_t i = 0; i < paths.size(); ++i)
        s += fmt::format("{}{}：{}{}<br>", word, i + 1, CellText(paths[i]), i < strict.size() && strict[i] ? "（严格）" : "");
    return s + "</p>\n";
}

// One table per line: the line, a mark per entry, the verdict and the count; only removed lines
// unless showAll.
std::string LineTablesHtml(const TBatchCheck& c, const char* title, const char* word, bool showAll) {
    // Pixel width: 64 for the line, 50 per entry, 100 for the verdict and count columns; 3 entries
    // give 314.
    const size_t width = 64 + 50 * c.Entries + 100;
    const std::string table = fmt::format(
        "<table width=\"{}\" align=\"center\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" bordercolor=\"#669999\" "
        "style=\"border-collapse:collapse\">",
        width);
    std::string s = ReportHead(title);
    s += table + "<tr bgcolor=\"#C0C0C0\"><td width=\"64\"" + std::string(kNoWrapCell) + ">被校验投注</td>";
    // The header names every entry, while the rows carry marks only for the entries done.
    for (size_t i = 0; i < c.Entries; ++i) s += fmt::format("<td width=\"50\">{}{}</td>", word, i + 1);
    s += "<td width=\"50\">判定</td><td width=\"50\">容错</td></tr></table>\n";
    for (size_t i = 0; i < c.Lines.size(); ++i) {
        if (!showAll && !c.Removed[i]) continue;
        s += table + "<tr><td width=\"64\"" + std::string(kNoWrapCell) + ">" + CellText(TAChipFunc::ChipBin2Str(c.Lines[i])) + "</td>";
        for (size_t e = 0; e < c.EntriesDone; ++e)
            s += std::string("<td width=\"50\">") + (c.Rejects[i][e] ? kReject : kPass) + "</td>";
        s += "<td width=\"50\">" + VerdictText(c.Removed[i]) + fmt::format("</td><td width=\"50\">{}</td></tr></table>\n", c.Counts[i]);
    }
    return s;
}

std::string ListLegend(const TBatchList& list) {
    std::vector<std::string> paths;
    std::vector<bool> strict;
    for (const auto& e : list.Entries) {
        paths.push_back(e.Path);
        strict.push_back(!e.Ticked);
    }
    return EntryLegend("方案", paths, strict);
}

}  // namespace

std::string BatchCheckHtml(const TBatchCheck& c, const TBatchList& list, bool showAll) {
    return LineTablesHtml(c, "VantorKetrova批量方案过滤校验结果", "方案", showAll) + ListLegend(list) + "</body></html>";
}

std::string MediaBatchCheckHtml(const TBatchCheck& c, const std::vector<std::string>& files, bool showAll) {
    return LineTablesHtml(c, "VantorKetrova批量媒体过滤校验结果", "媒体", showAll) + EntryLegend("媒体", files, {}) +
           "</body></html>";
}

std::string BatBatCheckHtml(const TBatchCheck& c, const TBatchList& list) {
    std::string head = "<tr bgcolor=\"#C0C0C0\"><td>被校验投注</td>";
    for (size_t i = 0; i < c.Entries; ++i) head += fmt::format("<td width=\"40\">方案{}</td>", i + 1);
    head += "<td>容错</td><td>判定</td></tr>\n";
    std::string s = ReportHead("VantorKetrova批量批量方案过滤校验结果");
    s += "<table align=\"center\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\" bordercolor=\"#669999\" "
         "style=\"border-collapse:collapse\">\n" + head;
    // Per-entry totals of rejected lines for the footer; the kept row is the line count minus each
    // total.
    std::vector<int> rejected(c.Entries, 0);
    for (size_t i = 0; i < c.Lines.size(); ++i) {
        s += std::string("<tr><td") + kNoWrapCell + ">" + CellText(TAChipFunc::ChipBin2Str(c.Lines[i])) + "</td>";
        for (size_t e = 0; e < c.Entries; ++e) {
            rejected[e] += c.Rejects[i][e];
            s += std::string("<td>") + (c.Rejects[i][e] ? kReject : kPass) + "</td>";
        }
        s += fmt::format("<td>{}</td><td>", c.Counts[i]) + VerdictText(c.Removed[i]) + "</td></tr>\n";
    }
    s += head + "<tr><td>过滤注数</td>";
    for (int n : rejected) s += fmt::format("<td>{}</td>", n);
    s += "<td colspan=\"2\">过滤注数</td></tr>\n<tr><td>保留注数</td>";
    for (int n : rejected) s += fmt::format("<td>{}</td>", static_cast<int>(c.Lines.size()) - n);
    s += "<td colspan=\"2\">保留注数</td></tr>\n</table>\n";
    return s + ListLegend(list) + "</body></html>";
}

}  // namespace qzd
