#include "stat/StatChart.h"

#include <QBarCategoryAxis>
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

#include "model/LotteryGlobals.h"
#include "shell/FormBase.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {
constexpr const char* kSection = "LotStat";

// Settings hold colours as the number 0x00BBGGRR.
QColor FromColorNumber(int v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }
int ToColorNumber(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Trend charts label every point up to this many points.
constexpr size_t kLabelled = 60;

// Whole-number ticks for small integer ranges, Qt's nice numbers otherwise.
void NiceRange(QValueAxis* ay, double lo, double hi, bool fromZero = false) {
    const bool whole = lo == std::floor(lo) && hi == std::floor(hi);
    ay->setLabelFormat("%g");
    if (whole && hi - lo <= 12) {
        const double a = fromZero ? 0 : lo - 1, b = hi + 1;
        ay->setRange(a, b);
        ay->setTickCount(static_cast<int>(b - a) + 1);
        ay->setLabelFormat("%d");
        return;
    }
    if (hi - lo < 1e-9) hi = lo + 1;
    const double pad = (hi - lo) * 0.08;
    ay->setRange(fromZero ? 0 : lo - pad, hi + pad);
    ay->applyNiceNumbers();
}
}  // namespace

TStatConfig TStatConfig::Load() {
    TStatConfig c;
    if (!SysIni) return c;
    c.LineWide = std::clamp(SysIni->ReadInteger(kSection, "LineWide", 1), 1, 10);
    c.GraphBgColor = FromColorNumber(SysIni->ReadInteger(kSection, "GraphBgColor", 16777215));
    c.LineColor1 = FromColorNumber(SysIni->ReadInteger(kSection, "LineColor1", 255));
    c.DefaultIssues = std::clamp(SysIni->ReadInteger(kSection, "DefaultIssues", 30), 1, 10000);
    return c;
}

void TStatConfig::Save() const {
    if (!SysIni) return;
    SysIni->WriteInteger(kSection, "LineWide", LineWide);
    SysIni->WriteInteger(kSection, "GraphBgColor", ToColorNumber(GraphBgColor));
    SysIni->WriteInteger(kSection, "LineColor1", ToColorNumber(LineColor1));
    SysIni->WriteInteger(kSection, "DefaultIssues", DefaultIssues);
}

QColor StatSeriesColor(int index) {
    static const QColor kColors[] = {QColor(220, 40, 40), QColor(40, 90, 200), QColor(30, 150, 60), QColor(230, 150, 20)};
    return kColors[static_cast<size_t>(index) % 4];
}

TStatChartView::TStatChartView(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(480, 300);
    chart()->legend()->hide();
    config_ = TStatConfig::Load();
}

void TStatChartView::Clear() {
    chart()->removeAllSeries();
    for (auto* a : chart()->axes()) {
        chart()->removeAxis(a);
        delete a;
    }
    chart()->setTitle({});
    points_ = 0;
}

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
    auto* line = new QLineSeries;
    auto* dots = new QScatterSeries;
    dots->setMarkerSize(6);
    for (size_t i = 0; i < values.size(); ++i) {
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
    // Up to kLabelled points every point carries its label; longer series get a numbered axis and
    // name their points in the tooltips, since hundreds of labels cannot be read anyway.
    QAbstractAxis* ax = nullptr;
    if (values.size() <= kLabelled) {
        auto* cat = new QBarCategoryAxis;
        QStringList cats;
        for (int i = 0; i < labels.size(); ++i) cats << (labels.count(labels[i]) > 1 ? labels[i] + QString(i, QChar(0x200B)) : labels[i]);
        cat->append(cats);
        cat->setLabelsAngle(-90);
        QFont lf = cat->labelsFont();
        lf.setPointSize(8);
        cat->setLabelsFont(lf);
        ax = cat;
    } else {
        auto* num = new QValueAxis;
        num->setRange(0, static_cast<double>(values.size()) + 1);
        num->setLabelFormat("%d");
        num->applyNiceNumbers();
        num->setTitleText(QStringLiteral("序号（共 %1 个）").arg(values.size()));
        ax = num;
        dots->setMarkerSize(4);
        for (size_t i = 0; i < values.size(); ++i) {
            line->replace(static_cast<int>(i), static_cast<double>(i) + 1, values[i]);
            dots->replace(static_cast<int>(i), static_cast<double>(i) + 1, values[i]);
        }
    }
    auto* ay = new QValueAxis;
    double lo = values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    double hi = values.empty() ? 1 : *std::max_element(values.begin(), values.end());
    NiceRange(ay, lo, hi);
    if (!axisTitle.isEmpty()) ay->setTitleText(axisTitle);
    chart()->addAxis(ax, Qt::AlignBottom);
    chart()->addAxis(ay, Qt::AlignLeft);
    for (auto* s : {static_cast<QXYSeries*>(line), static_cast<QXYSeries*>(dots)}) {
        s->attachAxis(ax);
        s->attachAxis(ay);
    }
    connect(dots, &QScatterSeries::hovered, this, [this, labels, tips, values](const QPointF& p, bool on) {
        if (!on) return QToolTip::hideText();
        const int i = static_cast<int>(std::lround(p.x())) - (values.size() > kLabelled ? 1 : 0);
        if (i < 0 || i >= static_cast<int>(values.size())) return;
        const QString text = i < tips.size() ? tips[i] : QStringLiteral("%1：%2").arg(labels.value(i)).arg(values[static_cast<size_t>(i)]);
        QToolTip::showText(QCursor::pos(), text, this);
    });
    points_ = static_cast<int>(values.size());
}

void TStatChartView::ShowBars(const QString& title, const QStringList& labels, const std::vector<double>& values,
                              const QString& axisTitle) {
    ShowGroupedBars(title, labels, {axisTitle.isEmpty() ? QStringLiteral("次数") : axisTitle}, {values});
}

void TStatChartView::ShowGroupedBars(const QString& title, const QStringList& labels, const QStringList& setNames,
                                     const std::vector<std::vector<double>>& values) {
    Prepare(title);
    auto* series = new QBarSeries;
    double hi = 1;
    for (size_t k = 0; k < values.size(); ++k) {
        auto* set = new QBarSet(setNames.value(static_cast<int>(k)));
        set->setColor(k == 0 && values.size() == 1 ? config_.LineColor1 : StatSeriesColor(static_cast<int>(k)));
        for (double v : values[k]) {
            *set << v;
            hi = std::max(hi, v);
        }
        series->append(set);
        points_ += static_cast<int>(values[k].size());
    }
    series->setLabelsVisible(values.size() == 1 && labels.size() <= 30);
    chart()->addSeries(series);
    auto* ax = new QBarCategoryAxis;
    ax->append(labels);
    auto* ay = new QValueAxis;
    NiceRange(ay, 0, hi, true);
    chart()->addAxis(ax, Qt::AlignBottom);
    chart()->addAxis(ay, Qt::AlignLeft);
    series->attachAxis(ax);
    series->attachAxis(ay);
    if (values.size() > 1) chart()->legend()->show();
    connect(series, &QBarSeries::hovered, this, [this, labels](bool on, int index, QBarSet* set) {
        if (!on) return QToolTip::hideText();
        QToolTip::showText(QCursor::pos(), QStringLiteral("%1 %2：%3").arg(labels.value(index), set->label()).arg(set->at(index)), this);
    });
}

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

bool TStatChartView::SaveTo(const QString& file) { return grab().save(file); }

void TStatChartView::SaveWithDialog(const QString& name) {
    const QString file = ChooseSaveFile(this, QStringLiteral("PNG 图片(*.png)|*.png|位图文件(*.bmp)|*.bmp"), {}, name,
                                        QStringLiteral("png"));
    if (file.isEmpty()) return;
    if (!SaveTo(file)) ShowWarn(QStringLiteral("对不起，保存统计图表失败！"), this);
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
    const QPixmap pix = grab();
    const QRect page = p.viewport();
    const QSize size = pix.size().scaled(page.size(), Qt::KeepAspectRatio);
    p.setViewport(page.x(), page.y(), size.width(), size.height());
    p.setWindow(pix.rect());
    p.drawPixmap(0, 0, pix);
    p.end();
}

}  // namespace qzd::gui
