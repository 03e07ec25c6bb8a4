#include "data/SampleData.h"

#include <filesystem>
#include <functional>
#include <set>

#include "data/DataImport.h"
#include "data/Database.h"
#include "data/LotIssue.h"
#include "shell/AppPaths.h"
#include "shell/Encoding.h"
#include "shell/ShareFunc.h"
#include "shell/TextFile.h"

namespace qzd {

namespace fs = std::filesystem;

namespace {

// The files of the sample, relative to its folder.
constexpr const char* kLeagueSql = "league/league.sql";
constexpr const char* kIssuesSql = "history/issues.sql";
constexpr const char* kFixturesSql = "history/fixtures.sql";
constexpr const char* kDrawsFile = "history/draws.txt";
constexpr const char* kOddsFolder = "history/odds";
constexpr const char* kMediaFolder = "history/media";

std::vector<fs::path> OddsFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && AsciiLower(e.path().extension().string()) == ".pl") files.push_back(e.path());
    return files;
}

// Imports the odds of the issues that have none: an issue's stored odds are kept, since the user
// may have typed or downloaded them. The folder import reads the whole folder when every file is
// new, else a scratch folder holding just the new files.
TImportResult ImportMissingOdds(const fs::path& folder, IProgress* progress) {
    std::set<std::string> stored;
    dmLottery.ForEach("SELECT LotIssue FROM FL_Bet310", {}, [&](const DbRow& r) {
        stored.insert(Trim(r.Str(0)));
        return true;
    });
    const std::vector<fs::path> all = OddsFiles(folder);
    std::vector<fs::path> missing;
    for (const auto& f : all)
        if (!stored.count(f.stem().string())) missing.push_back(f);
    if (missing.empty()) return {};
    if (missing.size() == all.size()) return ImportOddsFolder(folder.string(), 18, progress);
    std::error_code ec;
    // A folder of our own beside the unique file name reserved for it (removed with it below).
    const fs::path reserved = GetTempFile("odds");
    const fs::path scratch = reserved.string() + ".d";
    if (reserved.empty() || !fs::create_directory(scratch, ec)) {
        TImportResult failed;
        failed.Failed = true;
        failed.Message = "对不起，无法创建临时文件夹！";
        return failed;
    }
    for (const auto& f : missing) fs::copy_file(f, scratch / f.filename(), fs::copy_options::overwrite_existing, ec);
    TImportResult r = ImportOddsFolder(scratch.string(), 18, progress);
    fs::remove_all(scratch, ec);
    fs::remove(reserved, ec);
    return r;
}

// The first file of the sample that is missing (empty when all are there).
std::string MissingSampleFile(const std::string& sampleDir) {
    for (const char* f : {kLeagueSql, kIssuesSql, kFixturesSql, kDrawsFile, kOddsFolder, kMediaFolder}) {
        std::error_code ec;
        const fs::path p = fs::path(sampleDir) / f;
        if (sampleDir.empty() || !fs::exists(p, ec)) return p.string();
    }
    return {};
}

// Opens the database of the application folder unless dmLottery is open on it already.
bool OpenDatabaseOf(const std::string& appDir) {
    std::error_code ec;
    const std::string open = dmLottery.Connected() ? dmLottery.FileName() : std::string();
    if (!open.empty() && fs::equivalent(open, fs::path(appDir) / "Data" / "qzd.db", ec)) return true;
    return OpenLotteryDatabase(appDir);
}

std::string ReadSql(const fs::path& file, TSampleLoad& load) {
    std::string text;
    if (!ReadTextFile(file.string(), text)) {
        load.Failed = true;
        load.Message = "对不起，无法读取示例数据文件：" + file.string();
    }
    return text;
}

// One kind of the sample: its names and the import that loads it.
struct TKindStep {
    const char* Key;
    const char* Name;
    const char* Unit;
    std::function<TImportResult(TSampleLoad&)> Run;
};

std::string Summary(const TSampleLoad& load) {
    std::string parts;
    for (const auto& k : load.Kinds) {
        if (k.Count == 0) continue;
        if (!parts.empty()) parts += "，";
        parts += k.Name + " " + std::to_string(k.Count) + " " + k.Unit;
    }
    return parts;
}

std::string Added(const TSampleLoad& load) { return "本次添加 " + std::to_string(load.Count) + " 条记录"; }

}  // namespace

std::string SampleDataDir() {
    const std::string shipped = ShippedDataDir();
    return shipped.empty() ? std::string() : shipped + kSampleDataFolder + "/";
}

bool LotteryDatabaseEmpty() {
    return dmLottery.Connected() && dmLottery.GetFirstValInt("SELECT COUNT(*) FROM FL_Issue", -1) == 0;
}

TSampleLoad LoadSampleData(const std::string& appDir, IProgress* progress, const std::string& sampleDir) {
    TSampleLoad load;
    const fs::path dir(sampleDir);
    if (const std::string missing = MissingSampleFile(sampleDir); !missing.empty()) {
        load.Failed = true;
        load.Message = "对不起，找不到程序自带的示例数据：" + missing;
        return load;
    }
    if (!OpenDatabaseOf(appDir)) {
        load.Failed = true;
        load.Message = dmLottery.LastError().empty() ? "对不起，数据库没有打开！" : dmLottery.LastError();
        return load;
    }
    IProgress& pr = progress ? *progress : NullProgress();

    auto sql = [&dir, &pr](const char* file) {
        return [&dir, &pr, file](TSampleLoad& l) {
            const std::string text = ReadSql(dir / file, l);
            // The sample's statements are written in the stored form already: run as written, so
            // the names keep their case (a delivery's upper-casing is for the maker's data).
            return l.Failed ? TImportResult{} : ImportRawSqlLines(text, &pr);
        };
    };
    const TKindStep steps[] = {
        {"league", "联赛、球队和比赛", "条", sql(kLeagueSql)},
        {"issues", "期号", "期", sql(kIssuesSql)},
        {"fixtures", "对阵", "场", sql(kFixturesSql)},
        {"draws", "开奖记录", "期", [&](TSampleLoad&) { return ImportDrawRecords((dir / kDrawsFile).string()); }},
        {"odds", "赔率", "期", [&](TSampleLoad&) { return ImportMissingOdds(dir / kOddsFolder, &pr); }},
        {"media", "媒体推荐", "条", [&](TSampleLoad&) { return ImportMediaFolder((dir / kMediaFolder).string(), &pr); }},
    };
    for (const auto& step : steps) {
        pr.SetLabel(std::string("正在导入示例数据：") + step.Name + "，请稍等 ...");
        pr.SetPos(0);
        TImportResult r;
        try {
            r = step.Run(load);
        } catch (const DbFault& e) {  // a damaged page met while reading what is stored
            r.Failed = true;
            r.Message = e.what();
        }
        if (load.Failed) return load;
        load.Kinds.push_back({step.Key, step.Name, step.Unit, r.Count});
        load.Count += r.Count;
        for (const auto& s : r.Skipped) load.Skipped.push_back(std::string(step.Name) + "：" + s);
        if (pr.IsCancelled() || r.Failed) {
            load.Failed = true;
            load.Cancelled = pr.IsCancelled();
            if (load.Cancelled)
                load.Message = "用户取消了操作，" +
                               std::string(load.Count == 0 ? "没有导入任何示例数据"
                                                           : "示例数据只导入了一部分（" + Added(load) + "）") +
                               "，再次导入示例数据即可补全。";
            else
                load.Message = r.Message + "\r\n示例数据的" + step.Name + "没有导入" +
                               (load.Count == 0 ? std::string() : "，此前的部分已经导入（" + Added(load) + "）") +
                               "；排除上述问题后再次导入示例数据即可补全。";
            return load;
        }
    }
    // Match outcomes, odds statistics and tip hit counts of what is new.
    if (const int n = TLotIssue::ReStatNull(&pr); n < 0) {
        load.Failed = true;
        load.Cancelled = n == -1;
        const std::string stored = "示例数据已导入（" + Added(load) + "），但历史统计没有完成";
        if (load.Cancelled)
            load.Message = "用户取消了操作，" + stored + "，再次导入示例数据即可补全。";
        else
            load.Message = dmLottery.LastSqlError() + "\r\n" + stored + "；排除上述问题后再次导入示例数据即可补全。";
        return load;
    }
    load.Message = load.Count == 0 ? "示例数据已经导入，未添加任何记录。"
                                   : "恭喜，示例数据导入完毕，本次共添加 " + std::to_string(load.Count) +
                                         " 条记录：" + Summary(load) + "。";
    return load;
}

}  // namespace qzd
