#pragma once
// The statistics window: statistic items on the left, the issue range with its navigation on top,
// and the chart (trend line or histogram) or the table page on the right. TfrmStatBase holds the
// frame; TfrmStat draws the chart items with the value engine of core/stat.
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include "shell/FormBase.h"
#include "stat/FltAssistantStat.h"
#include "stat/StatChart.h"
#include "stat/StatTables.h"
#include "stat/StatWalk.h"

namespace qzd::gui {

inline constexpr const char* kMsgChooseItem = "对不起，请在左边栏目中选择要统计的项目！";
// The two captions of the full-screen button.
inline constexpr const char* kCapFullScreen = "全屏显示";
inline constexpr const char* kCapRestore = "恢复视窗";

// The title of an item's histogram: its caption names the trend chart ("…走势图", "…走势").
QString HistogramTitle(const QString& caption);

class TfrmStatBase : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmStatBase(QWidget* parent = nullptr);

    // Items of the left bar: groups and their entries (ID, caption, parameter).
    QTreeWidgetItem* AddGroup(const QString& caption);
    QTreeWidgetItem* AddItem(QTreeWidgetItem* group, int id, const QString& caption, const QString& param = {});
    // Makes the item current and runs it.
    void SetCurItem(const TStatItem& item);
    const TStatItem& CurItem() const { return cur_; }
    // 刷新 and the view buttons: reruns the current item, or says that none is chosen.
    void Refresh();

    // Issue range.
    void RefreshIssue();
    void ZoomIn();
    void ZoomOut();
    void Back();
    void Forward();
    std::string LowIssue() const { return range_.LowIssue(); }
    std::string HighIssue() const { return range_.HighIssue(); }
    void SetRange(const std::string& low, const std::string& high);

    // Settings.
    void LoadStatConfig();
    void RealizeConfig();
    void ShowConfig();  // 参数设置

    TStatView View() const;
    void SetView(TStatView v);

    // Shows a trend or histogram of a series, or its numeric table, as the view buttons say.
    void ShowSeries(const QString& caption, int kind, const TStatSeries& series);
    // Writes the table page (Soft/~temp.htm of the application folder) and shows it.
    bool ShowTablePage(const QString& caption, const std::string& content);
    void ClearAllChart();

    // 打印: the table page when it is shown, else the chart.
    void Print();

    void ToggleFullScreen();  // F12 / 恢复视窗
    // For windows whose statistics do not walk issues: hides the range boxes and navigation.
    void HideIssueRange();

    // 生成网页: every item of the left bar, in order, as a page prefix + number + ".htm" in soft/www
    // of the application folder (charts as pictures in pic/); answers the number of pages.
    int CreateWebPages(const QString& prefix, QString* folderOut = nullptr);

    // What the last run proposed (range or rate line).
    QString Answer() const { return answer_; }

    QTreeWidget* tvItems = nullptr;
    QComboBox* cbxIssueMin = nullptr;
    QComboBox* cbxIssueMax = nullptr;
    QToolButton* btnZST = nullptr;
    QToolButton* btnZFT = nullptr;
    QToolButton* btnTable = nullptr;
    TStatChartView* chtStat = nullptr;
    TChartPane* pnlChart = nullptr;  // chtStat, or its bars in 3-D while btn3D is down
    QToolButton* btn3D = nullptr;
    QToolButton* btnFullScreen = nullptr;
    QTextBrowser* wbStat = nullptr;
    QStackedWidget* pgView = nullptr;
    QWidget* pnlLeft = nullptr;
    QWidget* pnlTop = nullptr;

protected:
    virtual bool PrepareParam(int kind, const std::string& param);
    virtual void DoStat(int id) = 0;
    void SetAnswer(const QString& a) { answer_ = a; }
    void keyPressEvent(QKeyEvent* e) override;
    // The range boxes follow range_.
    void SyncRangeBoxes();
    // Adds a button to the top bar.
    QToolButton* AddTool(const QString& text, const char* name);

    TStatItem cur_;
    TIssueRange range_;
    TStatConfig config_;

private:
    QString answer_;
    bool syncing_ = false;
    bool navigation_ = true;
};

// Chart items of the value engine.
class TfrmStat : public TfrmStatBase {
    Q_OBJECT
public:
    explicit TfrmStat(QWidget* parent = nullptr) : TfrmStatBase(parent) {}

protected:
    bool PrepareParam(int kind, const std::string& param) override;
    void DoStat(int id) override;

    TStatCalc calc_;
};

}  // namespace qzd::gui
