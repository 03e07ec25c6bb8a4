#pragma once
// 复式310统计: per position the share of the given compound bets holding each code, and the first,
// second and third choice lines derived from it.
#include <QLabel>
#include <string>
#include <vector>

#include "shell/FormBase.h"
#include "stat/CodeStat.h"
#include "stat/StatChart.h"

namespace qzd::gui {

class TfrmStat310 : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmStat310(const std::vector<std::string>& bets, QWidget* parent = nullptr);
    // 返回结果: closes with OK when the first line has eight codes, else says why.
    void ReturnResult();
    const TStat310& Stat() const { return stat_; }
    // Shows the window modally; true with the three choice lines after 返回结果.
    // caption: the window's title when the caller names the bets (e.g. the media's tips).
    static bool Run(const std::vector<std::string>& bets, QWidget* parent, std::array<std::string, 3>* choices,
                    const QString& caption = {});

    TStatChartView* chtStat = nullptr;
    QLabel* lblFirst = nullptr;
    QLabel* lblSecond = nullptr;
    QLabel* lblThird = nullptr;

private:
    TStat310 stat_;
};

}  // namespace qzd::gui
