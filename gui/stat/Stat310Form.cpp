/*
 * Shows, for a list of compound bets, a grouped bar chart with one group per position and four
 * series labelled 0 to 3, plus the three choice lines that CalcStat310 derives. The statistics are
 * computed once in the constructor and held in stat_. 返回结果 accepts the dialog only when the first
 * choice has kPosCount codes, and Run then hands the three lines back. A registered named action
 * wraps Run so that other windows can pass bets as text and receive the lines as text.
 */
#include "stat/Stat310Form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/FeatureHooks.h"
#include "shell/Help.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

TfrmStat310::TfrmStat310(const std::vector<std::string>& bets, QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmStat310");
    setWindowTitle(QStringLiteral("复式310统计"));
    stat_ = CalcStat310(bets);
    auto* lay = new QVBoxLayout(this);
    chtStat = new TStatChartView;
    chtStat->setObjectName("chtStat");
    lay->addWidget(chtStat, 1);
    auto* form = new QFormLayout;
    lblFirst = new QLabel(Q(stat_.Choice[0]));
    lblFirst->setObjectName("lblFirst");
    lblSecond = new QLabel(Q(stat_.Choice[1]));
    lblSecond->setObjectName("lblSecond");
    lblThird = new QLabel(Q(stat_.Choice[2]));
    lblThird->setObjectName("lblThird");
    form->addRow(QStringLiteral("第一选择："), lblFirst);
    form->addRow(QStringLiteral("第二选择："), lblSecond);
    form->addRow(QStringLiteral("第三选择："), lblThird);
    lay->addLayout(form);
    auto* row = new QHBoxLayout;
    auto* btnReturn = new QPushButton(QStringLiteral("返回结果"));
    btnReturn->setObjectName("btnReturn");
    auto* btnClose = new QPushButton(QStringLiteral("关闭"));
    row->addStretch(1);
    row->addWidget(btnReturn);
    row->addWidget(btnClose);
    row->addWidget(MakeHelpButton());
    lay->addLayout(row);
    connect(btnReturn, &QPushButton::clicked, this, [this] { ReturnResult(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The warning comes before the chart is drawn; the window still opens and shows whatever stat_
    // holds.
    if (stat_.Failed) ShowWarn(QString::fromUtf8(kMsgStat310Failed), this);
    QStringList labels;
    // shares[c][p] is Percent(p, c), so each of the four series holds one value per position in
    // position order.
    std::vector<std::vector<double>> shares(4);
    for (int p = 0; p < kPosCount; ++p) {
        labels << QString::number(p + 1);
        for (int c = 0; c < 4; ++c) shares[static_cast<size_t>(c)].push_back(stat_.Percent(p, c));
    }
    chtStat->ShowGroupedBars(QStringLiteral("复式310统计（%）"), labels,
                             {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, shares);
    resize(720, 520);
}

void TfrmStat310::ReturnResult() {
    // Only the length is checked: a first line of any other length, empty included, keeps the
    // dialog open.
    if (stat_.Choice[0].size() != kPosCount) {
        ShowWarn(QString::fromUtf8(kMsgStat310NoBet), this);
        return;
    }
    accept();
}

bool TfrmStat310::Run(const std::vector<std::string>& bets, QWidget* parent, std::array<std::string, 3>* choices,
                      const QString& caption) {
    // The dialog lives on the stack, so Stat() is read after exec returns and before the dialog is
    // destroyed.
    TfrmStat310 w(bets, parent);
    if (!caption.isEmpty()) w.setWindowTitle(caption);
    // 关闭 or closing the window gives false and leaves *choices unchanged.
    if (w.exec() != QDialog::Accepted) return false;
    if (choices) *choices = w.Stat().Choice;
    return true;
}

namespace {
// For the windows that hold lists of compound bets (the super media filter): Text in = the bets, one
// per line; Name = the window's caption ("" keeps its own); Text out = the first, second and third
// choice lines, one per line.
const TNamedActionRegistrar regStat310(kActStat310, [](TActionArgs& args) {
    std::vector<std::string> bets;
    // Every line is trimmed and kept, blank ones included, so a trailing newline adds an empty
    // bet.
    for (const QString& line : args.Text.split('\n')) bets.push_back(S(line.trimmed()));
    std::array<std::string, 3> choices;
    if (!TfrmStat310::Run(bets, args.Parent, &choices, args.Name)) return false;
    // The input text is replaced by the first, second and third lines joined with newlines, in
    // that order.
    args.Text = Q(choices[0] + "\n" + choices[1] + "\n" + choices[2]);
    return true;
});
}  // namespace

}  // namespace qzd::gui
