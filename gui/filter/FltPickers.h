#pragma once
// Small controls the filter windows are assembled from: a row of labelled check boxes (codes,
// matches, values, scores), the bound drop-downs, the 保留/滤除 pair, and the bridge to the
// filter assistant that another window provides.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <vector>

class QBoxLayout;

namespace qzd::gui {

QPushButton* FltButton(const QString& text, const char* name);

// Check boxes in a grid of `columns`, named prefix + 1..n and captioned by the texts. The boxes
// keep no state of their own in qzd.ini: they show the condition line being edited.
class TCheckGroup : public QGroupBox {
    Q_OBJECT
public:
    TCheckGroup(const QString& title, const QStringList& texts, const QString& prefix, int columns,
                QWidget* parent = nullptr);
    QStringList Checked() const;         // captions of the checked boxes, in order
    void SetChecked(const QStringList& captions);
    bool IsChecked(int i) const { return boxes[i]->isChecked(); }
    void SetAll(bool on);                // enabled boxes only
    int Count() const { return static_cast<int>(boxes.size()); }
    // "Y"/"n" per box.
    QString Flags(QChar off = 'n') const;
    void SetFlags(const QString& flags);
    std::vector<QCheckBox*> boxes;
};

// cbxMin / cbxMax offering lo..hi, with a caption between them.
struct TBoundBoxes {
    QComboBox* cbxMin = nullptr;
    QComboBox* cbxMax = nullptr;
    QLabel* lblBound = nullptr;
    QWidget* row = nullptr;
    void Fill(int lo, int hi, int presetLow, int presetHigh);
    int Low() const { return cbxMin->currentText().toInt(); }
    int High() const { return cbxMax->currentText().toInt(); }
    void Select(int low, int high);
};
TBoundBoxes MakeBoundBoxes(const QString& caption, int lo, int hi, int presetLow, int presetHigh);

// 保留 / 滤除.
struct TKeepDelete {
    QRadioButton* rdbKeep = nullptr;
    QRadioButton* rdbDelete = nullptr;
    QWidget* row = nullptr;
    bool Keep() const { return rdbKeep->isChecked(); }
    void Set(bool keep) { (keep ? rdbKeep : rdbDelete)->setChecked(true); }
    QString Prefix() const { return Keep() ? "K|" : "D|"; }
};
TKeepDelete MakeKeepDelete(bool keepPreset);

// 过滤助手 of the history statistics: whether it is there, and asking it for a range low~high for
// a filter name and a statistics setting. False when it is missing, cancelled or gave no range.
bool FltAssistantAvailable();
bool AskFltAssistant(QWidget* parent, const QString& name, const QString& setting, int& low, int& high);

// Before lines are imported from a file: whether the list is cleared first ("SYSTEM"/
// "ClearFlt4Load": 1 always, 2 never, otherwise the user is asked).
bool ClearBeforeImport(QWidget* parent);

// The match captions 01..04 and the value captions 0..n.
QStringList NumberCaptions(int from, int to, int width = 1);

}  // namespace qzd::gui

namespace qzd {
class TFilter;
}
namespace qzd::gui {
class TfrmFltBase;
class TfrmSupFltBase;

// Shows a kind's window on a filter and, on 确 定, hands back its condition text. A window closed
// without a change leaves the filter's text exactly as it was (no normalised spelling of a
// tolerance line or of the line order creeps in).
bool RunFilterWindow(TfrmFltBase& w, TFilter& f);
// The window keeps its editor controls in qzd.ini under its objectName; the tolerance controls
// show the condition text and stay out of it.
void KeepEditorState(TfrmFltBase& w);
// ▲批量过滤助手 of a list window: asks the aide's settings and rewrites the ranges of its lines.
void RunBatAssistant(TfrmSupFltBase& w);
// The box layout under root that holds child (nullptr when none).
QBoxLayout* BoxLayoutOf(QWidget* root, QWidget* child);

}  // namespace qzd::gui
