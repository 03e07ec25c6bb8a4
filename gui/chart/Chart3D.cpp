/*
 * Shows bar sets as a rotatable 3-D bar scene and keeps them readable even when the scene cannot
 * start. The constructor either builds a Q3DBars in a window container or, with no OpenGL context,
 * a message label in its place. SetBars rebuilds one QBar3DSeries per set on each call, detaching
 * the old series from the graph before destroying them, and attaches the new ones only when a
 * graph exists. The accessors read back from the stored series, so they answer without a scene;
 * SaveTo needs the scene, while SaveWidgetSvg draws any widget.
 */
#include "chart/Chart3D.h"

#include <QLabel>
#include <QPainter>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QtDataVisualization/Q3DBars>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScene>
#include <QtDataVisualization/Q3DTheme>
#include <QtDataVisualization/QBar3DSeries>
#include <QtDataVisualization/QBarDataProxy>
#include <QtDataVisualization/QCategory3DAxis>
#include <QtDataVisualization/QValue3DAxis>
#include <algorithm>

namespace qzd::gui {

namespace {
// Colours cycle by set index: a fifth set (k = 4) gets the first colour again.
const QColor kSetColors[] = {QColor(220, 40, 40), QColor(40, 90, 200), QColor(30, 150, 60), QColor(230, 150, 20)};
}

struct TChart3D::TImpl {
    // Null means the scene could not start; Available and SaveTo test exactly this.
    Q3DBars* Graph = nullptr;  // owned by its container widget once the scene runs
    QString Message;
    QString Title;
    QStringList Labels;
    // The series live here, not in the graph, so that they keep their bars without a scene.
    std::vector<std::unique_ptr<QBar3DSeries>> Series;
    QLabel* lblTitle = nullptr;
};

TChart3D::TChart3D(QWidget* parent) : QWidget(parent), d_(std::make_unique<TImpl>()) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    d_->lblTitle = new QLabel;
    d_->lblTitle->setAlignment(Qt::AlignCenter);
    QFont f = d_->lblTitle->font();
    f.setBold(true);
    d_->lblTitle->setFont(f);
    lay->addWidget(d_->lblTitle);
    // The graph stays in the unique_ptr until the context check passes, so a graph without a
    // context is destroyed when the constructor returns early.
    auto graph = std::make_unique<Q3DBars>();
    if (!graph->hasContext()) {
        d_->Message = QStringLiteral("对不起，三维显示无法启动：本机的 OpenGL 图形环境不可用。\r\n请取消“三维显示”，以平面图表查看。");
        auto* lbl = new QLabel(d_->Message);
        lbl->setObjectName("lbl3DMessage");
        lbl->setAlignment(Qt::AlignCenter);
        lbl->setWordWrap(true);
        lay->addWidget(lbl, 1);
        return;
    }
    // Released only after the check succeeds, because createWindowContainer takes ownership of the
    // window it wraps.
    d_->Graph = graph.release();
    d_->Graph->activeTheme()->setType(Q3DTheme::ThemeQt);
    // The scene draws its labels into textures: the theme's small default reads as a smear.
    QFont font = d_->Graph->activeTheme()->font();
    font.setPointSize(48);
    d_->Graph->activeTheme()->setFont(font);
    d_->Graph->scene()->activeCamera()->setCameraPreset(Q3DCamera::CameraPresetIsometricRight);
    d_->Graph->setBarThickness(0.8f);
    d_->Graph->setBarSpacing(QSizeF(0.3, 0.3));
    d_->Graph->valueAxis()->setLabelFormat(QStringLiteral("%.0f"));
    QWidget* box = QWidget::createWindowContainer(d_->Graph, this);
    box->setMinimumSize(320, 240);
    lay->addWidget(box, 1);
}

TChart3D::~TChart3D() {
    // The graph must let go of the series before they are destroyed here.
    if (d_->Graph)
        for (auto& s : d_->Series) d_->Graph->removeSeries(s.get());
}

void TChart3D::SetBars(const QString& title, const QStringList& labels, const QStringList& setNames,
                       const std::vector<std::vector<double>>& values) {
    // Detaching comes first: clearing destroys the series, and the graph must not still hold them
    // then.
    if (d_->Graph)
        for (auto& s : d_->Series) d_->Graph->removeSeries(s.get());
    d_->Series.clear();
    d_->Title = title;
    d_->Labels = labels;
    d_->lblTitle->setText(title);
    // hi starts at 1, so empty, all-zero or negative sets still get a range of 0..1.1; with a
    // largest value of 50 the axis runs 0..55.
    double hi = 1;
    for (size_t k = 0; k < values.size(); ++k) {
        // Each set is a single row whose row label is its set name; the columns are the labels,
        // one bar each.
        auto* row = new QBarDataRow;
        for (double v : values[k]) {
            row->append(QBarDataItem(static_cast<float>(v)));
            hi = std::max(hi, v);
        }
        auto* rows = new QBarDataArray;
        rows->append(row);
        auto series = std::make_unique<QBar3DSeries>();
        series->setName(setNames.value(static_cast<int>(k)));
        series->setBaseColor(kSetColors[k % std::size(kSetColors)]);
        series->setItemLabelFormat(QStringLiteral("@seriesName @colLabel：@valueLabel"));
        // The proxy takes ownership of rows; a missing set name yields an empty row label, because
        // value() answers an empty string out of range.
        series->dataProxy()->resetArray(rows, {setNames.value(static_cast<int>(k))}, labels);
        d_->Series.push_back(std::move(series));
    }
    // Without a scene the series are still kept, so the accessors report the bars that were given.
    if (!d_->Graph) return;
    d_->Graph->valueAxis()->setRange(0, static_cast<float>(hi * 1.1));
    d_->Graph->columnAxis()->setLabels(labels);
    for (auto& s : d_->Series) d_->Graph->addSeries(s.get());
}

bool TChart3D::Available() const { return d_->Graph != nullptr; }
QString TChart3D::Message() const { return d_->Message; }
int TChart3D::SeriesCount() const { return static_cast<int>(d_->Series.size()); }
QString TChart3D::Title() const { return d_->Title; }
QStringList TChart3D::Labels() const { return d_->Labels; }

QString TChart3D::SeriesName(int series) const {
    // An out-of-range index answers an empty name instead of failing.
    return series >= 0 && series < SeriesCount() ? d_->Series[static_cast<size_t>(series)]->name() : QString();
}

std::vector<double> TChart3D::SeriesValues(int series) const {
    std::vector<double> out;
    if (series < 0 || series >= SeriesCount()) return out;
    const QBarDataProxy* proxy = d_->Series[static_cast<size_t>(series)]->dataProxy();
    if (proxy->rowCount() == 0) return out;
    // Only row 0 is read because SetBars puts exactly one row into each series.
    for (const QBarDataItem& item : *proxy->rowAt(0)) out.push_back(item.value());
    return out;
}

bool TChart3D::SaveTo(const QString& file) {
    if (!d_->Graph) return false;
    // Renders at the graph's current size with 4 multisample samples; QImage::save picks the
    // format from the file's suffix.
    return d_->Graph->renderToImage(4).save(file);
}

bool SaveWidgetSvg(QWidget* w, const QString& file, const QString& title) {
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setTitle(title);
    svg.setSize(w->size());
    svg.setViewBox(QRect(QPoint(0, 0), w->size()));
    QPainter p;
    if (!p.begin(&svg)) return false;
    w->render(&p);
    // The result of end() is returned because a failure to finish writing the SVG shows up there,
    // not in begin().
    return p.end();
}

}  // namespace qzd::gui
