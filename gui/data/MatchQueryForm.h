#pragma once
// 比赛信息查询 (TfrmMatchQuery): picks a league match for a fixture, by league, season and round or
// by day. 确 定 (or a double click) takes the current match.
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "shell/FormBase.h"

namespace qzd::gui {

class TfrmMatchQuery : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmMatchQuery(QWidget* parent = nullptr);

    void LeagueChanged();
    void SeasonChanged();
    // 查 询 of the season page / the date page.
    void QueryByRound();
    void QueryByDate();
    // The current match: key and short names (0 and "" when none).
    int MatchID() const;
    QString HostTeam() const;
    QString VisitTeam() const;

    void accept() override;

    QTabWidget* pgcQuery = nullptr;
    QComboBox *cbxLeague = nullptr, *cbxSeason = nullptr, *cbxRound = nullptr, *cbxLeague2 = nullptr;
    QDateEdit* dtpDate = nullptr;
    QPushButton *btnQuery = nullptr, *btnQuery2 = nullptr, *btnOK = nullptr, *btnClose = nullptr, *btnHelp = nullptr;
    QTableWidget* grdMatch = nullptr;

private:
    QString Cell(int col) const;
};

}  // namespace qzd::gui
