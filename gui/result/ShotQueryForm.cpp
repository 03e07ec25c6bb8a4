// 中奖查询: every single line of the result set against a draw, typed or taken from an issue.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#include "data/LotIssue.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "model/LotteryGlobals.h"
#include "result/ResultForms.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"
#include "shell/Help.h"

namespace qzd::gui {

namespace {
// The ini section where the query line is kept between openings of the window.
constexpr const char* kSection = "frmShotQuery";

// The query line box keeps only 0..3, '#' and '*', at most eight of them.
QString CleanQueryText(const QString& text) {
    QString out;
    for (QChar c : text)
        if ((c >= '0' && c <= '3') || c == '#' || c == '*') out += c;
    return out.left(kPosCount);
}
}  // namespace

TfraQueryChip::TfraQueryChip(QWidget* parent) : QFrame(parent) {
    setObjectName("fraChip");
    setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(2);
    for (int p = 0; p < kPosCount; ++p) {
        // The position number is zero-padded to two digits. Even indices are marked 主 and odd ones
        // 客, so p=0 gives "01[主]" and p=1 gives "02[客]".
        auto* label = new QLabel(QStringLiteral("%1[%2]").arg(p + 1, 2, 10, QChar('0')).arg(p % 2 ? "客" : "主"));
        g->addWidget(label, 0, p, Qt::AlignHCenter);
        auto* e = new QLineEdit;
        e->setObjectName(QString("edtPos%1").arg(p + 1));
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(44);
        // Two characters while typing: the one typed replaces the one the box held.
        e->setMaxLength(2);
        // The validator accepts up to two characters from the allowed set. BoxEdited then cuts the
        // text back to one.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-3#*]{0,2}"), e));
        g->addWidget(e, 1, p, Qt::AlignHCenter);
        edtPos[p] = e;
        // textEdited fires only on user input, not on setText, so SetChip and BoxEdited's own
        // setText do not re-enter here.
        connect(e, &QLineEdit::textEdited, this, [this, p] { BoxEdited(p); });
    }
}

void TfraQueryChip::BoxEdited(int pos) {
    QLineEdit* e = edtPos[pos];
    QString t = e->text();
    // The typed character is the one just before the cursor. If the box holds "2" and "1" is typed
    // after it, the text is "21", the cursor is at 2, and mid(1,1) keeps "1". Typed before it, the
    // text is "12", the cursor is at 1, and mid(0,1) also keeps "1".
    if (t.size() > 1) t = t.mid(std::max(0, e->cursorPosition() - 1), 1);
    e->setText(t);
    // Focus moves on only when the box is non-empty and is not the last one. selectAll lets the
    // next keystroke replace that box's character.
    if (!t.isEmpty() && pos + 1 < kPosCount) {
        edtPos[pos + 1]->setFocus();
        edtPos[pos + 1]->selectAll();
    }
    emit chipEdited();
}

QString TfraQueryChip::GetChip() const {
    int last = -1;
    for (int p = 0; p < kPosCount; ++p)
        if (!edtPos[p]->text().isEmpty()) last = p;
    QString out;
    // For example, boxes "1", "" and "3" followed by empty boxes read "1#3", and trailing empty
    // boxes are dropped.
    for (int p = 0; p <= last; ++p) out += edtPos[p]->text().isEmpty() ? QString("#") : edtPos[p]->text();
    return out;
}

void TfraQueryChip::SetChip(const QString& text) {
    // One character per box; boxes past the end of the text are cleared.
    for (int p = 0; p < kPosCount; ++p) edtPos[p]->setText(p < text.size() ? text.mid(p, 1) : QString());
}

TfrmShotQuery::TfrmShotQuery(QWidget* parent) : TfrmFileBase(parent) {
    setObjectName("frmShotQuery");
    setWindowTitle(QStringLiteral("中奖查询"));
    HelpContext = 602;
    resize(760, 520);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("历史开奖结果：")), 0, 0);
    cbxIssue = new QComboBox;
    cbxIssue->setObjectName("cbxIssue");
    top->addWidget(cbxIssue, 0, 1);
    lblHisBonus = new QLabel(QStringLiteral("0 元"));
    lblHisBonus->setObjectName("lblHisBonus");
    top->addWidget(lblHisBonus, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("查询号码：")), 1, 0);
    edtAChip = new QLineEdit;
    edtAChip->setObjectName("edtAChip");
    edtAChip->setMaxLength(kPosCount);
    top->addWidget(edtAChip, 1, 1);
    fraChip = new TfraQueryChip;
    top->addWidget(fraChip, 2, 0, 1, 3, Qt::AlignLeft);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("查询范围：")));
    cbxFW1 = new QComboBox;
    cbxFW1->setObjectName("cbxFW1");
    cbxFW2 = new QComboBox;
    cbxFW2->setObjectName("cbxFW2");
    range->addWidget(cbxFW1);
    range->addWidget(new QLabel(QStringLiteral("≤命中≤")));
    range->addWidget(cbxFW2);
    top->addLayout(range, 1, 2);
    lay->addLayout(top);

    auto* buttons = new QHBoxLayout;
    btnQuery = new QPushButton(QStringLiteral("中奖查询"));
    btnQuery->setObjectName("btnQuery");
    btnSave = new QPushButton(QStringLiteral("保存"));
    btnSave->setObjectName("btnSave");
    auto* saveMenu = new QMenu(btnSave);
    actSaveResult = saveMenu->addAction(QStringLiteral("导出查询结果"));
    actSaveResult->setObjectName("actSaveResult");
    actSaveChip = saveMenu->addAction(QStringLiteral("导出投注结果"));
    actSaveChip->setObjectName("actSaveChip");
    btnSave->setMenu(saveMenu);
    auto* btnClose = new QPushButton(QStringLiteral("关 闭"));
    buttons->addWidget(btnQuery);
    buttons->addWidget(btnSave);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    buttons->addWidget(MakeHelpButton());
    lay->addLayout(buttons);

    lvwQuery = new QTreeWidget;
    lvwQuery->setObjectName("lvwQuery");
    lvwQuery->setRootIsDecorated(false);
    lvwQuery->setHeaderLabels({QStringLiteral("注号"), QStringLiteral("查奖投注"), QStringLiteral("投注结果"),
                               QStringLiteral("中奖等级"), QStringLiteral("奖金")});
    MakeCopyableSortable(lvwQuery);
    lay->addWidget(lvwQuery, 1);
    stpInfo = new QLabel;
    stpInfo->setObjectName("stpInfo");
    stpInfo->setWordWrap(true);
    lay->addWidget(stpInfo);

    mods_ = LoadCurQueryMod();
    // The query needs exactly kPosCount+1 modes. With any other count the query button stays
    // disabled, although the window still opens.
    if (mods_.size() != static_cast<size_t>(kPosCount + 1)) {
        btnQuery->setEnabled(false);
        ShowWarn(QString::fromUtf8(kMsgQueryModBad), this);
    }
    for (const auto& m : mods_) {
        cbxFW1->addItem(Q(m.HitsText));
        cbxFW2->addItem(Q(m.HitsText));
    }
    // setCurrentText picks the item whose text matches and leaves the box unchanged when there is
    // none.
    cbxFW1->setCurrentText("6");
    cbxFW2->setCurrentText("8");

    // Only user edits are cleaned here. The cleaned setText triggers textChanged, which copies the
    // line into the frame.
    connect(edtAChip, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString clean = CleanQueryText(t);
        if (clean != t) edtAChip->setText(clean);
    });
    // The line box and the frame show the same query line, whichever of them was changed.
    connect(edtAChip, &QLineEdit::textChanged, this, [this](const QString& t) {
        // While the frame writes the line back, the guard stops the box from resetting the frame.
        // Otherwise an empty middle box would be refilled with '#' and the focus and selection
        // from BoxEdited would be lost.
        if (!syncing_) fraChip->SetChip(t);
    });
    connect(fraChip, &TfraQueryChip::chipEdited, this, [this] {
        syncing_ = true;
        edtAChip->setText(fraChip->GetChip());
        syncing_ = false;
    });
    connect(cbxIssue, &QComboBox::currentTextChanged, this, [this] { IssueChanged(); });
    connect(btnQuery, &QPushButton::clicked, this, [this] { DoQuery(); });
    connect(actSaveResult, &QAction::triggered, this, [this] { SaveQueryResult(); });
    connect(actSaveChip, &QAction::triggered, this, [this] { SaveQueryChip(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    const QStringList issues =
        Q(TLotIssueOne::GetLotIssues(true)).split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
    cbxIssue->addItems(issues);
    if (!CurIssue.empty()) cbxIssue->setCurrentText(Q(CurIssue));
    // Called once explicitly, so prizes and the bonus label are set even when adding items emitted
    // no change, for example when the issue list is empty.
    IssueChanged();

    const QString last = SysIni ? Q(SysIni->ReadString(kSection, "LastChip")) : QString();
    if (!last.isEmpty() && last != edtAChip->text()) {
        // A line shorter than kPosCount means no full draw was loaded, so the last typed line is
        // taken without asking. Otherwise the user chooses between the two.
        bool take = edtAChip->text().size() < kPosCount;
        if (!take) {
            const QString ask = QStringLiteral("您上次录入的查询号码跟当前期开奖号码不相同，要继续导入吗？\r\n\r\n"
                                               "[是] 继续导入您上次录入的查询号码\r\n[否] 导入当前期开奖号码（第") +
                                cbxIssue->currentText() + QStringLiteral("期）");
            take = ShowQuestion(ask, QMessageBox::Yes | QMessageBox::No, this) == QMessageBox::Yes;
        }
        if (take) edtAChip->setText(CleanQueryText(last));
    }
}

TfrmShotQuery::~TfrmShotQuery() {
    // The line is stored when the window is destroyed, so it is read back the next time the window
    // opens.
    if (SysIni) SysIni->WriteString(kSection, "LastChip", S(edtAChip->text()));
}

void TfrmShotQuery::IssueChanged() {
    // Cleared first, so an unknown or empty issue leaves all three prizes at zero.
    prizes_ = {};
    const std::string issue = S(cbxIssue->currentText().trimmed());
    TLotIssueInfo info;
    if (!issue.empty() && TLotIssueOne::GetLotIssueInfo(issue, info)) {
        prizes_ = {info.Bonus1, info.Bonus2, info.Bonus3};
        // Only a draw of at least kPosCount characters replaces the query line; a shorter one
        // leaves the line as it is.
        if (info.Result.size() >= static_cast<size_t>(kPosCount))
            edtAChip->setText(CleanQueryText(Q(info.Result.substr(0, kPosCount))));
    }
    lblHisBonus->setText(QStringLiteral("%1 元").arg(prizes_[0]));
}

bool TfrmShotQuery::DoQuery() {
    if (!ResultChips || !ResultChips->IsResultExists()) {
        ShowMsg(QString::fromUtf8(kMsgQueryNoResult), this);
        return false;
    }
    TBinChipF query{};
    // ParseQueryLine returns an empty text on success and otherwise the message to show.
    if (const std::string m = ParseQueryLine(S(edtAChip->text()), query); !m.empty()) {
        ShowWarn(Q(m), this);
        edtAChip->setFocus();
        return false;
    }
    lvwQuery->clear();
    // The lower box cbxFW1 and the upper box cbxFW2 are passed by index, upper first, together
    // with the current issue's prizes.
    SetWinLevelStr(mods_, cbxFW2->currentIndex(), cbxFW1->currentIndex(), prizes_);
    const TBinChipF* recs = ResultChips->Records();
    const size_t count = static_cast<size_t>(ResultChips->RecordCount);
    TWinQueryResult found;
    if (!RunResultWork([&](IProgress& progress) { found = qzd::DoQuery(recs, count, query, mods_, progress); }, this))
        return false;
    result_ = std::move(found);
    // A cancelled or overflowing query clears result_, so both save actions then report an empty
    // result.
    if (result_.Cancelled) {
        result_ = {};
        stpInfo->clear();
        return false;
    }
    if (result_.Overflow) {
        const QString why = Q(result_.Text);
        result_ = {};
        stpInfo->setText(why);
        ShowWarn(why, this);
        return false;
    }
    // Sorting is turned off while items are added so they keep the query's order.
    lvwQuery->setSortingEnabled(false);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<int>(result_.Found.size()));
    for (const auto& b : result_.Found) {
        const TWinMod& m = mods_[static_cast<size_t>(b.ModIndex)];
        auto* it = new QTreeWidgetItem;
        // Serial and prize are stored as numbers, so clicking those columns sorts numerically
        // rather than as text.
        it->setData(0, Qt::DisplayRole, static_cast<qlonglong>(b.Serial));
        it->setText(1, Q(ChipText::Bracket(b.Line)));
        it->setText(2, Q(ChipText::Bracket(b.Record)));
        it->setText(3, Q(m.Name));
        it->setData(4, Qt::DisplayRole, static_cast<qlonglong>(m.Prize));
        // A row with a prize of 1 or more gets the apply icon; otherwise it gets the "no" icon.
        it->setIcon(0, style()->standardIcon(m.Prize >= 1 ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogNoButton));
        items << it;
    }
    lvwQuery->addTopLevelItems(items);
    // The rows keep the query's order (level, then serial number) until a column is clicked.
    lvwQuery->header()->setSortIndicator(-1, Qt::AscendingOrder);
    lvwQuery->setSortingEnabled(true);
    stpInfo->setText(Q(result_.Text));
    ShowMsg(Q(result_.Text), this);
    return true;
}

bool TfrmShotQuery::SaveQueryResult() {
    if (result_.Found.empty()) {
        ShowWarn(QString::fromUtf8(kMsgQueryEmpty), this);
        return false;
    }
    int filterIndex = 0;
    QString file = ChooseSaveFile(this, QStringLiteral("文本文件(*.txt)|*.txt|逗号分隔值文件(*.csv)|*.csv"), Q(DefaultChipDir),
                                  cbxIssue->currentText() + QStringLiteral("中奖查询结果"), "txt", &filterIndex);
    if (file.isEmpty()) return false;
    // Filter index 1 is the second filter, CSV. Any other choice saves as text.
    const std::string path = WithQueryExtension(S(file), filterIndex == 1 ? "csv" : "txt");
    const std::string m = SaveQueryLines(path, QueryResultLines(result_.Found, mods_));
    if (!m.empty()) {
        ShowWarn(Q(m), this);
        return false;
    }
    ShowMsg(QString::fromUtf8(kMsgQuerySaved) + "\r\n" + Q(path), this);
    return true;
}

bool TfrmShotQuery::SaveQueryChip() {
    if (result_.Found.empty()) {
        ShowWarn(QString::fromUtf8(kMsgQueryEmpty), this);
        return false;
    }
    const QString file = ChooseSaveFile(this, QStringLiteral("投注结果文件(*.txt)|*.txt"), Q(DefaultChipDir),
                                        cbxIssue->currentText() + QStringLiteral("中奖查询投注结果.txt"), "txt");
    if (file.isEmpty()) return false;
    const std::string m = SaveQueryLines(S(file), QueryChipLines(result_.Found));
    if (!m.empty()) {
        ShowWarn(Q(m), this);
        return false;
    }
    ShowMsg(QString::fromUtf8(kMsgQuerySaved) + "\r\n" + file, this);
    return true;
}

namespace {
const TMenuRegistrar reg("中奖查询", [](TfrmMain& w) {
    // The dialog is modal and lives on the stack, so its destructor saves the query line as soon
    // as the user closes it.
    TfrmShotQuery dlg(&w);
    dlg.exec();
});
}  // namespace

}  // namespace qzd::gui
