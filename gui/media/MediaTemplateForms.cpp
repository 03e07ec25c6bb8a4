/*
 * A picker and an editor for named templates kept in a template file, each template being a list
 * of key and range-value pairs. SelectMod shows the file's template names in a modal list and
 * returns the chosen one. The editor keeps a template list on the left and a five-column grid on
 * the right; choosing a list row loads that template into the grid through currentTextChanged.
 * SaveTemplate checks every named row against the bounds chosen by the pairs flag before writing,
 * and the pairs flag also picks the range separator: '~' for pair templates, '-' for single media.
 */
#include "media/MediaTemplateForms.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "main/FeatureHooks.h"
#include "media/MediaGuiHelp.h"
#include "model/LotteryGlobals.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

using media::Button;

namespace {
// "4-6" or "-2~2" into low and high.
bool ReadPair(const QString& text, QChar sep, int& low, int& high) {
    // The search starts at index 1 so that a leading minus sign is not taken as the separator. For
    // example, "-2-3" with '-' splits at index 2 into -2 and 3. Even when false is returned, low
    // and high may already hold 0 from toInt.
    const int at = text.indexOf(sep, 1);
    if (at < 0) return false;
    bool a = false, b = false;
    low = text.left(at).trimmed().toInt(&a);
    high = text.mid(at + 1).trimmed().toInt(&b);
    return a && b;
}
}  // namespace

QString SelectMod(const QString& file, QWidget* owner) {
    const auto names = TMediaTemplateFile(S(file)).Names();
    // An empty file is reported here and returns "" before any dialog is shown.
    if (names.empty()) {
        ShowWarn(QStringLiteral("对不起，模板文件中没有可以使用的模板！"), owner);
        return {};
    }
    TfrmBase dlg(owner);
    dlg.setObjectName("frmSelectMod");
    dlg.setWindowTitle(QStringLiteral("选择模板"));
    auto* root = new QVBoxLayout(&dlg);
    auto* list = new QListWidget;
    list->setObjectName("lstTemplates");
    for (const auto& n : names) list->addItem(Q(n));
    list->setCurrentRow(0);
    root->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // A double-click accepts the dialog with the clicked row as the current item.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    root->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted || !list->currentItem()) return {};
    return list->currentItem()->text();
}

void ModeFileEdit(const QString& file, bool pairs, QWidget* owner) {
    TfrmModeFileEdit w(file, pairs, owner);
    w.exec();
}

TfrmModeFileEdit::TfrmModeFileEdit(const QString& file, bool pairs, QWidget* parent)
    : TfrmBase(parent), file_(S(file)), pairs_(pairs), bound_(pairs ? CompSetShotBound() : MtSetShotBound()) {
    setObjectName(pairs ? "frmCompModeEdit" : "frmMtModeEdit");
    setWindowTitle(pairs ? QStringLiteral("媒体对比模板") : QStringLiteral("媒体过滤模板"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("模板列表：")));
    lstTemplates = new QListWidget;
    lstTemplates->setObjectName("lstTemplates");
    left->addWidget(lstTemplates, 1);
    auto* btnNew = Button(QStringLiteral("新建模板"), "btnNew");
    auto* btnRename = Button(QStringLiteral("模板改名"), "btnRename");
    auto* btnDelete = Button(QStringLiteral("删除模板"), "btnDelete");
    for (auto* b : {btnNew, btnRename, btnDelete}) left->addWidget(b);
    root->addLayout(left);

    auto* right = new QVBoxLayout;
    grdEntries = new QTableWidget(0, 5);
    grdEntries->setObjectName("grdEntries");
    grdEntries->setHorizontalHeaderLabels({pairs ? QStringLiteral("媒体A|媒体B") : QStringLiteral("媒体名称"),
                                           QStringLiteral("下限"), QStringLiteral("上限"), QStringLiteral("容错下限"),
                                           QStringLiteral("容错上限")});
    // The media column takes the room left; the four range columns are as wide as their headers.
    grdEntries->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c <= 4; ++c) grdEntries->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    right->addWidget(grdEntries, 1);
    auto* row = new QHBoxLayout;
    auto* btnAddRow = Button(QStringLiteral("添加媒体"), "btnAddRow");
    auto* btnDelRow = Button(QStringLiteral("删除媒体"), "btnDelRow");
    auto* btnSave = Button(QStringLiteral("保存模板"), "btnSave");
    auto* btnClose = Button(QStringLiteral("关闭"), "btnClose");
    for (auto* b : {btnAddRow, btnDelRow, btnSave}) row->addWidget(b);
    row->addStretch(1);
    row->addWidget(btnClose);
    right->addLayout(row);
    root->addLayout(right, 1);

    for (const auto& n : file_.Names()) lstTemplates->addItem(Q(n));
    // Every change of the current row reloads the grid, including the one caused by
    // setCurrentRow(0) below and by renaming or deleting a row.
    connect(lstTemplates, &QListWidget::currentTextChanged, this, [this](const QString& n) { ShowTemplate(n); });
    connect(btnNew, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QString n = QInputDialog::getText(this, QStringLiteral("新建模板"), QStringLiteral("请输入新模板的名称："),
                                                QLineEdit::Normal, {}, &ok);
        if (ok) NewTemplate(n);
    });
    connect(btnRename, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QString n = QInputDialog::getText(this, QStringLiteral("模板改名"), QStringLiteral("请输入模板的新名称："),
                                                QLineEdit::Normal, current_, &ok);
        if (ok) RenameTemplate(n);
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteTemplate(); });
    connect(btnAddRow, &QPushButton::clicked, this, [this] { AddRow(); });
    connect(btnDelRow, &QPushButton::clicked, this, [this] { DeleteRows(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveTemplate(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    if (lstTemplates->count() > 0) lstTemplates->setCurrentRow(0);
    resize(720, 420);
}

void TfrmModeFileEdit::ShowTemplate(const QString& name) {
    current_ = name;
    grdEntries->setRowCount(0);
    // The separator must match the one RowValue writes, so templates saved by this editor load
    // back the same way.
    const QChar sep = pairs_ ? '~' : '-';
    for (const auto& [key, value] : file_.Entries(S(name))) {
        const int r = grdEntries->rowCount();
        grdEntries->insertRow(r);
        grdEntries->setItem(r, 0, new QTableWidgetItem(Q(key)));
        const QString v = Q(value);
        // The text before kMtRangeSep is the main range, and the text from three characters after
        // its start is the tolerance range. A value without the separator shows all four numbers
        // as 0.
        const int at = v.indexOf(kMtRangeSep);
        int a = 0, b = 0, c = 0, d = 0;
        if (at >= 0) {
            ReadPair(v.left(at), sep, a, b);
            ReadPair(v.mid(at + 3), sep, c, d);
        }
        int col = 1;
        for (int x : {a, b, c, d}) grdEntries->setItem(r, col++, new QTableWidgetItem(QString::number(x)));
    }
}

bool TfrmModeFileEdit::NewTemplate(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty()) return false;
    // Saving an empty entry set under an existing name overwrites it, which is why the user is
    // asked first.
    if (file_.Exists(S(n)) && ShowQuestion(Q(kMsgTemplateExists), QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return false;
    if (!file_.Save(S(n), {})) {
        ShowWarn(QStringLiteral("对不起，保存模板文件失败！"), this);
        return false;
    }
    // The list gets a new row only for a name it does not already hold. Selecting the row then
    // loads the template into the grid.
    if (lstTemplates->findItems(n, Qt::MatchExactly).isEmpty()) lstTemplates->addItem(n);
    lstTemplates->setCurrentItem(lstTemplates->findItems(n, Qt::MatchExactly).first());
    return true;
}

bool TfrmModeFileEdit::RenameTemplate(const QString& name) {
    const QString n = name.trimmed();
    if (current_.isEmpty() || n.isEmpty() || n == current_) return false;
    // A false result from the file is reported as a name that already exists.
    if (!file_.Rename(S(current_), S(n))) {
        ShowWarn(QStringLiteral("对不起，该模板名称已经存在！"), this);
        return false;
    }
    // Changing the row's text fires currentTextChanged, which reloads the grid under the new name
    // before current_ is set to it.
    lstTemplates->currentItem()->setText(n);
    current_ = n;
    return true;
}

void TfrmModeFileEdit::DeleteTemplate() {
    if (current_.isEmpty()) return;
    if (ShowQuestion(QStringLiteral("确实要删除当前模板吗？"), QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return;
    file_.Remove(S(current_));
    delete lstTemplates->currentItem();
    // When other rows remain, the list's new current row reloads the grid. Only when the list is
    // empty is the grid cleared here, which also leaves current_ empty.
    if (lstTemplates->count() == 0) ShowTemplate({});
}

void TfrmModeFileEdit::AddRow() {
    const int r = grdEntries->rowCount();
    grdEntries->insertRow(r);
    grdEntries->setItem(r, 0, new QTableWidgetItem);
    int col = 1;
    // A new row starts with the file kind's default main and tolerance ranges and an empty name.
    // SaveTemplate skips the row until a name is typed.
    for (int v : {bound_.Low, bound_.High, bound_.Low2, bound_.High2})
        grdEntries->setItem(r, col++, new QTableWidgetItem(QString::number(v)));
    grdEntries->setCurrentCell(r, 0);
}

void TfrmModeFileEdit::DeleteRows() {
    const int r = grdEntries->currentRow();
    if (r >= 0) grdEntries->removeRow(r);
}

QString TfrmModeFileEdit::RowValue(int row, QString& message) const {
    // A missing cell reads as an empty string, and that fails toInt below.
    auto text = [this, row](int col) { return grdEntries->item(row, col) ? grdEntries->item(row, col)->text().trimmed() : QString(); };
    int v[4];
    for (int c = 0; c < 4; ++c) {
        bool ok = false;
        v[c] = text(c + 1).toInt(&ok);
        // All four cells must be integers within bound_.Lowest..bound_.Highest. Then each low must
        // not exceed its high, and a pair row's name must contain exactly one '|'. For a pair row
        // of -2, 2, -4 and 4, the result is "-2~2", then kMtRangeSep, then "-4~4".
        if (!ok || v[c] < bound_.Lowest || v[c] > bound_.Highest) {
            message = QStringLiteral("对不起，第 %1 行的范围值必须为 %2～%3 的整数！").arg(row + 1).arg(bound_.Lowest).arg(bound_.Highest);
            return {};
        }
    }
    if (v[0] > v[1] || v[2] > v[3]) {
        message = QStringLiteral("对不起，第 %1 行的下限不能大于上限！").arg(row + 1);
        return {};
    }
    if (pairs_ && text(0).count('|') != 1) {
        message = QStringLiteral("对不起，第 %1 行请按“媒体A|媒体B”的格式输入两个媒体名称！").arg(row + 1);
        return {};
    }
    const QString sep = pairs_ ? "~" : "-";
    return QString::number(v[0]) + sep + QString::number(v[1]) + kMtRangeSep + QString::number(v[2]) + sep +
           QString::number(v[3]);
}

bool TfrmModeFileEdit::SaveTemplate() {
    if (current_.isEmpty()) {
        ShowWarn(QStringLiteral("对不起，请先选择或新建一个模板！"), this);
        return false;
    }
    TTemplateEntries entries;
    for (int r = 0; r < grdEntries->rowCount(); ++r) {
        const QString key = grdEntries->item(r, 0) ? grdEntries->item(r, 0)->text().trimmed() : QString();
        // Rows with no name are dropped rather than reported.
        if (key.isEmpty()) continue;
        QString message;
        const QString value = RowValue(r, message);
        // The first bad row is selected and its message shown, and nothing is written. A template
        // is saved only when all its named rows are valid.
        if (value.isEmpty()) {
            grdEntries->setCurrentCell(r, 1);
            ShowWarn(message, this);
            return false;
        }
        entries.emplace_back(S(key), S(value));
    }
    if (!file_.Save(S(current_), entries)) {
        ShowWarn(QStringLiteral("对不起，保存模板文件失败！"), this);
        return false;
    }
    ShowMsg(QStringLiteral("恭喜，模板保存成功！"), this);
    return true;
}

namespace {
// Each menu entry opens the editor on its own template file: the media filter file with
// single-media rows, and the comparison file with pair rows.
const TMenuRegistrar regMt("媒体过滤模板", [](TfrmMain& m) { ModeFileEdit(Q(MtSetFileName), false, &m); });
const TMenuRegistrar regComp("媒体对比模板", [](TfrmMain& m) { ModeFileEdit(Q(CompSetFileName), true, &m); });
}  // namespace

}  // namespace qzd::gui
