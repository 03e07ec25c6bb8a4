/*
 * Draws the statistics charts. TStatConfig reads and writes the LotStat settings. TStatChartView
 * turns label and value lists into either a trend line with dots or a bar chart, each on a value
 * axis plus a category axis. TChartPane swaps that flat view for a 3-D view of the same data.
 * Every Show call first runs Prepare, which drops the old series and axes, and then records its
 * input in data_, so label fitting, the 3-D sync and the pane all read that one copy. Each new
 * chart emits Shown, and the label spacing is recomputed whenever the plot area changes size.
 */
#include "stat/StatChart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QLineSeries>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "chart/Chart3D.h"
#include "model/LotteryGlobals.h"
#include "shell/FormBase.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {
constexpr const char* kSection = "LotStat";

// Settings hold colours as the number 0x00BBGGRR.
QColor FromColorNumber(int v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }
// The inverse of FromColorNumber; alpha is dropped, so a colour saved and loaded again comes back
// opaque.
int ToColorNumber(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Room kept between two axis labels, the axis' own padding included.
constexpr int kLabelGap = 10;

// Whole-number ticks for small integer ranges, Qt's nice numbers otherwise.
void NiceRange(QValueAxis* ay, double lo, double hi, bool fromZero = false) {
    // Both ends must be integers for the whole-number branch, e.g. lo 2 and hi 9.
    const bool whole = lo == std::floor(lo) && hi == std::floor(hi);
    ay->setLabelFormat("%g");
    if (whole && hi - lo <= 12) {
        // One unit of margin on each side, or a start at 0 for bars, and one tick per integer: lo
        // 2, hi 9 gives 1..10 with 10 ticks, and fromZero with hi 5 gives 0..6 with 7 ticks.
        const double a = fromZero ? 0 : lo - 1, b = hi + 1;
        ay->setRange(a, b);
        ay->setTickCount(static_cast<int>(b - a) + 1);
        ay->setLabelFormat("%d");
        return;
    }
    // A flat non-integer series would give a zero-height axis; widening hi by one keeps the range
    // open.
    if (hi - lo < 1e-9) hi = lo + 1;
    // 8% of the span is added below and above before Qt rounds the ends: lo 0.5, hi 20.5 gives pad
    // 1.6 and a raw range of -1.1..22.1.
    const double pad = (hi - lo) * 0.08;
    ay->setRange(fromZero ? 0 : lo - pad, hi + pad);
    ay->applyNiceNumbers();
}
}  // namespace

TStatConfig TStatConfig::Load() {
    TStatConfig c;
    if (!SysIni) return c;
    // Missing keys give the defaults; stored widths and issue counts outside 1..10 and 1..10000
    // are clamped into the ranges the settings window's spin boxes allow.
    c.LineWide = std::clamp(SysIni->ReadInteger(kSection, "LineWide", 1), 1, 10);
    c.GraphBgColor = FromColorNumber(SysIni->ReadInteger(kSection, "GraphBgColor", 16777215));
    // In the 0x00BBGGRR form the default 255 becomes red 255, green 0, blue 0.
    c.LineColor1 = FromColorNumber(SysIni->ReadInteger(kSection, "LineColor1", 255));
    c.DefaultIssues = std::clamp(SysIni->ReadInteger(kSection, "DefaultIssues", 30), 1, 10000);
    return c;
}

// Writes nothing when no settings file is open; colours go back in the same number form Load
// reads.
void TStatConfig::Save() const {
    if (!SysIni) return;
    SysIni->WriteInteger(kSection, "LineWide", LineWide);
    SysIni->WriteInteger(kSection, "GraphBgColor", ToColorNumber(GraphBgColor));
    SysIni->WriteInteger(kSection, "LineColor1", ToColorNumber(LineColor1));
    SysIni->WriteInteger(kSection, "DefaultIssues", DefaultIssues);
}

QColor StatSeriesColor(int index) {
    static const QColor kColors[] = {QColor(220, 40, 40), QColor(40, 90, 200), QColor(30, 150, 60), QColor(230, 150, 20)};
    // Four colours repeat: index 5 gives 5 % 4 = 1, the second entry.
    return kColors[static_cast<size_t>(index) % 4];
}

TStatChartView::TStatChartView(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(480, 300);
    chart()->legend()->hide();
    // The settings are read once here; later changes reach the view only through ApplyConfig.
    config_ = TStatConfig::Load();
    // A wider or narrower plot fits more or fewer labels.
    connect(chart(), &QChart::plotAreaChanged, this, [this] { FitLabels(); });
}

// removeAllSeries deletes the series, but removeAxis only detaches an axis, so the loop frees each
// one; resetting axisX_ and bars_ keeps FitLabels and BarValuesShown off deleted objects.
void TStatChartView::Clear() {
    chart()->removeAllSeries();
    for (auto* a : chart()->axes()) {
        chart()->removeAxis(a);
        delete a;
    }
    chart()->setTitle({});
    points_ = 0;
    axisX_ = nullptr;
    bars_ = nullptr;
    step_ = 1;
}

// Every chart starts here: after clearing, the title font and the configured background are set
// again, and the legend is hidden until grouped bars show it.
void TStatChartView::Prepare(const QString& title) {
    Clear();
    QFont f = chart()->titleFont();
    f.setPointSize(11);
    f.setBold(true);
    chart()->setTitleFont(f);
    chart()->setTitle(title);
    chart()->setBackgroundBrush(config_.GraphBgColor);
    chart()->legend()->hide();
}

void TStatChartView::ShowTrend(const QString& title, const QStringList& labels, const std::vector<double>& values,
                               const QStringList& tips, const QString& axisTitle) {
    Prepare(title);
    // A trend is stored as one value set named by its axis title, so the 3-D view and FitLabels
    // read trends and bars alike.
    data_ = {title, labels, {axisTitle}, {values}};
    // The same points go into a line and a scatter series: the line takes the configured pen, the
    // dots carry the hover tooltip.
    auto* line = new QLineSeries;
    auto* dots = new QScatterSeries;
    dots->setMarkerSize(values.size() > 60 ? 4 : 6);
    for (size_t i = 0; i < values.size(); ++i) {
        // Points sit at x = index, so the category axis spanning -0.5..n-0.5 puts each label under
        // its point.
        line->append(static_cast<double>(i), values[i]);
        dots->append(static_cast<double>(i), values[i]);
    }
    QPen pen(config_.LineColor1);
    pen.setWidth(config_.LineWide);
    line->setPen(pen);
    dots->setColor(config_.LineColor1);
    dots->setBorderColor(config_.LineColor1);
    chart()->addSeries(line);
    chart()->addSeries(dots);
    auto* ay = new QValueAxis;
    // An empty series gives 0..1, which NiceRange turns into the integer range -1..2.
    double lo = values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    double hi = values.empty() ? 1 : *std::max_element(values.begin(), values.end());
    NiceRange(ay, lo, hi);
    if (!axisTitle.isEmpty()) ay->setTitleText(axisTitle);
    chart()->addAxis(ay, Qt::AlignLeft);
    line->attachAxis(ay);
    dots->attachAxis(ay);
    AttachCategoryAxis({line, dots}, true);
    // The lambda copies labels, tips and values, so tooltips outlive the caller's lists; x is
    // rounded to a point index, and without a tip the text is the label and its value.
    connect(dots, &QScatterSeries::hovered, this, [this, labels, tips, values](const QPointF& p, bool on) {
        if (!on) return QToolTip::hideText();
        const int i = static_cast<int>(std::lround(p.x()));
        if (i < 0 || i >= static_cast<int>(values.size())) return;
        const QString text = i < tips.size() ? tips[i] : QStringLiteral("%1：%2").arg(labels.value(i)).arg(values[static_cast<size_t>(i)]);
        QToolTip::showText(QCursor::pos(), text, this);
    });
    points_ = static_cast<int>(values.size());
    emit Shown();
}

void TStatChartView::ShowBars(const QString& title, const QStringList& labels, const std::vector<double>& values,
                              const QString& axisTitle) {
    // A bar chart is a grouped chart with one set; without an axis title that set is named 次数.
    ShowGroupedBars(title, labels, {axisTitle.isEmpty() ? QStringLiteral("次数") : axisTitle}, {values});
}

void TStatChartView::ShowGroupedBars(const QString& title, const QStringList& labels, const QStringList& setNames,
                                     const std::vector<std::vector<double>>& values) {
    Prepare(title);
    data_ = {title, labels, setNames, values};
    auto* series = new QBarSeries;
    // Starting hi at 1 gives an empty or all-zero chart a positive axis.
    double hi = 1;
    for (size_t k = 0; k < values.size(); ++k) {
        auto* set = new QBarSet(setNames.value(static_cast<int>(k)));
        // A lone set takes the configured line colour; with several sets each one, the first
        // included, takes StatSeriesColor by its index.
        set->setColor(k == 0 && values.size() == 1 ? config_.LineColor1 : StatSeriesColor(static_cast<int>(k)));
        for (double v : values[k]) {
            *set << v;
            hi = std::max(hi, v);
        }
        series->append(set);
        // points_ counts bars over all sets: 2 sets of 10 labels give 20.
        points_ += static_cast<int>(values[k].size());
    }
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart()->addSeries(series);
    bars_ = series;
    auto* ay = new QValueAxis;
    // A single set gets 8% headroom for the values above its bars: hi 10 becomes 10.8, not whole,
    // so the axis takes the padded branch starting at 0.
    NiceRange(ay, 0, hi * (values.size() == 1 ? 1.08 : 1.0), true);
    chart()->addAxis(ay, Qt::AlignLeft);
    series->attachAxis(ay);
    AttachCategoryAxis({series}, false);
    if (values.size() > 1) chart()->legend()->show();
    // index is the category, so labels[index] names the bar and the set gives its name and value.
    connect(series, &QBarSeries::hovered, this, [this, labels](bool on, int index, QBarSet* set) {
        if (!on) return QToolTip::hideText();
        QToolTip::showText(QCursor::pos(), QStringLiteral("%1 %2：%3").arg(labels.value(index), set->label()).arg(set->at(index)), this);
    });
    emit Shown();
}

void TStatChartView::AttachCategoryAxis(std::initializer_list<QAbstractSeries*> series, bool rotated) {
    axisX_ = new QCategoryAxis;
    axisX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // At least one category, so an empty chart still gets the range -0.5..0.5.
    const double n = static_cast<double>(std::max<qsizetype>(data_.Labels.size(), 1));
    axisX_->setRange(-0.5, n - 0.5);
    axisX_->setStartValue(-0.5);
    axisX_->setGridLineVisible(false);
    rotated_ = rotated;
    if (rotated) axisX_->setLabelsAngle(-90);
    QFont lf = axisX_->labelsFont();
    lf.setPointSize(8);
    axisX_->setLabelsFont(lf);
    chart()->addAxis(axisX_, Qt::AlignBottom);
    for (auto* s : series) s->attachAxis(axisX_);
    // 0 matches no step FitLabels can choose, so the next call always fills the new axis.
    step_ = 0;
    FitLabels();
}

void TStatChartView::FitLabels() {
    // Nothing to fit before the first chart or after Clear.
    if (!axisX_) return;
    const QStringList& labels = data_.Labels;
    const QFontMetrics fm(axisX_->labelsFont());
    int widest = 0;
    for (const QString& l : labels) widest = std::max(widest, fm.horizontalAdvance(l));
    // The room one label takes along the axis: its line height when it stands upright, else its
    // width, with the axis' padding on both sides.
    const int pitch = (rotated_ ? fm.height() : widest) + kLabelGap;
    double width = chart()->plotArea().width();
    // Before layout the plot area can be empty; the widget width less 120 pixels, at least 50, is
    // used instead.
    if (width < 50) width = std::max(50, this->width() - 120);
    const int n = static_cast<int>(labels.size());
    // fit counts labels that fit the width, one kept back; step rounds labels per named point up:
    // width 600 and pitch 40 give fit 14, and 100 labels give step (100 + 13) / 14 = 8.
    const int fit = std::max(1, static_cast<int>(width / pitch) - 1);
    const int step = std::max(1, (n + fit - 1) / fit);
    if (bars_) {
        // The values stand above the bars only while the widest of them fits its bar's slot.
        int widestValue = 0;
        for (const auto& set : data_.Values)
            for (double v : set) widestValue = std::max(widestValue, fm.horizontalAdvance(QString::number(v)));
        // slot is the width of one bar, plot width over labels times sets; values show only for a
        // single set whose widest value text plus 4 pixels fits.
        const double slot = width / std::max(1.0, static_cast<double>(n) * std::max<size_t>(1, data_.Values.size()));
        bars_->setLabelsVisible(data_.Values.size() == 1 && slot >= widestValue + 4);
    }
    // The bar-value check above runs on every resize, but the axis is rebuilt only when the step
    // changes.
    if (step == step_) return;
    step_ = step;
    for (const QString& old : axisX_->categoriesLabels()) axisX_->remove(old);
    // Every step-th point is named at its index: with step 8, points 0, 8, 16 and so on.
    for (int i = 0; i < n; i += step) {
        // Category names must differ; a repeated name gets invisible characters added.
        QString name = labels[i];
        while (axisX_->categoriesLabels().contains(name)) name += QChar(0x200B);
        axisX_->append(name, i);
    }
}

QStringList TStatChartView::VisibleLabels() const {
    QStringList out;
    if (!axisX_) return out;
    // The zero-width spaces that FitLabels added are removed, so callers see the labels as given.
    for (QString l : axisX_->categoriesLabels()) out << l.remove(QChar(0x200B));
    return out;
}

bool TStatChartView::BarValuesShown() const { return bars_ && bars_->isLabelsVisible(); }

// Background and line pens change in place; the dots and bars keep their colours until the next
// Show.
void TStatChartView::ApplyConfig(const TStatConfig& c) {
    config_ = c;
    chart()->setBackgroundBrush(c.GraphBgColor);
    for (auto* s : chart()->series()) {
        if (auto* line = qobject_cast<QLineSeries*>(s); line && !qobject_cast<QScatterSeries*>(s)) {
            QPen pen(c.LineColor1);
            pen.setWidth(c.LineWide);
            line->setPen(pen);
        }
    }
}

bool TStatChartView::SaveTo(const QString& file) {
    // The extension picks the writer: .svg goes to SaveWidgetSvg with the chart title, anything
    // else to QPixmap::save, which takes the format from the suffix.
    if (file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) return SaveWidgetSvg(this, file, chart()->title());
    return grab().save(file);
}

namespace {
const char* const kChartFileFilter = "PNG 图片(*.png)|*.png|位图文件(*.bmp)|*.bmp|SVG 矢量图(*.svg)|*.svg";
const char* const kMsgSaveFailed = "对不起，保存统计图表失败！";
}  // namespace

void TStatChartView::SaveWithDialog(const QString& name) {
    // An empty answer from the dialog saves nothing.
    const QString file = ChooseSaveFile(this, QString::fromUtf8(kChartFileFilter), {}, name, QStringLiteral("png"));
    if (file.isEmpty()) return;
    if (!SaveTo(file)) ShowWarn(QString::fromUtf8(kMsgSaveFailed), this);
}

void TStatChartView::PrintWithDialog() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted) return;
    QPainter p;
    if (!p.begin(&printer)) {
        ShowWarn(QStringLiteral("对不起，打印失败！\r\n可能您没有正确安装打印机！"), this);
        return;
    }
    // The widget is grabbed and scaled to the page keeping its aspect ratio; a window in pixmap
    // pixels over the scaled viewport makes drawPixmap at 0,0 fill it.
    const QPixmap pix = grab();
    const QRect page = p.viewport();
    const QSize size = pix.size().scaled(page.size(), Qt::KeepAspectRatio);
    p.setViewport(page.x(), page.y(), size.width(), size.height());
    p.setWindow(pix.rect());
    p.drawPixmap(0, 0, pix);
    p.end();
}

}  // namespace qzd::gui

namespace qzd::gui {

// The flat chart is the first page; each new chart it shows is copied to the 3-D view while 3-D is
// on.
TChartPane::TChartPane(TStatChartView* chart, QWidget* parent) : QStackedWidget(parent), chart_(chart) {
    addWidget(chart_);
    connect(chart_, &TStatChartView::Shown, this, [this] {
        if (on3D_) Sync3D();
    });
}

// The 3-D widget is made on first use and kept; switching on always resyncs, because charts shown
// while 3-D was off never reached it.
void TChartPane::Set3D(bool on) {
    on3D_ = on;
    if (on && !chart3D_) {
        chart3D_ = new TChart3D;
        chart3D_->setObjectName("cht3D");
        addWidget(chart3D_);
    }
    if (on) Sync3D();
    setCurrentWidget(on ? static_cast<QWidget*>(chart3D_) : chart_);
}

void TChartPane::Sync3D() {
    const TChartData& d = chart_->Data();
    chart3D_->SetBars(d.Title, d.Labels, d.SetNames, d.Values);
}

void TChartPane::SaveWithDialog(const QString& name) {
    // The flat view keeps its PNG, BMP and SVG choice; the 3-D view offers PNG only.
    if (!on3D_ || !chart3D_) return chart_->SaveWithDialog(name);
    const QString file = ChooseSaveFile(this, QStringLiteral("PNG 图片(*.png)|*.png"), {}, name, QStringLiteral("png"));
    if (!file.isEmpty() && !chart3D_->SaveTo(file)) ShowWarn(QString::fromUtf8(kMsgSaveFailed), this);
}

}  // namespace qzd::gui
