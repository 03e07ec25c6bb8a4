#pragma once
// The sample history in the desktop app: the offer on a start with an empty database, and the
// load behind the progress window (also 数据 → 导入示例数据).
#include <QString>

class QWidget;

namespace qzd::gui {

// The question of the offer.
QString SampleDataQuestion();

// On a start: when the database holds no issue and the user has not declined in this application
// folder before, asks once whether to load the sample. "否" is kept in qzd.ini (SYSTEM,
// OfferSampleData=0), so that folder is never asked again. Returns whether rows were added.
bool OfferSampleData(QWidget* owner);

// Loads the sample behind the progress window (取消 stops it) and tells the outcome. Returns
// whether rows were added.
bool LoadSampleDataWithProgress(QWidget* owner);

}  // namespace qzd::gui
