/*
 * Carries out the saves that a crash writer repeats and the database batches it imports, so the
 * writer and the checking test produce the same files from the same calls. A table maps each
 * TSaveKind to its command-line name and to its file under the application folder, and the name
 * lookups and TargetFile read that table. SaveVersion builds version 0 or 1 of a kind's content
 * and hands it to the program's own saver for scheme, result or settings files. The import side
 * builds kRowsPerBatch INSERT lines tagged with the batch number, and NextBatch reads the highest
 * stored tag so a restarted writer continues after the last stored batch.
 */
#include "crash/SaveLoop.h"

#include <string_view>

#include "chip/Chip.h"
#include "data/DataImport.h"
#include "data/Database.h"
#include "filter/FilterFactory.h"
#include "main/SchemeFile.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "shell/IniFile.h"

namespace qzd::crash {

namespace {

struct TKindInfo {
    TSaveKind Kind;
    const char* Name;
    const char* File;
};

// The DbImport entry has an empty file, so TargetFile gives an empty string for it and
// SaveVersion's path is appDir alone.
constexpr TKindInfo kKinds[] = {
    {TSaveKind::Scheme, "scheme", "User/scheme.zcp"},
    {TSaveKind::ResultBin, "result-bin", "User/result.zsf"},
    {TSaveKind::ResultTxt, "result-txt", "User/result.txt"},
    {TSaveKind::Settings, "settings", kIniFileName},
    {TSaveKind::DbImport, "db-import", ""},
};

// Linear search of kKinds. A kind missing from the table falls back to the first entry (scheme),
// so SaveKindName and TargetFile always get a table entry.
const TKindInfo& Info(TSaveKind kind) {
    for (const auto& k : kKinds)
        if (k.Kind == kind) return k;
    return kKinds[0];
}

// The two versions differ in size and content, so a half-written file cannot pass for either.
bool SaveScheme(const std::string& file, int version) {
    TChip chip;
    TFilterFactory filters;
    chip.Issue = version ? "2026151" : "2026150";
    chip.Chip = version ? "310,32,0,31,01,12,3,03" : "3,2,0,1,0,1,3,0";
    chip.ChipMode = version ? "分组胆拖" : "普通胆拖";
    chip.ChipSet = version ? "YYYYnnnn:1-3" : "2-6";
    // Filter bounds cycle 3,4,5,6 with i % 4, and every other filter allows errors; for example, i
    // = 5 gives the bound 1~4 and CanTotalErr false.
    const int count = version ? 40 : 3;
    for (int i = 0; i < count; ++i) {
        TFilter* f = filters.Add("断点过滤");
        // A null from Add means the factory did not give a filter for that name; it counts as a
        // failed save, so the writer exits with status 1.
        if (!f) return false;
        f->FilterStr = "E|0-1\rK|断点数:YYYYnnnn:1~" + std::to_string(3 + i % 4);
        f->CanTotalErr = (i % 2) == 0;
    }
    // Version is passed as the second argument, so this setting also differs between the two
    // files.
    filters.SetTotalCanErr(true, version, 3);
    return SaveSchemeFile(file, &chip, &filters);
}

// Single lines: version 0 holds 3,000 of them, version 1 the first 20,000 in another order.
TChipStream ResultStream(int version) {
    const int count = version ? 20000 : 3000;
    TArrBinChipF recs;
    recs.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Version 0 uses ids 0, 7, 14 and so on; version 1 counts down from 65535, so the records
        // come out in a different order.
        const int id = version ? 65535 - i : i * 7;
        TBinChipF r{};
        // Each position takes two bits of id as a code 0–3 and stores it as a one-hot byte. For
        // example, id 7 (binary 0111) gives position 0 code 3 → 8, position 1 code 1 → 2, and code
        // 0 → 1 for every later position.
        for (int p = 0; p < kPosCount; ++p) r[p] = static_cast<uint8_t>(1u << ((id >> (2 * p)) & 3));
        recs.push_back(r);
    }
    TChipStream s;
    s.SetAllChipBin(recs, count);
    return s;
}

// The settings file: a block of window state written once (as a long-used qzd.ini holds), then
// one value that each save changes, written the way the program writes a setting (auto-save).
bool SaveSettings(const std::string& file, int version) {
    TExtIniFile ini(file, true);
    // The 300-entry block is written only when its section is missing, as in a fresh folder, so
    // every later save goes into a file that already holds it.
    if (!ini.SectionExists("窗口状态")) {
        // Auto-save is off while the block is filled, then one explicit Save writes all 300
        // entries together.
        ini.SetAutoSave(false);
        for (int i = 0; i < 300; ++i)
            ini.WriteString("窗口状态", "frmWindow" + std::to_string(i), "120,80,640,480,正常," + std::to_string(i));
        ini.SetAutoSave(true);
        if (!ini.Save()) return false;
    }
    // The two values differ in length (over 1200 characters against about 300) as well as in text.
    const std::string value = version ? std::string(1200, 'B') + "新的设置" : "旧的设置" + std::string(300, 'a');
    // Auto-save is on here, so this write is itself the save whose result is returned.
    return ini.WriteString("SYSTEM", "CrashTest", value);
}

}  // namespace

const std::vector<TSaveKind>& AllSaveKinds() {
    static const std::vector<TSaveKind> all{TSaveKind::Scheme, TSaveKind::ResultBin, TSaveKind::ResultTxt,
                                            TSaveKind::Settings, TSaveKind::DbImport};
    return all;
}

const char* SaveKindName(TSaveKind kind) { return Info(kind).Name; }

// Exact, case-sensitive match against the table names; kind is left unchanged when nothing
// matches.
bool SaveKindFromName(const std::string& name, TSaveKind& kind) {
    for (const auto& k : kKinds)
        if (name == k.Name) {
            kind = k.Kind;
            return true;
        }
    return false;
}

std::string TargetFile(TSaveKind kind) { return Info(kind).File; }

bool SaveVersion(TSaveKind kind, const std::string& appDir, int version) {
    const std::string file = appDir + TargetFile(kind);
    switch (kind) {
        case TSaveKind::Scheme: return SaveScheme(file, version);
        case TSaveKind::ResultBin:
        case TSaveKind::ResultTxt: return ResultStream(version).SaveToFile(file);
        case TSaveKind::Settings: return SaveSettings(file, version);
        // DbImport has no file. The writer sends that kind to its import loop before it ever gets
        // here, so false only marks a call that does not belong.
        case TSaveKind::DbImport: return false;
    }
    return false;
}

std::string BatchStatements(int batch) {
    std::string text;
    for (int i = 0; i < kRowsPerBatch; ++i) {
        // The batch number times 100000 plus the row index keeps MatchIDs distinct across batches
        // while kRowsPerBatch stays under 100000; for example, batch 3, row 7 gives MatchID
        // 300007.
        const long id = static_cast<long>(batch) * 100000 + i;
        text += "INSERT INTO FT_MatchInfo (MatchID, MatchType, LeagueSeason, LeagueRound, MatchDate, HostTeam, "
                "VisitTeam, Winning, Losing, Result310) VALUES (" +
                std::to_string(id) + ", " + std::to_string(batch) + ", 2026, " + std::to_string(i % 38 + 1) +
                ", '2026-03-" + std::to_string(i % 28 + 10) + " 20:00:00', " + std::to_string(i % 20 + 1) + ", " +
                std::to_string(i % 19 + 2) + ", " + std::to_string(i % 4) + ", " + std::to_string(i % 3) + ", " +
                std::to_string(i % 3) + ")\n";
    }
    return text;
}

// MatchType is the batch tag, so the highest stored tag plus one resumes after the last stored
// batch.
int NextBatch() { return static_cast<int>(dmLottery.GetFirstValInt("SELECT max(MatchType) FROM FT_MatchInfo", 0)) + 1; }

bool ImportBatch(int batch) {
    const TImportResult r = ImportRawSqlLines(BatchStatements(batch));
    // A batch counts only when the import reports no failure and exactly kRowsPerBatch rows went
    // in, so a partial import is never logged as committed.
    return !r.Failed && r.Count == kRowsPerBatch;
}

}  // namespace qzd::crash
