#pragma once
// Loading the history: the deliveries of the data update (media tips, odds, statement lines),
// the draw-record file and the two draw exports. Each import runs in one transaction, so a
// failure or a crash in the middle leaves the database as it was before.
#include <string>
#include <vector>

#include "shell/Progress.h"

namespace qzd {

class TDBIniFile;

// A cancelled import keeps nothing and says so; a cancelled statistics run likewise.
inline constexpr const char* kMsgImportCancelled = "数据导入操作被用户取消，没有导入任何数据！";
inline constexpr const char* kMsgRestatCancelled = "历史数据统计操作被用户取消！";
// Follows the database's reason when an import could not be kept.
inline constexpr const char* kMsgNothingImported = "本次导入没有保存任何数据！";

// Kinds of data delivered by the data update.
enum TDataKind { kDataMedia = 3, kDataOdds = 4 };

// A delivered statement made ready to run: trimmed, "flid" (any case) turned into the issue
// column, the whole text upper-cased (ASCII letters only).
std::string ReplaceSQL(const std::string& statement);

struct TImportResult {
    int Count = 0;                     // records (or statements) stored
    std::vector<std::string> Skipped;  // lines left out, each with the reason
    std::string Message;               // what to tell the user
    bool Failed = false;               // nothing was imported (Message says why)
    bool Cancelled = false;            // the user cancelled (Failed too; nothing is kept)
};

// The import callback of the data update. name is the issue for kinds 3 and 4; content is the
// delivered text. Media tips and odds are also kept as files (<appDir>/Data/MT/<issue>.jsm,
// <appDir>/Data/PL/<issue>.pl); an issue that is not a plain issue number is refused.
// With store, the time of the import is recorded (section sys, key "LastUpdate" + kind).
TImportResult DataUpdate(int kind, const std::string& name, const std::string& content, const std::string& appDir,
                         TDBIniFile* store = nullptr, int lotteryId = 18, IProgress* progress = nullptr);

// Every import runs in one transaction and checks progress->IsCancelled() at its checkpoints
// (and inside long statements): a cancelled import is rolled back and answers Failed and
// Cancelled with kMsgImportCancelled. Without a progress the shared cancel flag is honoured.

// Media tips of one issue, lines "mark|media name|tip|...". A tip already stored for the issue
// under the same media name stays as it is; a tip that is not a valid bet text is left out.
TImportResult ImportMediaTips(const std::string& issue, const std::string& content, IProgress* progress = nullptr);
// Odds of one issue as an odds-file text: the issue's odds row is replaced by the three texts.
// Refused, with the stored odds left as they are, when a value is not an odds value
// (TEuroBet::CheckOddsText) or when the text holds no odds at all.
TImportResult ImportOdds(const std::string& issue, const std::string& content, int lotteryId = 18,
                         IProgress* progress = nullptr);
// Statement lines (delivered as data): each line goes through ReplaceSQL and runs as one
// statement under the delivery rules of RunStatementLines; refused lines are listed in Skipped
// with their line number. A statement that ends the transaction undoes the whole import.
TImportResult ImportSqlLines(const std::string& content, IProgress* progress = nullptr);
// The same for lines that are run as written (without ReplaceSQL).
TImportResult ImportRawSqlLines(const std::string& content, IProgress* progress = nullptr);

// The same from files: an odds file or a media tip file of one issue, or every such file of a
// folder (<issue>.pl / <issue>.jsm; the issue is the file name). A folder is one transaction.
TImportResult ImportOddsFile(const std::string& issue, const std::string& file, int lotteryId = 18,
                             IProgress* progress = nullptr);
TImportResult ImportMediaFile(const std::string& issue, const std::string& file, IProgress* progress = nullptr);
TImportResult ImportOddsFolder(const std::string& folder, int lotteryId = 18, IProgress* progress = nullptr);
TImportResult ImportMediaFolder(const std::string& folder, IProgress* progress = nullptr);

// Writes value (the local time as yyyymmddhhnnss when empty) under section sys, key
// "LastUpdate" + kind of the store.
void SetDataLastUpdate(TDBIniFile* store, const std::string& value, const std::string& kind);

// The draw-record file: "[lottery name]", then per issue the fields issue, end date, result,
// sale, winners 1, prize 1, winners 2, prize 2 separated by two blanks. Issues already stored
// are skipped; a malformed line is left out and named in Skipped.
TImportResult ImportDrawRecords(const std::string& file, IProgress* progress = nullptr);
// Writes every issue (ordered by issue) in that form; answers how many; nothing is written when
// there is none.
TImportResult ExportDrawRecords(const std::string& file, const std::string& lotteryName);
// One trimmed draw result per line for every drawn issue, ordered by issue.
TImportResult ExportDrawCodes(const std::string& file);

// True for a plain issue number (seven digits).
bool IsIssueText(const std::string& issue);

}  // namespace qzd
