// 投注结果替换: position replace, substring replace and code-frequency adjustment with a chart of
// the frequencies.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBarSeries>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "model/UnDoList.h"
#include "result/ResultForms.h"
#include "shell/MsgBox.h"
#include "shell/Help.h"

namespace qzd::gui {

namespace {
// Item index p-1 is the 0-based position that the replace, stat and adjust calls receive.
QComboBox* PositionBox(const char* name) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    for (int p = 1; p <= kPosCount; ++p) c->addItem(QStringLiteral("第%1场").arg(p));
    return c;
}
// The scope radio pair of a page: "all" and "the selected rows".
QHBoxLayout* ScopeRow(QRadioButton*& all, QRadioButton*& sel, const char* allText, const char* selText, QWidget* owner) {
    auto* row = new QHBoxLayout;
    all = new QRadioButton(QString::fromUtf8(allText));
    sel = new QRadioButton(QString::fromUtf8(selText));
    all->setChecked(true);
    auto* g = new QButtonGroup(owner);
    g->addButton(all);
    g->addButton(sel);
    row->addWidget(all);
    row->addWidget(sel);
    row->addStretch(1);
    return row;
}
QLineEdit* CodeText(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setMaxLength(12);
    // Only the digits 0 to 3 are accepted, up to 12 of them.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-3]*"), e));
    return e;
}
}  // namespace

TfrmResultAdjust::TfrmResultAdjust(TfrmMain* main, QWidget* parent) : TfrmBase(parent), main_(main) {
    setObjectName("frmResultAdjust");
    setWindowTitle(QStringLiteral("投注结果替换"));
    HelpContext = 502;
    resize(720, 540);
    auto* lay = new QVBoxLayout(this);
    pgcAdjust = new QTabWidget;
    pgcAdjust->setObjectName("pgcAdjust");
    lay->addWidget(pgcAdjust, 1);

    // 场次替换
    auto* pos = new QWidget;
    auto* pl = new QGridLayout(pos);
    // Page indexes 0, 1 and 2 match the index each action passes to Scope.
    pl->addLayout(ScopeRow(rdbScopeAll[0], rdbScopeSel[0], "替换全部投注结果", "只替换当前选中的投注结果", pos), 0, 0, 1, 4);
    cbxTeamID = PositionBox("cbxTeamID");
    pl->addWidget(cbxTeamID, 1, 0);
    auto* codes = new QHBoxLayout;
    for (int c = 0; c < kCodeCount; ++c) {
        chkCode[c] = new QCheckBox(QString::number(c));
        chkCode[c]->setObjectName(QString("chkCode%1").arg(c));
        codes->addWidget(chkCode[c]);
    }
    pl->addLayout(codes, 1, 1, 1, 3);
    rdbAllReplace = new QRadioButton(QStringLiteral("无条件替换（全部替换）"));
    rdbAllReplace->setChecked(true);
    rdbLimited = new QRadioButton(QStringLiteral("只替换该场结果为"));
    auto* cond = new QButtonGroup(pos);
    cond->addButton(rdbAllReplace);
    cond->addButton(rdbLimited);
    cbxReplaceLimited = new QComboBox;
    cbxReplaceLimited->setObjectName("cbxReplaceLimited");
    cbxReplaceLimited->addItems({"0", "1", "2", "3"});
    // Disabled until "只替换该场结果为" is chosen; the toggled signal keeps the combo enabled only while
    // that radio is checked.
    cbxReplaceLimited->setEnabled(false);
    connect(rdbLimited, &QRadioButton::toggled, cbxReplaceLimited, &QWidget::setEnabled);
    pl->addWidget(rdbAllReplace, 2, 0, 1, 4);
    pl->addWidget(rdbLimited, 3, 0);
    pl->addWidget(cbxReplaceLimited, 3, 1);
    pl->addWidget(new QLabel(QStringLiteral("的投注结果")), 3, 2);
    auto* btnPos = new QPushButton(QStringLiteral("替换"));
    btnPos->setObjectName("btnPosReplace");
    pl->addWidget(btnPos, 4, 3);
    pl->setRowStretch(5, 1);
    pgcAdjust->addTab(pos, QStringLiteral(" 场次替换 "));

    // 子串替换
    auto* sub = new QWidget;
    auto* sl = new QGridLayout(sub);
    sl->addLayout(ScopeRow(rdbScopeAll[1], rdbScopeSel[1], "全部结果", "当前选中的投注结果", sub), 0, 0, 1, 3);
    edtBeReplace = CodeText("edtBeReplace");
    edtReplaceWith = CodeText("edtReplaceWith");
    sl->addWidget(new QLabel(QStringLiteral("将")), 1, 0);
    sl->addWidget(edtBeReplace, 1, 1);
    sl->addWidget(new QLabel(QStringLiteral("替换为")), 2, 0);
    sl->addWidget(edtReplaceWith, 2, 1);
    auto* btnSub = new QPushButton(QStringLiteral("替换"));
    btnSub->setObjectName("btnSubReplace");
    sl->addWidget(btnSub, 3, 2);
    sl->setRowStretch(4, 1);
    pgcAdjust->addTab(sub, QStringLiteral(" 子串替换 "));

    // 号码频率调整
    auto* freq = new QWidget;
    auto* fl = new QVBoxLayout(freq);
    fl->addLayout(ScopeRow(rdbScopeAll[2], rdbScopeSel[2], "全部结果", "当前选中的投注结果", freq));
    auto* fbar = new QHBoxLayout;
    auto* btnStat = new QPushButton(QStringLiteral("频率统计"));
    btnStat->setObjectName("btnStat");
    chkStack = new QCheckBox(QStringLiteral("每场号码频率统计结果叠在一起"));
    chkStack->setObjectName("chkStack");
    chkStack->setChecked(true);
    fbar->addWidget(btnStat);
    fbar->addWidget(chkStack);
    fbar->addStretch(1);
    fl->addLayout(fbar);
    chart = new QChartView(new QChart);
    chart->setObjectName("chtFrequency");
    chart->setMinimumHeight(220);
    fl->addWidget(chart, 1);
    auto* adj = new QHBoxLayout;
    cbxTeamIdC = PositionBox("cbxTeamIdC");
    adj->addWidget(cbxTeamIdC);
    for (int c = 0; c < kCodeCount; ++c) {
        adj->addWidget(new QLabel(QStringLiteral("进%1球：").arg(c)));
        spn[c] = new QSpinBox;
        spn[c]->setObjectName(QString("spn%1").arg(c));
        spn[c]->setRange(0, 100);
        adj->addWidget(spn[c]);
        // Every change, including those made in code, reaches SpinChanged, which uses adjusting_
        // to skip its own updates.
        connect(spn[c], &QSpinBox::valueChanged, this, [this, c] { SpinChanged(c); });
    }
    auto* btnAdjust = new QPushButton(QStringLiteral("调整"));
    btnAdjust->setObjectName("btnAdjust");
    adj->addWidget(btnAdjust);
    fl->addLayout(adj);
    pgcAdjust->addTab(freq, QStringLiteral(" 号码频率调整 "));

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    auto* btnClose = new QPushButton(QStringLiteral("关 闭"));
    bar->addWidget(btnClose);
    bar->addWidget(MakeHelpButton());
    lay->addLayout(bar);

    connect(btnPos, &QPushButton::clicked, this, [this] { DoPositionReplace(); });
    connect(btnSub, &QPushButton::clicked, this, [this] { DoSubstringReplace(); });
    connect(btnStat, &QPushButton::clicked, this, [this] { DoFrequencyStat(); });
    connect(chkStack, &QCheckBox::toggled, this, [this] {
        // The chart is redrawn only once statistics exist.
        if (HasStat()) DrawChart();
    });
    // Switching position loads that position's percentages, or warns when no statistics have been
    // taken yet.
    connect(cbxTeamIdC, &QComboBox::currentIndexChanged, this, [this](int p) { LoadQuotas(p); });
    connect(btnAdjust, &QPushButton::clicked, this, [this] { DoFrequencyAdjust(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// For "selected" the serials come from the main window's selection; otherwise a
// default-constructed TResultScope is used.
TResultScope TfrmResultAdjust::Scope(int page) const {
    return rdbScopeSel[static_cast<size_t>(page)]->isChecked() ? SelectedSerials(main_) : TResultScope{};
}

// Each ticked code sets its bit: ticking 1 and 3 gives mask 0b1010. The limit is -1 for
// unconditional replace, otherwise the combo index, which equals the code because the items are
// "0" to "3".
bool TfrmResultAdjust::DoPositionReplace() {
    uint8_t mask = 0;
    for (int c = 0; c < kCodeCount; ++c)
        if (chkCode[c]->isChecked()) mask |= static_cast<uint8_t>(1u << c);
    TArrBinChipF recs = ResultChips ? ResultChips->GetAllChipBin() : TArrBinChipF{};
    const std::string m = PositionReplace(recs, Scope(0), cbxTeamID->currentIndex(), mask,
                                          rdbLimited->isChecked() ? cbxReplaceLimited->currentIndex() : -1);
    // recs is changed in place and committed only when PositionReplace returns no message.
    if (!m.empty()) {
        ShowWarn(Q(m), this);
        return false;
    }
    CommitMainResult(main_, recs);
    return true;
}

bool TfrmResultAdjust::DoSubstringReplace() {
    TArrBinChipF recs = ResultChips ? ResultChips->GetAllChipBin() : TArrBinChipF{};
    const std::string m = SubstringReplace(recs, Scope(1), S(edtBeReplace->text()), S(edtReplaceWith->text()));
    if (!m.empty()) {
        ShowWarn(Q(m), this);
        (m == kMsgReplaceEmpty ? edtBeReplace : edtReplaceWith)->setFocus();
        return false;
    }
    CommitMainResult(main_, recs);
    return true;
}

// Replaces stat_ with new statistics for the chosen scope. On success it redraws the chart and
// loads the spinners for the current position.
bool TfrmResultAdjust::DoFrequencyStat() {
    if (!ResultChips || !ResultChips->IsResultExists()) {
        ShowWarn(Q(kMsgResultEmpty), this);
        return false;
    }
    stat_ = ResultCountStat(ResultChips->GetAllChipBin(), Scope(2));
    if (stat_.Lines == 0) {
        ShowWarn(QString::fromUtf8(kMsgScopeBad), this);
        return false;
    }
    DrawChart();
    LoadQuotas(cbxTeamIdC->currentIndex());
    return true;
}

// Draws one bar set per code, each holding that code's percentage at every position, stacked or
// side by side as chkStack says, against a fixed 0..100 axis.
void TfrmResultAdjust::DrawChart() {
    auto* c = new QChart;
    c->setTitle(QStringLiteral("号码出现频率(%)"));
    QAbstractBarSeries* series = chkStack->isChecked() ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                                                       : static_cast<QAbstractBarSeries*>(new QBarSeries);
    for (int code = 0; code < kCodeCount; ++code) {
        auto* set = new QBarSet(QString::number(code));
        for (int p = 0; p < kPosCount; ++p) *set << stat_.Percent(p, code);
        series->append(set);
    }
    c->addSeries(series);
    auto* x = new QBarCategoryAxis;
    for (int p = 1; p <= kPosCount; ++p) x->append(QString::number(p));
    auto* y = new QValueAxis;
    y->setRange(0, 100);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    QChart* old = chart->chart();
    chart->setChart(c);
    // setChart hands the new chart to the view and releases the old one, so the old chart has to
    // be deleted here to avoid leaking it.
    delete old;
}

void TfrmResultAdjust::LoadQuotas(int pos) {
    if (!HasStat()) {
        ShowWarn(QString::fromUtf8(kMsgFreqFirst), this);
        return;
    }
    // adjusting_ stops SpinChanged from rebalancing while the stored values are loaded one spinner
    // at a time.
    adjusting_ = true;
    for (int c = 0; c < kCodeCount; ++c) spn[c]->setValue(stat_.Percent(pos, c));
    adjusting_ = false;
}

// Keeps the spinners summing to 100: the changed one is clamped to what the earlier ones leave,
// the next one takes the rest, and the later ones are set to 0. Example with four codes and 30 in
// spinner 0: setting spinner 1 to 90 gives a sum of 120, so it becomes 70, spinner 2 gets 0 and
// spinner 3 gets 0. Changing the last spinner only clamps it, so the total can fall below 100.
void TfrmResultAdjust::SpinChanged(int index) {
    if (adjusting_) return;
    adjusting_ = true;
    int sum = 0;
    for (int c = 0; c <= index; ++c) sum += spn[c]->value();
    if (sum > 100) {
        // The spinner may only go as far as the ones before it leave room for.
        spn[index]->setValue(spn[index]->value() - (sum - 100));
        sum = 100;
    }
    if (index + 1 < kCodeCount) spn[index + 1]->setValue(100 - sum);
    for (int c = index + 2; c < kCodeCount; ++c) spn[c]->setValue(0);
    adjusting_ = false;
}

// Applies the spinner percentages to the chosen position. After a commit the statistics are taken
// again, which refreshes the chart and the spinners, and their result is returned.
bool TfrmResultAdjust::DoFrequencyAdjust() {
    if (!HasStat()) {
        ShowWarn(QString::fromUtf8(kMsgFreqFirst), this);
        return false;
    }
    std::array<int, kCodeCount> percent{};
    for (int c = 0; c < kCodeCount; ++c) percent[c] = spn[c]->value();
    TArrBinChipF recs = ResultChips ? ResultChips->GetAllChipBin() : TArrBinChipF{};
    const std::string m = FrequencyAdjust(recs, Scope(2), cbxTeamIdC->currentIndex(), percent);
    if (!m.empty()) {
        ShowWarn(Q(m), this);
        return false;
    }
    CommitMainResult(main_, recs);
    return DoFrequencyStat();
}

namespace {
const TMenuRegistrar reg("投注结果替换", [](TfrmMain& w) {
    // The dialog opens only when a result exists and it is not combined.
    if (!ResultChips || !ResultChips->IsResultExists()) {
        ShowWarn(Q(kMsgResultEmpty), &w);
        return;
    }
    // A combined result needs the user's consent: answering No cancels the menu action. Otherwise
    // an undo point is recorded and the result uncombined. If uncombining fails, its error is
    // shown and the dialog does not open.
    if (ResultChips->CompoundIndicator != 0) {
        if (ShowQuestion(QString::fromUtf8(kMsgUncombineFirst), QMessageBox::Yes | QMessageBox::No, &w) != QMessageBox::Yes)
            return;
        if (UnDoList->DoRecord()) w.actUndo->setEnabled(true);
        if (!ResultChips->UnCombineResult()) {
            ShowWarn(Q(ResultChips->LastError()), &w);
            return;
        }
        w.AssignResult(1, true);
    }
    TfrmResultAdjust dlg(&w, &w);
    dlg.exec();
});
}  // namespace

}  // namespace qzd::gui
