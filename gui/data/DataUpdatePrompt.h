#pragma once
// The data update in the desktop app: the commands "数据更新" / "期号开奖数据下载", the reminder a
// start-up offers when the server's data mark is newer than the local one, and the cover-table
// download of the shrink modes. Nothing is contacted while no data server is set (SYSTEM/daturl).
#include <QString>
#include <functional>

class QWidget;

namespace qzd::gui {

class TfrmMain;

// Runs the update behind the download window and tells the outcome; refreshes the issue list.
// Returns whether the run went through. A second run while one is under way does nothing.
bool RunDataUpdateCommand(TfrmMain& main);
// Whether an update (or its reminder) is under way: the reminder then stays quiet.
bool DataUpdateBusy();

// Starts the background data-mark check of a start-up: after the delay the server's mark is
// fetched off the user-interface thread; when it is newer than the local one and nothing else is
// going on, the user is asked "检测到数据已有更新，是否现在更新？" and "是" runs the update.
void StartDataMarkCheck(TfrmMain* main);
// The delay before that check (the deferred start-up step); tests set it to 0.
int& DataMarkCheckDelayMs();

// The cover-table download for the bet generator: fetches down/qzd/Matrix.zip behind the download
// window and unpacks it into the application folder (the question was asked by the caller).
std::function<bool()> CoverTableDownload(QWidget* owner);

}  // namespace qzd::gui
