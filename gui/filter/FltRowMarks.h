#pragma once
// Only ticked rows take part in a filter run. A row that holds a condition but is not ticked looks
// as if it should filter and does nothing, so it is marked (italic, greyed, with a hint), and the
// filter set learns its name so that the run's outcome names it too.
#include <QListWidgetItem>
#include <QString>
#include <QWidget>

namespace qzd::gui {

class TfrmMain;
struct TFltRow;

inline constexpr const char* kIdleRowHint = "未勾选，不参与过滤";
// The hint of the total-tolerance box: who takes part is chosen by the rows' 容错 boxes.
inline constexpr const char* kTotalErrHint =
    "总容错：勾选“容错”的过滤条件中，允许不满足的条件个数范围。\n"
    "各行的“容错”框决定哪些条件参与总容错；未勾选“容错”的条件一旦不满足，投注即被滤除。\n"
    "未勾选的行不参与过滤。";

// Whether a row holds a condition but is not ticked.
bool IsIdleRow(const TFltRow& row);
// Marks (or unmarks) one widget or list line as holding a condition that takes no part.
void MarkIdle(QWidget* w, bool idle);
void MarkIdleItem(QListWidgetItem* item, bool idle);

// Watches the advanced and plug-in rows of the main window: marks the idle ones and keeps the
// filter set's idle conditions in step with them; puts the hint on the total-tolerance box.
void InstallFltRowMarks(TfrmMain& main);
// Marks the rows and hands their idle names to the filter set now.
void RefreshFltRowMarks(TfrmMain& main);

}  // namespace qzd::gui
