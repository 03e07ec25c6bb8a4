/*
 * A modal dialog on TfrmStat for a single filter condition. The item tree is hidden and the window
 * runs one statistic, FltAssistantStat, of the given name and setting over the chosen issue range.
 * It shows the result as a table or a series, and the proposed answer in the footer. 返回设置 hands
 * that answer back through Result, and GetFlt wraps the whole exchange, returning the answer or
 * "".
 */
#include "stat/FltAssistantForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/FeatureHooks.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {
// The walk kind of the assistant's single item.
constexpr int kAssistItem = kChartItemBase;
}  // namespace

TfrmFltAssistant::TfrmFltAssistant(const QString& name, const QString& setting, QWidget* parent)
    : TfrmStat(parent), name_(name), setting_(setting) {
    setObjectName("frmFltAssistant");
    setWindowTitle(QStringLiteral("过滤助手"));
    pnlLeft->hide();
    auto* root = static_cast<QVBoxLayout*>(layout());
    auto* head = new QLabel(QStringLiteral("历史数据统计"));
    QFont f = head->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    head->setFont(f);
    root->insertWidget(0, head);
    lblItem = new QLabel(QStringLiteral("过滤项目：") + name + QStringLiteral("(") + setting + QStringLiteral(")"));
    lblItem->setObjectName("lblItem");
    root->insertWidget(1, lblItem);
    auto* foot = new QHBoxLayout;
    lblResult = new QLabel(QStringLiteral("统计结果："));
    lblResult->setObjectName("lblResult");
    auto* btnReturn = new QPushButton(QStringLiteral("返回设置"));
    btnReturn->setObjectName("btnReturn");
    auto* btnCancel = new QPushButton(QStringLiteral("取消"));
    btnCancel->setObjectName("btnCancel");
    foot->addWidget(lblResult, 1);
    foot->addWidget(btnReturn);
    foot->addWidget(btnCancel);
    root->addLayout(foot);
    connect(btnReturn, &QPushButton::clicked, this, [this] {
        // Stored before accept so Result() still holds it after exec returns; 取消 leaves it empty.
        result_ = Answer();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 620);
    // The only item is set up and run at once, so the window opens with its result already shown.
    cur_ = {kAssistItem, S(name), S(setting)};
    DoStat(cur_.Id);
}

// The id is ignored; every run uses the name and setting given at construction.
void TfrmFltAssistant::DoStat(int) {
    ClearAllChart();
    const int kind = StatKindOfName(S(name_));
    // The same-hit statistic looks at the whole history.
    if (kind == 625 && !range_.Empty()) {
        // Moves Low to the last entry of the issue list and updates the range boxes to match. An
        // empty range is left alone.
        range_.Low = static_cast<int>(range_.Issues.size()) - 1;
        SyncRangeBoxes();
    }
    const std::string low = LowIssue(), high = HighIssue();
    const TFltAssistResult r = FltAssistantStat(S(name_), S(setting_), low, high, View());
    if (!r.Ok) {
        // A failed statistic clears the answer and shows the returned message instead of a result.
        SetAnswer({});
        lblResult->setText(QStringLiteral("统计结果：") + Q(r.Message));
        return;
    }
    // The media walks title their chart with the name over a blank line.
    const QString caption = (kind == 623 || kind == 625) ? name_ + QStringLiteral("\n ") : name_;
    if (r.TableOnly) ShowTablePage(name_, r.Html);
    else ShowSeries(caption, r.Kind, r.Series);
    SetAnswer(Q(r.Answer));
    lblResult->setText(QStringLiteral("统计结果：") + Answer());
}

// The dialog lives on the stack only for this call. Even an accepted run can return "" when the
// answer was empty.
QString TfrmFltAssistant::GetFlt(const QString& name, const QString& setting, QWidget* parent) {
    TfrmFltAssistant w(name, setting, parent);
    if (w.exec() != QDialog::Accepted) return {};
    return w.Result();
}

namespace {
const TNamedActionRegistrar regAssistant(kActFltAssistant, [](TActionArgs& args) {
    const QString text = TfrmFltAssistant::GetFlt(args.Name, args.Text, args.Parent);
    // An empty answer reports false and leaves args.Text as it was; otherwise the answer replaces
    // it.
    if (text.isEmpty()) return false;
    args.Text = text;
    return true;
});
}  // namespace

}  // namespace qzd::gui
