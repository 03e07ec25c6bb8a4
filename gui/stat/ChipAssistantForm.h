#pragma once
// 投注助手: league statistics for the four fixtures of an issue — head-to-head and home/away records,
// score tables and trend charts of one side, and the statistics of the three leagues — over one
// season or a span of match dates.
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>

#include "data/LotIssue.h"
#include "stat/HisStatForm.h"
#include "stat/LeagueStat.h"

namespace qzd::gui {

class TfrmChipAssistant : public TfrmStatBase {
    Q_OBJECT
public:
    explicit TfrmChipAssistant(const std::string& issue, QWidget* parent = nullptr);
    // Runs the item of the left bar with that caption.
    bool RunItem(const QString& caption);
    // Chooses fixture index (0..3).
    void SelectFixture(int index);

    QComboBox* cbxTeams = nullptr;
    QRadioButton* rdbSeason = nullptr;
    QRadioButton* rdbTime = nullptr;
    QComboBox* cbxSeason = nullptr;
    QDateEdit* edtFrom = nullptr;
    QDateEdit* edtTo = nullptr;

protected:
    void DoStat(int id) override;

private:
    TLeagueRange Range() const;
    TArrTeamVs teams_;
    TLeaguePair pair_;
    QTreeWidgetItem* grpPair_ = nullptr;
    QTreeWidgetItem* grpHome_ = nullptr;
    QTreeWidgetItem* grpAway_ = nullptr;
};

// The one non-modal window, for the issue, with fixture index (0..3) chosen.
void ShowChipAssistant(const std::string& issue, QWidget* parent, int fixture = 0);

}  // namespace qzd::gui
