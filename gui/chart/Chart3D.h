#pragma once
// 三维显示 of the statistics charts: the bars of a chart standing in a rotatable 3-D scene (one
// series of bars per bar set, one bar per label). The scene needs OpenGL; where it cannot start,
// the view says so in its place and keeps the bars it was given, so nothing else changes.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

namespace qzd::gui {

class TChart3D : public QWidget {
    Q_OBJECT
public:
    explicit TChart3D(QWidget* parent = nullptr);
    ~TChart3D() override;

    // One series per set name, one bar per label: values[set][label].
    void SetBars(const QString& title, const QStringList& labels, const QStringList& setNames,
                 const std::vector<std::vector<double>>& values);

    // Whether the scene could start; Message says why when it could not.
    bool Available() const;
    QString Message() const;

    // The bars as the series hold them (also when the scene could not start).
    int SeriesCount() const;
    QString SeriesName(int series) const;
    QStringList Labels() const;
    std::vector<double> SeriesValues(int series) const;
    QString Title() const;

    // Writes the scene as a PNG picture; false when it could not.
    bool SaveTo(const QString& file);

private:
    struct TImpl;
    std::unique_ptr<TImpl> d_;
};

// Writes a widget's drawing as an SVG picture, titled title; false when the file could not be written.
bool SaveWidgetSvg(QWidget* w, const QString& file, const QString& title);

}  // namespace qzd::gui
