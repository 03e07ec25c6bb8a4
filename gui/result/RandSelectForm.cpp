// 自由选注: random selection within a scope, or custom selection by serial or line count.
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "result/ResultForms.h"
#include "shell/MsgBox.h"
#include "shell/Help.h"

namespace qzd::gui {

namespace {
// Digits only, so signs and separators are refused; empty text passes the validator and is left to
// ParseCountText.
QLineEdit* NumberBox(const char* name, const char* text) {
    auto* e = new QLineEdit(QString::fromUtf8(text));
    e->setObjectName(name);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    e->setMaximumWidth(90);
    return e;
}
QRadioButton* Radio(const char* name, const char* text, bool on = false) {
    auto* r = new QRadioButton(QString::fromUtf8(text));
    r->setObjectName(name);
    r->setChecked(on);
    return r;
}
}  // namespace

TfrmRandSelect::TfrmRandSelect(TfrmMain* main, QWidget* parent) : TfrmBase(parent), main_(main) {
    setObjectName("frmRandSelect");
    setWindowTitle(QStringLiteral("自由选注"));
    HelpContext = 504;
    auto* lay = new QVBoxLayout(this);
    pageType = new QTabWidget;
    pageType->setObjectName("pageType");
    lay->addWidget(pageType);

    auto* random = new QWidget;
    auto* rl = new QGridLayout(random);
    // Money and scope are separate button groups, so each pair is exclusive on its own. The
    // defaults are a 2000 limit and the whole set.
    rdbMoneyLimit = Radio("rdbMoneyLimit", "限定投注金额为", true);
    rdbMoneyNoLimit = Radio("rdbMoneyNoLimit", "不限制投注金额");
    auto* money = new QButtonGroup(random);
    money->addButton(rdbMoneyLimit);
    money->addButton(rdbMoneyNoLimit);
    edtMoney1 = NumberBox("edtMoney1", "2000");
    rl->addWidget(rdbMoneyLimit, 0, 0);
    rl->addWidget(edtMoney1, 0, 1);
    rl->addWidget(new QLabel(QStringLiteral("元")), 0, 2);
    rl->addWidget(rdbMoneyNoLimit, 1, 0);
    rl->addWidget(new QLabel(QStringLiteral("选注范围(&S)")), 2, 0);
    rdbAll = Radio("rdbAll", "从所有投注结果中随机选择", true);
    rdbJiShu = Radio("rdbJiShu", "从所有奇数序号投注结果中选择");
    rdbOuShu = Radio("rdbOuShu", "从所有偶数序号投注结果中选择");
    rdbEquality = Radio("rdbEquality", "从所有投注结果中均匀选择");
    auto* scope = new QButtonGroup(random);
    int row = 3;
    for (auto* r : {rdbAll, rdbJiShu, rdbOuShu, rdbEquality}) {
        scope->addButton(r);
        rl->addWidget(r, row++, 0, 1, 3);
    }
    pageType->addTab(random, QStringLiteral(" 随机选注 "));

    auto* custom = new QWidget;
    auto* cl = new QGridLayout(custom);
    // One group chooses between the serial range and the line-count range; Execute reads the edit
    // pair that belongs to the checked radio.
    rdbFromTo = Radio("rdbFromTo", "选择第", true);
    rdbChipCount = Radio("rdbChipCount", "选择单个注数为：");
    auto* kind = new QButtonGroup(custom);
    kind->addButton(rdbFromTo);
    kind->addButton(rdbChipCount);
    edtFromID = NumberBox("edtFromID", "1");
    edtToID = NumberBox("edtToID", "1");
    edtChipCountMin = NumberBox("edtChipCountMin", "1");
    edtChipCountMax = NumberBox("edtChipCountMax", "999");
    cl->addWidget(rdbFromTo, 0, 0);
    cl->addWidget(edtFromID, 0, 1);
    cl->addWidget(new QLabel(QStringLiteral("至第")), 0, 2);
    cl->addWidget(edtToID, 0, 3);
    cl->addWidget(new QLabel(QStringLiteral("注")), 0, 4);
    cl->addWidget(rdbChipCount, 1, 0);
    cl->addWidget(edtChipCountMin, 1, 1);
    cl->addWidget(new QLabel(QStringLiteral("至")), 1, 2);
    cl->addWidget(edtChipCountMax, 1, 3);
    cl->addWidget(new QLabel(QStringLiteral("的注")), 1, 4);
    pageType->addTab(custom, QStringLiteral(" 自定义选注 "));

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("开始选注"));
    btnOK->setObjectName("btnOK");
    auto* btnClose = new QPushButton(QStringLiteral("关 闭"));
    bar->addWidget(btnOK);
    bar->addWidget(btnClose);
    bar->addWidget(MakeHelpButton());
    lay->addLayout(bar);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // The dialog closes only after a commit; after a warning it stays open for correction.
        if (Execute()) accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    SetKeepState(true);
}

bool TfrmRandSelect::Execute() {
    if (!ResultChips || !ResultChips->IsResultExists()) {
        ShowWarn(Q(kMsgResultEmpty), this);
        return false;
    }
    const int64_t before = ResultChips->LineTotal;
    TArrBinChipF kept;
    // The tab index chooses the mode: 0 is random selection, any other is custom selection.
    if (pageType->currentIndex() == 0) {
        TRandSelectArgs args;
        args.LimitMoney = rdbMoneyLimit->isChecked();
        // The amount is parsed only when a limit is chosen; on bad text the field is selected and
        // focused before the warning.
        if (args.LimitMoney && !ParseCountText(S(edtMoney1->text()), args.Money, false)) {
            edtMoney1->selectAll();
            edtMoney1->setFocus();
            ShowWarn(QString::fromUtf8(kMsgRandMoneyBad), this);
            return false;
        }
        // The first checked of odd, even and spread wins; if none of them is checked, the whole
        // set is used.
        args.Scope = rdbJiShu->isChecked()      ? TSelectScope::Odd
                     : rdbOuShu->isChecked()    ? TSelectScope::Even
                     : rdbEquality->isChecked() ? TSelectScope::Spread
                                                : TSelectScope::All;
        // A new generator seeded from the clock on each run gives different picks each time.
        // Random selection works on the uncombined lines.
        std::mt19937_64 gen(ClockSeed());
        kept = RandSelect(Uncombined(ResultChips->GetAllChipBin()), args, gen);
    } else {
        int64_t a = 0, b = 0;
        // Example: with rdbFromTo and the defaults, SelectBySerial gets 1 and 1; with
        // rdbChipCount, SelectByLineCount gets 1 and 999. This path uses the stored records
        // without Uncombined.
        QLineEdit* ea = rdbFromTo->isChecked() ? edtFromID : edtChipCountMin;
        QLineEdit* eb = rdbFromTo->isChecked() ? edtToID : edtChipCountMax;
        if (!ParseCountText(S(ea->text()), a, true) || !ParseCountText(S(eb->text()), b, true)) {
            ShowWarn(QString::fromUtf8(kMsgSelectParamBad), this);
            return false;
        }
        const TArrBinChipF recs = ResultChips->GetAllChipBin();
        kept = rdbFromTo->isChecked() ? SelectBySerial(recs, a, b) : SelectByLineCount(recs, a, b);
    }
    // The report compares LineTotal before the commit with LineTotal after it.
    CommitMainResult(main_, kept);
    ShowMsg(Q(RandSelectReport(before, ResultChips->LineTotal)), this);
    return true;
}

namespace {
const TMenuRegistrar reg("自由选注", [](TfrmMain& w) {
    TfrmRandSelect dlg(&w, &w);
    dlg.exec();
});
}  // namespace

}  // namespace qzd::gui
