#pragma once
// The chart of the statistics windows: a trend line or a bar chart drawn from what core computed,
// in the colours and line width of the statistics settings, with tooltips naming the point, and
// saving (PNG/SVG) and printing.
#include <QChartView>
#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

namespace qzd::gui {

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

    // Writes the chart as PNG (or SVG when the name ends in .svg); false when it could not.
    bool SaveTo(const QString& file);
    // Asks for a file and saves; messages as the statistics windows give them.
    void SaveWithDialog(const QString& name);
    // Qt's print dialog, then the chart scaled to the page.
    void PrintWithDialog();

private:
    void Prepare(const QString& title);
    TStatConfig config_;
    int points_ = 0;
};

}  // namespace qzd::gui
