#pragma once
// Set-up shared by the benchmark programs: scratch folders, the sample history in a fresh
// application folder, every line of the game and, where Qt is linked, the offscreen application.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/SampleData.h"
#include "filter/GroupFilter.h"
#include "model/ChipStream.h"
#include "model/LotteryDef.h"
#include "model/LotteryGlobals.h"
#include "shell/AppPaths.h"

#if __has_include(<QApplication>)
#include <QApplication>
#include <cerrno>
#endif
#if __has_include("shell/MsgBox.h")
#include "shell/MsgBox.h"
#endif

namespace qzd::bench {

// A realistic filter setting: the presets of the 常规 page with the tolerance boxes of half the rows
// checked, and three condition lines for each group kind.
inline constexpr const char* kCommText =
    "进0球个数:1~4;进1球个数:1~4;进2球个数:1~4;进3球个数:0~4;断点数:4~7;进球和值:6~18;最大连0个数:1~3;"
    "最大连1个数:1~3;最大连2个数:1~3;最大连3个数:0~2;邻号间距和:6~12;数字AC值:3~4;进球差绝对和:4~9;号码位积和:20~60;";
inline constexpr const char* kCommCanErr = "进0球个数|进1球个数|进2球个数|断点数|进球和值|最大连0个数|邻号间距和|";

inline constexpr const char* kGroupTexts[kGroupModeCount] = {
    "K|进0球个数:YYYYnnnn:0~3\r\nK|大号个数:nnnnYYYY:1~4\r\nD|奇号个数:YnYnYnYn:4~4",
    "K|进球和值:YYYYnnnn:1~10\r\nK|邻号间距和:nnnnYYYY:0~8\r\nD|号码位积和:YYYYYYYY:0~5",
    "K|最大连0个数:YYYYYYYY:0~3\r\nK|连号个数:YYYYnnnn:0~2\r\nK|重号个数:nnYYYYnn:0~3",
    "K|断点数:YYYYnnnn:1~3\r\nK|奇偶断点:nnnnYYYY:0~3\r\nD|大小断点:YYYYYYYY:7~7",
    "K|号码0间隔:YYYYYYYY:0~5\r\nK|号码1间隔:YYYYYYYY:0~5\r\nK|号码3间隔:YYYYYYYY:0~6",
    "K|0-1场数差:YYYYnnnn:-3~3\r\nK|2-3场数差:nnnnYYYY:-3~3\r\nD|0-3场数差:YYYYYYYY:8~8",
};

// A fresh folder qzd-bench-<tag>-<pid> under the temporary folder. Every folder made here goes at
// program exit, so a run that stops early (a thrown set-up, a filter on the command line) leaves
// nothing behind.
inline std::filesystem::path Scratch(const std::string& tag) {
    struct TMade {
        std::vector<std::filesystem::path> Dirs;
        ~TMade() {
            std::error_code ec;
            for (const auto& d : Dirs) std::filesystem::remove_all(d, ec);
        }
    };
    static TMade made;
    const auto dir = std::filesystem::temp_directory_path() / ("qzd-bench-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (std::find(made.Dirs.begin(), made.Dirs.end(), dir) == made.Dirs.end()) made.Dirs.push_back(dir);
    return dir;
}

// The sample history of the source tree (not of an installation), with a trailing '/'.
inline std::string SampleDir() { return std::string(QZD_SOURCE_DATA_DIR) + "/sample/"; }

// The sample history loaded into appDir (the lottery database is left open there); a benchmark
// without its data would measure nothing, so a failed load throws.
inline void LoadSample(const std::filesystem::path& appDir) {
    const TSampleLoad load = LoadSampleData(appDir.string(), nullptr, SampleDir());
    if (load.Failed) throw std::runtime_error("sample history does not load: " + load.Message);
}

// A fresh scratch folder Scratch(tag) with the sample history loaded into it.
inline std::filesystem::path SampleHome(const std::string& tag) {
    const auto home = Scratch(tag);
    LoadSample(home);
    return home;
}

// All 65,536 lines of the game in id order, made once.
inline const TArrBinChipF& AllLines() {
    static const TArrBinChipF lines = [] {
        TArrBinChipF v(kLineCount);
        for (int id = 0; id < kLineCount; ++id) v[static_cast<size_t>(id)] = MasksOfId(id);
        return v;
    }();
    return lines;
}

// All lines in an order fixed by seed: the order a user's result has is seldom the id order.
inline TArrBinChipF ShuffledLines(unsigned seed) {
    TArrBinChipF all = AllLines();
    std::mt19937 gen(seed);
    std::shuffle(all.begin(), all.end(), gen);
    return all;
}

// All lines as one result stream of single lines.
inline const TChipStream& AllLinesStream() {
    static const TChipStream s = [] {
        TChipStream t;
        t.SetAllChipBin(AllLines(), kLineCount);
        return t;
    }();
    return s;
}

#if __has_include(<QApplication>)
// What the offscreen application gets besides itself when it is made.
enum class TAppFolder {
    Keep,        // the application folder as it stands
    Fresh,       // a new empty application folder (and machine folder) of its own
    WithSample,  // a new one, made ready to run, with the sample history loaded
};

// The offscreen application, made once per program (the first call's folder choice holds). Where
// the desktop windows are linked in, every message is answered Yes so no window waits for a user.
// It is never destroyed: from an exit handler its destructor runs after Qt's own globals are gone
// and crashes (seen with the main window's input devices), which also left the scratch folder.
inline QApplication& OffscreenApp(TAppFolder folder = TAppFolder::Keep) {
    static int argc = 1;
    static char* argv[] = {program_invocation_name, nullptr};
    static QApplication* app = [folder] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        if (folder != TAppFolder::Keep) {
            const std::string dir = Scratch("app").string();
            SetAppDir(dir + "/app/");
            SetMachineDataDir(dir + "/machine/");
            EnsureAppFolder();
        }
        if (folder == TAppFolder::WithSample) {
            InitBeforeRun();
            LoadSample(AppDir());
        }
#if __has_include("shell/MsgBox.h")
        gui::MsgHook() = [](gui::TMsgKind, const QString&, QMessageBox::StandardButtons) { return QMessageBox::Yes; };
#endif
        return a;
    }();
    return *app;
}
#endif

}  // namespace qzd::bench
