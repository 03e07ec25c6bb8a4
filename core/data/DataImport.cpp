#include "data/DataImport.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "chip/AChipFunc.h"
#include "data/Database.h"
#include "data/DbIni.h"
#include "data/EuroBet.h"
#include "shell/AtomicFile.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"
#include "shell/Money.h"
#include "shell/TextFile.h"

namespace qzd {

namespace fs = std::filesystem;

namespace {

bool IsDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A number field of a draw record: the rule the draw editor reads by too (ParseMoney), with no
// blanks around it, since the fields are split exactly.
bool IsInteger(const std::string& s) {
    TMoney v = 0;
    return TrimView(s).size() == s.size() && ParseMoney(s, v);
}

// Splits at every occurrence of the exact separator (so "a  b    c" gives "a", "b", "", "c").
std::vector<std::string> SplitExact(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        if (p == std::string::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, p - start));
        start = p + sep.size();
    }
}

std::vector<std::string> SplitChar(const std::string& s, char sep) { return SplitExact(s, std::string(1, sep)); }

std::string LocalStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

bool IsResultText(const std::string& s) {
    if (s.size() != static_cast<size_t>(kPosCount)) return false;
    for (char c : s)
        if (CharToValue(c) < 0) return false;
    return true;
}

// The delivered copies only mirror what the server holds (the next update writes them again), so
// they are replaced by a rename without waiting for the disk: a flush per file kept a whole update
// of the history waiting for seconds.
bool SaveDelivery(const std::string& appDir, const char* folder, const std::string& fileName,
                  const std::string& content) {
    fs::path dir = fs::path(appDir) / "Data" / folder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string temp = CreateUniqueFile(dir.string(), "." + fileName + ".qzd-", "");
    if (temp.empty()) return false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << Utf8ToGbk(content);
        if (!out.flush()) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, dir / fileName, ec);
    if (!ec) return true;
    fs::remove(temp, ec);
    return false;
}

TImportResult NotOpen() {
    TImportResult r;
    r.Failed = true;
    r.Message = "对不起，数据库没有打开！";
    return r;
}

// Words a cancel (the caller has rolled back what it began).
TImportResult Cancelled(TImportResult r) {
    r.Failed = true;
    r.Cancelled = true;
    r.Count = 0;
    r.Message = kMsgImportCancelled;
    return r;
}

// Words an import whose transaction could not be begun or kept: the database's reason (a full
// disk, a damaged file, another program's lock), and that nothing was imported.
TImportResult NotSaved(TImportResult r) {
    r.Failed = true;
    r.Count = 0;
    r.Message = dmLottery.LastSqlError() + "\r\n" + kMsgNothingImported;
    return r;
}

TImportResult RunLines(const std::vector<std::string>& lines, IProgress* progress) {
    if (!dmLottery.Connected()) return NotOpen();
    TImportResult r;
    const TStatementRun run = dmLottery.RunStatementLines(lines, progress);
    r.Skipped = run.Refused;
    if (run.Cancelled) {
        r.Failed = r.Cancelled = true;
        r.Message = kMsgImportCancelled;
    } else if (!run.NotSaved.empty()) {
        r.Failed = true;
        r.Message = run.NotSaved + "\r\n" + kMsgNothingImported;
    } else if (run.Undone) {
        r.Failed = true;
        r.Message = "对不起，导入的语句撤销了整个导入，没有导入任何数据！\r\n" + run.Refused.back();
    } else {
        r.Count = run.Ran;
        r.Message = "本次共成功执行 " + std::to_string(r.Count) + " 条语句！";
        if (run.AlreadyStored > 0)
            r.Message += "另有 " + std::to_string(run.AlreadyStored) + " 条语句的记录已经存在，没有执行。";
    }
    return r;
}

}  // namespace

bool IsIssueText(const std::string& issue) { return issue.size() == 7 && IsDigits(issue); }

std::string ReplaceSQL(const std::string& statement) {
    std::string s = AsciiLower(Trim(statement));
    std::string out;
    out.reserve(s.size() + 16);
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, 4, "flid") == 0) {
            out += "LotIssue";
            i += 4;
        } else {
            out += s[i++];
        }
    }
    return AsciiUpper(out);
}

void SetDataLastUpdate(TDBIniFile* store, const std::string& value, const std::string& kind) {
    if (!store) return;
    store->WriteString("sys", "LastUpdate" + kind, value.empty() ? LocalStamp() : value);
}

TImportResult ImportSqlLines(const std::string& content, IProgress* progress) {
    std::vector<std::string> lines = SplitLines(content);
    for (auto& l : lines) l = ReplaceSQL(l);
    return RunLines(lines, progress);
}

TImportResult ImportRawSqlLines(const std::string& content, IProgress* progress) {
    return RunLines(SplitLines(content), progress);
}

TImportResult ImportMediaTips(const std::string& issue, const std::string& content, IProgress* progress) {
    if (!dmLottery.Connected()) return NotOpen();
    TImportResult r;
    IProgress& pr = progress ? *progress : NullProgress();
    TCancelScope scope(dmLottery, pr);
    const std::string iss = ReplaceSQL(issue);
    TTransaction trans(dmLottery);
    if (!trans.Began()) return NotSaved(r);
    for (const std::string& raw : SplitLines(content)) {
        if (pr.IsCancelled()) return Cancelled(r);
        const std::string line = Trim(raw);
        if (line.empty()) continue;
        const std::vector<std::string> f = SplitChar(line, '|');
        if (f.size() < 3 || Trim(f[1]).empty()) {
            r.Skipped.push_back(line + " : 格式错误");
            continue;
        }
        // Delivered values are stored as delivered statements would store them: upper-cased.
        const std::string name = AsciiUpper(Trim(f[1]));
        const std::string tip = AsciiUpper(Trim(f[2]));
        const std::string err = TAChipFunc::ValidateChip(tip);
        if (!err.empty()) {
            r.Skipped.push_back(line + " : " + err);
            continue;
        }
        if (dmLottery.ExecuteUpdate(
                "INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend, FsCount) VALUES (?, ?, ?, ?)",
                {iss, name, tip, static_cast<int64_t>(TAChipFunc::GetChipCount(tip))}))
            ++r.Count;
    }
    if (pr.IsCancelled()) return Cancelled(r);
    if (!trans.Commit()) return NotSaved(r);
    r.Message = "本次共成功导入 " + std::to_string(r.Count) + " 条媒体推荐！";
    return r;
}

namespace {
// Why an odds delivery of one issue cannot replace the stored odds ("" when it can): a value that
// is not an odds value, or no odds of the pool's kinds at all (an empty or garbage file must
// never wipe what is stored).
std::string CheckOddsDelivery(const std::string& issue, const std::vector<std::pair<TOddsKind, std::string>>& texts,
                              bool europeanOnly) {
    const std::string where = "第 " + issue + " 期 ";
    bool any = false;
    for (const auto& [kind, text] : texts) {
        const std::string why = TEuroBet::CheckOddsText(kind, text, where);
        if (!why.empty()) return why;
        if (!europeanOnly || kind == TOddsKind::Euro) any = any || TEuroBet::HoldsOdds(kind, text);
    }
    return any ? std::string() : "对不起，第 " + issue + " 期的赔率数据中没有任何赔率，原有的赔率数据保持不变！";
}
}  // namespace

TImportResult ImportOdds(const std::string& issue, const std::string& content, int lotteryId, IProgress* progress) {
    if (!dmLottery.Connected()) return NotOpen();
    TImportResult r;
    IProgress& pr = progress ? *progress : NullProgress();
    TExtIniFile ini("", false);
    ini.SetText(content);
    auto value = [&](const char* section, const char* key) {
        return AsciiUpper(Trim(ini.ReadString(section, key, "")));
    };
    const std::string iss = ReplaceSQL(issue);
    const std::string euro = value(kEuroSection, kEuroKey);
    const bool otherPool = lotteryId == 11 || lotteryId == 16 || lotteryId == 19;
    const std::string why = CheckOddsDelivery(iss,
                                              {{TOddsKind::Euro, euro},
                                               {TOddsKind::Score, value(kScoreSection, kStdKey)},
                                               {TOddsKind::Jqs, value(kJqsSection, kStdKey)}},
                                              otherPool);
    if (!why.empty()) {
        r.Failed = true;
        r.Message = why;
        return r;
    }
    if (pr.IsCancelled()) return Cancelled(r);
    TTransaction trans(dmLottery);
    if (!trans.Began()) return NotSaved(r);
    bool ok = true;
    if (otherPool) {
        const std::string today = DbDate::FormatDate(DbDate::Today());
        ok = dmLottery.ExecuteUpdate("DELETE FROM FL_LossRatio WHERE PubCompany=1 AND LotIssue=?", {iss}) &&
             dmLottery.ExecuteUpdate(
                 "INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio, PubDate) VALUES (?, 1, ?, ?)",
                 {iss, euro, today});
        if (ok && lotteryId == 16)
            ok = dmLottery.ExecuteUpdate("UPDATE FL_LossRatio SET BetBqc=? WHERE PubCompany=1 AND LotIssue=?",
                                         {value("半全赔率", kStdKey), iss});
    } else {
        ok = dmLottery.ExecuteUpdate("DELETE FROM FL_Bet310 WHERE LotIssue=?", {iss}) &&
             dmLottery.ExecuteUpdate("INSERT INTO FL_Bet310 (LotIssue, Bet310) VALUES (?, ?)", {iss, euro}) &&
             dmLottery.ExecuteUpdate("UPDATE FL_Bet310 SET BetScore=? WHERE LotIssue=?",
                                     {value(kScoreSection, kStdKey), iss}) &&
             dmLottery.ExecuteUpdate("UPDATE FL_Bet310 SET BetJqs=? WHERE LotIssue=?", {value(kJqsSection, kStdKey), iss});
    }
    if (!ok && !dmLottery.TransFailure().empty()) return NotSaved(r);  // the file failed, not the odds
    if (!ok || pr.IsCancelled()) {
        if (ok) return Cancelled(r);
        r.Failed = true;
        r.Message = "对不起，保存赔率数据失败！";
        return r;
    }
    if (!trans.Commit()) return NotSaved(r);
    r.Count = 1;
    r.Message = "恭喜，本期赔率数据保存成功！";
    return r;
}

TImportResult DataUpdate(int kind, const std::string& name, const std::string& content, const std::string& appDir,
                         TDBIniFile* store, int lotteryId, IProgress* progress) {
    TImportResult r;
    if (kind == kDataMedia || kind == kDataOdds) {
        const bool hasLines = !SplitLines(content).empty();
        if (hasLines) {
            if (!IsIssueText(Trim(name))) {
                r.Failed = true;
                r.Message = "对不起，数据的期号错误：" + name;
            } else {
                const std::string issue = Trim(name);
                if (kind == kDataMedia) {
                    SaveDelivery(appDir, "MT", issue + ".jsm", content);
                    r = ImportMediaTips(issue, content, progress);
                } else {
                    SaveDelivery(appDir, "PL", issue + ".pl", content);
                    r = ImportOdds(issue, content, lotteryId, progress);
                }
            }
        }
    } else {
        r = ImportSqlLines(content, progress);
    }
    // A cancelled delivery changed nothing, so it is not recorded as an update either.
    if (!r.Cancelled) SetDataLastUpdate(store, "", std::to_string(kind));
    return r;
}

// ---- files and folders --------------------------------------------------------------------

namespace {
bool ReadForImport(const std::string& file, std::string& text, TImportResult& r) {
    if (FileExists(file) && ReadTextFile(file, text)) return true;
    r.Failed = true;
    r.Message = "对不起，无法读取文件：" + file;
    return false;
}

TImportResult ImportFolder(const std::string& folder, const char* ext, IProgress* progress,
                           const std::function<TImportResult(const std::string&, const std::string&, IProgress*)>& one) {
    TImportResult r;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && AsciiLower(e.path().extension().string()) == ext) files.push_back(e.path());
    if (ec) {
        r.Failed = true;
        r.Message = "对不起，无法读取文件夹：" + folder;
        return r;
    }
    std::sort(files.begin(), files.end());
    IProgress& pr = progress ? *progress : NullProgress();
    pr.SetMax(static_cast<int64_t>(files.size()));
    TTransaction trans(dmLottery);
    if (!trans.Began()) return NotSaved(r);
    int64_t pos = 0;
    for (const auto& f : files) {
        const std::string issue = f.stem().string();
        if (!IsIssueText(issue)) {
            r.Skipped.push_back(f.filename().string() + " : 期号错误");
        } else {
            TImportResult one1 = one(issue, f.string(), &pr);
            if (one1.Cancelled) return Cancelled(r);
            // A fault of the file ends the folder: no later file could be kept either.
            if (!dmLottery.TransFailure().empty()) return NotSaved(r);
            r.Count += one1.Count;
            for (auto& s : one1.Skipped) r.Skipped.push_back(issue + " " + s);
            if (one1.Failed) r.Skipped.push_back(f.filename().string() + " : " + one1.Message);
        }
        pr.SetPos(++pos);
        if (pr.IsCancelled()) return Cancelled(r);
    }
    if (!trans.Commit()) return NotSaved(r);
    return r;
}
}  // namespace

TImportResult ImportOddsFile(const std::string& issue, const std::string& file, int lotteryId, IProgress* progress) {
    TImportResult r;
    std::string text;
    if (!ReadForImport(file, text, r)) return r;
    return ImportOdds(issue, text, lotteryId, progress);
}

TImportResult ImportMediaFile(const std::string& issue, const std::string& file, IProgress* progress) {
    TImportResult r;
    std::string text;
    if (!ReadForImport(file, text, r)) return r;
    return ImportMediaTips(issue, text, progress);
}

TImportResult ImportOddsFolder(const std::string& folder, int lotteryId, IProgress* progress) {
    TImportResult r = ImportFolder(folder, ".pl", progress,
                                   [&](const std::string& issue, const std::string& file, IProgress* p) {
                                       return ImportOddsFile(issue, file, lotteryId, p);
                                   });
    if (!r.Failed) r.Message = "本次共成功导入 " + std::to_string(r.Count) + " 期赔率数据！";
    return r;
}

TImportResult ImportMediaFolder(const std::string& folder, IProgress* progress) {
    TImportResult r = ImportFolder(folder, ".jsm", progress,
                                   [](const std::string& issue, const std::string& file, IProgress* p) {
                                       return ImportMediaFile(issue, file, p);
                                   });
    if (!r.Failed) r.Message = "本次共成功导入 " + std::to_string(r.Count) + " 条媒体推荐！";
    return r;
}

// ---- draw records -------------------------------------------------------------------------

TImportResult ImportDrawRecords(const std::string& file, IProgress* progress) {
    TImportResult r;
    std::string text;
    if (!FileExists(file) || !ReadTextFile(file, text)) {
        r.Failed = true;
        r.Message = "对不起，无法读取文件：" + file;
        return r;
    }
    if (!dmLottery.Connected()) {
        r.Failed = true;
        r.Message = "对不起，数据库没有打开！";
        return r;
    }
    const std::vector<std::string> lines = SplitLines(text);
    IProgress& pr = progress ? *progress : NullProgress();
    TCancelScope scope(dmLottery, pr);
    pr.SetMax(static_cast<int64_t>(lines.size()));
    size_t i = 0;
    while (i < lines.size() && !(Trim(lines[i]).rfind('[', 0) == 0)) ++i;
    TTransaction trans(dmLottery);
    if (!trans.Began()) return NotSaved(r);
    for (++i; i < lines.size(); ++i) {
        if ((i & 255) == 0) {
            pr.SetPos(static_cast<int64_t>(i));
            pr.ProcessMessages();
        }
        if (pr.IsCancelled()) return Cancelled(r);
        if (!dmLottery.TransFailure().empty()) return NotSaved(r);  // nothing more can be kept
        const std::string line = Trim(lines[i]);
        if (line.empty()) continue;
        std::vector<std::string> f = SplitExact(line, "  ");
        if (f.size() > 12) f.resize(12);
        while (f.size() < 12) f.push_back("0");
        for (auto& x : f) {
            x = Trim(x);
            if (x.empty()) x = "0";
        }
        const std::string& issue = f[0];
        const double day = DbDate::ParseDate(f[1]);
        // An issue without a draw keeps an empty result rather than the placeholder "0".
        const std::string result = f[2] == "0" ? std::string() : f[2];
        std::string why;
        if (!IsIssueText(issue))
            why = "期号错误";
        else if (day == 0 && f[1] != "0")
            why = "日期错误";
        else if (!result.empty() && !IsResultText(result))
            why = "开奖号码错误";
        else
            for (int k = 3; k <= 7 && why.empty(); ++k)
                if (!IsInteger(f[k])) why = "数值错误";
        if (!why.empty()) {
            r.Skipped.push_back(line + " : " + why);
            continue;
        }
        if (!dmLottery.ExecuteUpdate("INSERT INTO FL_Issue (LotIssue) VALUES (?)", {issue})) continue;  // exists
        DbParams p{day == 0 ? DbValue{} : DbValue{DbDate::FormatDate(day)}, result};
        for (int k = 3; k <= 7; ++k) p.push_back(static_cast<int64_t>(std::stoll(f[k])));
        p.push_back(issue);
        if (dmLottery.ExecuteUpdate("UPDATE FL_Issue SET EndTime=?, Result=?, Sale=?, Count1=?, Bonus1=?, Count2=?, "
                                    "Bonus2=? WHERE LotIssue=?",
                                    p))
            ++r.Count;
    }
    if (pr.IsCancelled()) return Cancelled(r);
    if (!trans.Commit()) return NotSaved(r);
    r.Message = "开奖记录导入完毕，本次共成功导入 " + std::to_string(r.Count) + " 条记录！";
    return r;
}

namespace {
// Writes an export's text and words its outcome; `what` names the exported items
// ("开奖记录", "开奖号码"). Nothing is written when nothing was exported.
TImportResult FinishExport(TImportResult r, const std::string& file, const std::string& text, const std::string& what) {
    if (r.Count == 0) {
        r.Message = "对不起，本次没有导出任何" + what + "！";
        return r;
    }
    if (!WriteTextFile(file, text, true)) {
        r.Failed = true;
        r.Count = 0;
        r.Message = WriteFailureText(file);
        return r;
    }
    r.Message = what + "导出完毕，本次共成功保存 " + std::to_string(r.Count) + " 条记录！";
    return r;
}

}  // namespace

TImportResult ExportDrawRecords(const std::string& file, const std::string& lotteryName) {
    TImportResult r;
    std::string text = "[" + lotteryName + "]\r\n";
    dmLottery.ForEach(
        "SELECT LotIssue, EndTime, Result, Sale, Count1, Bonus1, Count2, Bonus2 FROM FL_Issue ORDER BY LotIssue", {},
        [&](const DbRow& row) {
            std::vector<std::string> f{Trim(row.Str(0)), DbDate::FormatDate(DbDate::ParseDate(row.Str(1))),
                                       Trim(row.Str(2))};
            for (int k = 3; k <= 7; ++k) f.push_back(std::to_string(row.Int(k)));
            std::string line;
            for (size_t k = 0; k < f.size(); ++k) {
                if (k) line += "  ";
                line += f[k];
            }
            text += line + "\r\n";
            ++r.Count;
            return true;
        });
    return FinishExport(r, file, text, "开奖记录");
}

TImportResult ExportDrawCodes(const std::string& file) {
    TImportResult r;
    std::string text;
    dmLottery.ForEach("SELECT Result FROM FL_Issue WHERE length(trim(Result))>0 ORDER BY LotIssue", {},
                      [&](const DbRow& row) {
                          text += Trim(row.Str(0)) + "\r\n";
                          ++r.Count;
                          return true;
                      });
    return FinishExport(r, file, text, "开奖号码");
}

}  // namespace qzd
