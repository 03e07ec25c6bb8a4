#include "filter/FltErrAssistant.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/DbQuery.h"
#include "model/LotteryGlobals.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

QStringList DrawnIssues() {
    QStringList out;
    for (const auto& issue : TDbQuery::GetDrawnIssues()) out << Q(issue);
    return out;
}

std::vector<TDrawLine> DrawsBetween(const QString& a, const QString& b) {
    std::vector<TDrawLine> out;
    for (auto& d : TDbQuery::GetDrawsBetween(S(a), S(b))) out.push_back({std::move(d.Issue), std::move(d.Result)});
    return out;
}

TfrmFltErrAssistant::TfrmFltErrAssistant(const QString& itemName, bool total, TCompute compute, QWidget* parent)
    : TfrmBase(parent), name_(itemName), compute_(std::move(compute)) {
    setObjectName("frmFltErrAssistant");
    setWindowTitle(QStringLiteral("容错助手"));
    auto* lay = new QVBoxLayout(this);
    lblItem = new QLabel(QStringLiteral("过滤项目：") + itemName +
                         (total ? QStringLiteral(" 历史总容错统计") : QStringLiteral(" 历史容错统计")));
    lblItem->setObjectName("lblItem");
    lay->addWidget(lblItem);
    auto* row = new QHBoxLayout;
    cbxIssueMin = new QComboBox;
    cbxIssueMin->setObjectName("cbxIssueMin");
    cbxIssueMax = new QComboBox;
    cbxIssueMax->setObjectName("cbxIssueMax");
    const QStringList issues = DrawnIssues();
    cbxIssueMin->addItems(issues);
    cbxIssueMax->addItems(issues);
    const int recent = SysIni ? SysIni->ReadInteger("LotStat", "DefaultIssues", 30) : 30;
    cbxIssueMin->setCurrentIndex(std::max(0, static_cast<int>(issues.size()) - recent));
    cbxIssueMax->setCurrentIndex(static_cast<int>(issues.size()) - 1);
    auto* btnStat = new QPushButton(QStringLiteral("统计"));
    btnStat->setObjectName("btnStat");
    row->addWidget(new QLabel(QStringLiteral("期号：")));
    row->addWidget(cbxIssueMin);
    row->addWidget(new QLabel(QStringLiteral("～")));
    row->addWidget(cbxIssueMax);
    row->addWidget(btnStat);
    row->addStretch(1);
    lay->addLayout(row);
    txtView = new QTextBrowser;
    txtView->setObjectName("txtView");
    lay->addWidget(txtView, 1);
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
    lay->addLayout(foot);
    connect(btnStat, &QPushButton::clicked, this, [this] { Stat(); });
    connect(btnReturn, &QPushButton::clicked, this, [this] {
        result_ = Q(stat_.RangeText());
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 560);
}

void TfrmFltErrAssistant::Stat() {
    const auto draws = DrawsBetween(cbxIssueMin->currentText(), cbxIssueMax->currentText());
    stat_ = compute_ ? compute_(draws) : TErrStat();
    if (stat_.Empty()) {
        txtView->setHtml(QStringLiteral("<p>所选期号范围内没有开奖号码，无法统计。</p>"));
        lblResult->setText(QStringLiteral("统计结果："));
        return;
    }
    const QString head = QStringLiteral("<tr><th>期号</th><th>开奖结果</th><th>%1</th></tr>").arg(name_.toHtmlEscaped());
    QString html = "<table border=1 cellspacing=0 cellpadding=3 width=100%>" + head;
    for (const auto& r : stat_.Rows)
        html += QString("<tr><td align=center>%1</td><td align=center>%2</td><td align=center><font color=red>%3</font></td></tr>")
                    .arg(Q(r.Issue), Q(r.Result))
                    .arg(r.Count);
    html += head;
    html += QStringLiteral("<tr><td align=center>合计</td><td colspan=2>最小值：%1, 最大值：%2, 平均值：%3</td></tr></table>")
                .arg(stat_.Min)
                .arg(stat_.Max)
                .arg(stat_.Mean());
    txtView->setHtml(html);
    lblResult->setText(QStringLiteral("统计结果：") + Q(stat_.RangeText()));
}

QString TfrmFltErrAssistant::GetRange(const QString& itemName, bool total, TCompute compute, QWidget* parent) {
    TfrmFltErrAssistant w(itemName, total, std::move(compute), parent);
    w.Stat();
    if (w.exec() != QDialog::Accepted) return {};
    return w.Result();
}

}  // namespace qzd::gui
