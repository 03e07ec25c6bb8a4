#pragma once
// The chart of the statistics windows: a trend line or a bar chart drawn from what core computed,
// in the colours and line width of the statistics settings, with tooltips naming the point, and
// saving (PNG/SVG) and printing.
#include <QBarSeries>
#include <QCategoryAxis>
#include <QChartView>
#include <QColor>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <vector>

namespace qzd::gui {

class TChart3D;

// Section "LotStat" of the settings file.
struct TStatConfig {
    int LineWide = 1;
    QColor GraphBgColor = Qt::white;
    QColor LineColor1 = Qt::red;
    int DefaultIssues = 30;
    static TStatConfig Load();
    void Save() const;
};

// The colours every statistics chart uses for its series after the first.
QColor StatSeriesColor(int index);

// What a chart shows: one bar set (or line) per name, one value per label.
struct TChartData {
    QString Title;
    QStringList Labels;
    QStringList SetNames;
    std::vector<std::vector<double>> Values;
};

class TStatChartView : public QChartView {
    Q_OBJECT
public:
    explicit TStatChartView(QWidget* parent = nullptr);

    void Clear();
    // One line: labels[i] at values[i]; tips[i] is shown when the mouse rests on the point.
    void ShowTrend(const QString& title, const QStringList& labels, const std::vector<double>& values,
                   const QStringList& tips = {}, const QString& axisTitle = {});
    // One bar per label.
    void ShowBars(const QString& title, const QStringList& labels, const std::vector<double>& values,
                  const QString& axisTitle = {});
    // Grouped bars: one set per name, one category per label.
    void ShowGroupedBars(const QString& title, const QStringList& labels, const QStringList& setNames,
                         const std::vector<std::vector<double>>& values);
    void ApplyConfig(const TStatConfig& c);
    int PointCount() const { return points_; }
    const TChartData& Data() const { return data_; }
    // Every how many points the category axis names one, so that the names fit the plot's width
    // (1: every point); VisibleLabels is what the axis shows.
    int LabelStep() const { return step_; }
    QStringList VisibleLabels() const;
    // Whether the bars carry their values (only while the values fit above the bars).
    bool BarValuesShown() const;

    // Writes the chart as PNG, BMP or (when the name ends in .svg) SVG; false when it could not.
    bool SaveTo(const QString& file);
    // Asks for a file and saves; messages as the statistics windows give them.
    void SaveWithDialog(const QString& name);
    // Qt's print dialog, then the chart scaled to the page.
    void PrintWithDialog();

signals:
    // A new chart is shown (Data holds it).
    void Shown();

private:
    void Prepare(const QString& title);
    // Puts the category axis below the plot for labels, one category per point.
    void AttachCategoryAxis(std::initializer_list<QAbstractSeries*> series, bool rotated);
    // Chooses the label step for the plot's width and fills the category axis with it.
    void FitLabels();
    TStatConfig config_;
    TChartData data_;
    int points_ = 0;
    int step_ = 1;
    bool rotated_ = false;
    QCategoryAxis* axisX_ = nullptr;
    QBarSeries* bars_ = nullptr;
};

// A chart with its 三维显示: the flat chart, or the same bars in a 3-D scene while 3-D is on. The
// scene is made the first time it is asked for.
class TChartPane : public QStackedWidget {
    Q_OBJECT
public:
    explicit TChartPane(TStatChartView* chart, QWidget* parent = nullptr);
    void Set3D(bool on);
    bool Is3D() const { return on3D_; }
    TStatChartView* Chart() const { return chart_; }
    // The 3-D view, once made.
    TChart3D* Chart3D() const { return chart3D_; }
    // Asks for a file and saves the chart shown (PNG, BMP or SVG; the 3-D view as PNG).
    void SaveWithDialog(const QString& name);

private:
    void Sync3D();
    TStatChartView* chart_;
    TChart3D* chart3D_ = nullptr;
    bool on3D_ = false;
};

}  // namespace qzd::gui
