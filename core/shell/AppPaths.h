#pragma once
// Where the program keeps its files.
//
// Application folder: $QZD_HOME when set; otherwise the folder of the executable when it is
// writable and not an installed copy (portable use); otherwise $XDG_DATA_HOME/qzd (default
// ~/.local/share/qzd).
//
// An installed copy (a package) is laid out as bin/qzd, bin/qzd-cli, share/qzd/ (cover tables,
// sample history, help pages) and lib/qzd/ (the plug-ins shipped with the program).
// SetAppDir overrides it (command-line --home, tests).
// Machine data folder: $XDG_DATA_HOME/vt/qzd/ (default ~/.local/share/vt/qzd/).
#include <string>
#include <string_view>
#include <vector>

namespace qzd {

// The application folder, absolute, with a trailing '/'.
std::string AppDir();
// Overrides the application folder; an empty text goes back to the automatic choice.
void SetAppDir(const std::string& dir);

// Application folder + name; '\' in name is read as a folder separator. A name that is
// already an absolute path is returned as it is. An empty name gives the folder itself.
std::string GetAbsolutePath(std::string_view name);

// The folder of the running executable, with a trailing '/'.
std::string ExeDir();

// Where an installed copy keeps its shipped data and its plug-ins, relative to the executable's folder.
inline constexpr const char* kInstalledDataFolder = "../share/qzd/";
inline constexpr const char* kInstalledPluginFolder = "../lib/qzd/";
// Whether an executable in exeDir is an installed copy: its shipped data folder is there.
bool IsInstalledCopy(const std::string& exeDir);
// The application folder an executable in exeDir chooses without $QZD_HOME or SetAppDir.
std::string DefaultAppDirFor(const std::string& exeDir);
// The folder of the plug-ins of an installed copy (Com/Flt/, Com/Func/, MatchInfo.so), with a
// trailing '/'; empty when the program is not installed.
std::string ShippedPluginDir();

// The machine data folder, absolute, with a trailing '/'; SetMachineDataDir overrides it
// (empty text: automatic choice again).
std::string MachineDataDir();
void SetMachineDataDir(const std::string& dir);
// Machine data folder + name ('\' read as a separator).
std::string GetAppPathFile(std::string_view name);
// Creates the machine data folder with every missing parent; false on failure.
bool EnsureMachineDataDir();

// Creates the application folder and its subfolders Data/, User/ and Matrix/ when missing;
// false when one of them could not be made.
bool EnsureAppFolder();

// Copies every file under fromDir that is missing under toDir (same relative path, folders
// made as needed), and again every one there that is a cut-short copy of the shipped file (a
// proper prefix of it, an empty file included: what a copy stopped by a full disk or a crash
// leaves). Any other file there is left as it is (the user's own, a newer download). Each copy is
// written atomically, so an interrupted one leaves nothing half-written behind. Used at every
// start to put the shipped read-only data (cover tables, schema, help) into the application
// folder. Returns the number of files copied, or -1 when fromDir cannot be read or a copy failed.
// Folders directly under fromDir named in skipFolders are left out.
int CopyMissingFiles(const std::string& fromDir, const std::string& toDir,
                     const std::vector<std::string>& skipFolders = {});

// The folder of the files shipped with the program (cover tables and the like), with a trailing
// '/': $QZD_DATA_DIR when set (only that); else "data/" beside the executable; else that of an installed copy;
// else the data folder of the source tree the program was built from. Empty when none exists.
std::string ShippedDataDir();
// The folder of the shipped data that holds the sample history: read where it is, never copied
// into an application folder.
inline constexpr const char* kSampleDataFolder = "sample";
// Creates the application folder and copies into it the shipped files it lacks (first start).
// False when the folder could not be made.
bool PrepareAppFolder();

// Creates a folder with all missing parents; true when it exists afterwards.
bool ForceDirectories(const std::string& dir);

// Path with '\' turned into '/'.
std::string NormalizeSeparators(std::string_view path);
// Folder with a trailing '/' (empty stays empty).
std::string IncludeTrailingSlash(std::string_view dir);

}  // namespace qzd
