#pragma once
// The saves the kill test interrupts, shared by the writer that gets killed and the test that
// checks what it left. Every save goes through the program's own save path (scheme files, result
// files, the settings file, the database import), so the reference copies the test makes with
// the same functions are byte for byte what a finished save leaves on disk.
#include <string>
#include <vector>

namespace qzd::crash {

// What one writer process saves over and over.
enum class TSaveKind { Scheme, ResultBin, ResultTxt, Settings, DbImport };

const std::vector<TSaveKind>& AllSaveKinds();
const char* SaveKindName(TSaveKind kind);
bool SaveKindFromName(const std::string& name, TSaveKind& kind);

// The file a kind replaces, relative to the application folder (empty for the database import).
std::string TargetFile(TSaveKind kind);

// Saves version 0 or 1 of the kind's file into the application folder appDir (which must be
// the current application folder for Settings). False when the save failed.
bool SaveVersion(TSaveKind kind, const std::string& appDir, int version);

// The database import: batch numbers run 1, 2, …; a batch is kRowsPerBatch rows of FT_MatchInfo
// whose MatchType is the batch number, stored by one import (one transaction).
inline constexpr int kRowsPerBatch = 400;
std::string BatchStatements(int batch);
// The next batch to import: one past the highest stored (1 for an empty table).
int NextBatch();
// Imports that batch into the open lottery database. False when the import failed.
bool ImportBatch(int batch);
// The file of the application folder where a writer notes each batch whose import returned.
inline constexpr const char* kCommittedLog = "committed.log";

}  // namespace qzd::crash
