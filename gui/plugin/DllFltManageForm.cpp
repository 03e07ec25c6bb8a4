/*
 * Shows the registered plug-ins of one kind in a table whose row order is the order kept in the
 * settings. LoadFromIni fills the table from the settings on SetWorkType and on every show. The
 * buttons change only the table, and SaveToIni writes the whole table back on 确定, while 取消
 * discards the edits. A hidden column holds each row's library path; Entries reads it back, and
 * the label shows it resolved for the selected row.
 */
#include "plugin/DllFltManageForm.h"

#include <QHBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QVBoxLayout>

#include "model/LotteryGlobals.h"
#include "plugin/PluginLib.h"
#include "shell/AppPaths.h"
#include "shell/Help.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {

// colCount is both the table's column count and the bound of the MoveRow loop, so a new column
// belongs before it.
enum TCol { colName, colVersion, colAuthor, colFile, colCount };

// The dialog filter of each kind; ".dll" stands for this platform's ".so" (see PluginLib.h).
QString FileFilter(TPluginKind kind) {
    // Both kinds accept shared libraries and .bit files; only the descriptions differ.
    return kind == pkFunction ? QStringLiteral("功能插件(*.so;*.dll)|*.so;*.dll|功能插件(*.bit)|*.bit")
                              : QStringLiteral("过滤插件(*.so;*.dll)|*.so;*.dll|过滤插件(*.bit)|*.bit");
}

// The default folder of the kind: in the application folder, else where the program's own
// plug-ins were built.
QString DefaultFolder(TPluginKind kind) {
    // The kind's relative folder is tried first under the application folder. It falls back to the
    // same relative path under the build plug-in folder only when that folder is known and the
    // first one does not exist. When neither applies, the application path is returned even if it
    // is missing.
    const std::string rel = NormalizeSeparators(PluginDefaultFolder(kind));
    const std::string inApp = GetAbsolutePath(rel);
    if (QFileInfo(Q(inApp)).isDir() || BuildPluginDir().empty()) return Q(inApp);
    return Q(BuildPluginDir() + rel);
}

}  // namespace

TfrmDllFltManage::TfrmDllFltManage(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmDllFltManage");
    setWindowTitle(QStringLiteral("过滤插件管理器"));
    auto* lay = new QVBoxLayout(this);
    lblNote = new QLabel(QStringLiteral("注意：新添加的过滤插件在软件重新启动后生效。"));
    lblNote->setObjectName("lblNote");
    lay->addWidget(lblNote);

    auto* body = new QHBoxLayout;
    sgrdDllFlt = new QTableWidget(0, colCount);
    sgrdDllFlt->setObjectName("sgrdDllFlt");
    sgrdDllFlt->setHorizontalHeaderLabels({QStringLiteral(" 插件名称"), QStringLiteral(" 版本号"), QStringLiteral("   开发商"),
                                           QStringLiteral("文件名")});
    // The file column is hidden but kept, so Entries can write each library path back.
    sgrdDllFlt->setColumnHidden(colFile, true);
    sgrdDllFlt->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgrdDllFlt->setSelectionMode(QAbstractItemView::SingleSelection);
    sgrdDllFlt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgrdDllFlt->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
    sgrdDllFlt->verticalHeader()->setVisible(false);
    body->addWidget(sgrdDllFlt, 1);

    auto* side = new QVBoxLayout;
    // Buttons join the side column in the order they are made; the stretch after 下移 pushes 确定 and
    // 取消 down.
    auto button = [&](const QString& text, const char* name) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        side->addWidget(b);
        return b;
    };
    btnAdd = button(QStringLiteral("添加"), "btnAdd");
    btnDelete = button(QStringLiteral("删除"), "btnDelete");
    btnUp = button(QStringLiteral("上移"), "btnUp");
    btnDown = button(QStringLiteral("下移"), "btnDown");
    side->addStretch(1);
    btnOk = button(QStringLiteral("确定"), "btnOk");
    btnCancel = button(QStringLiteral("取消"), "btnCancel");
    side->addWidget(MakeHelpButton());
    body->addLayout(side);
    lay->addLayout(body, 1);

    lblPath = new QLabel;
    lblPath->setObjectName("lblPath");
    lblPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lay->addWidget(lblPath);

    connect(btnAdd, &QPushButton::clicked, this, [this] {
        const QString f = ChooseOpenFile(this, FileFilter(kind_), DefaultFolder(kind_));
        if (!f.isEmpty()) AddFile(f);
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { MoveRow(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { MoveRow(1); });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        SaveToIni();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sgrdDllFlt, &QTableWidget::itemSelectionChanged, this, [this] { ShowSelectedPath(); });
    resize(560, 340);
}

// An ini set by SetIni wins over the shared SysIni. When both are null, loading only clears the
// table and saving does nothing.
TExtIniFile* TfrmDllFltManage::Ini() const { return ini_ ? ini_ : SysIni; }

void TfrmDllFltManage::SetWorkType(int type) {
    // Any type other than 1 means filter plug-ins.
    kind_ = type == 1 ? pkFunction : pkFilter;
    setWindowTitle(QStringLiteral("过滤插件管理器"));
    LoadFromIni();
}

void TfrmDllFltManage::showEvent(QShowEvent* e) {
    TfrmBase::showEvent(e);
    // Reloading on every show drops edits left unsaved from an earlier showing.
    LoadFromIni();
}

void TfrmDllFltManage::AppendRow(const TPluginEntry& e) {
    const int r = sgrdDllFlt->rowCount();
    sgrdDllFlt->insertRow(r);
    // Rows added here get all four cells, but Entries still treats a missing cell as empty.
    sgrdDllFlt->setItem(r, colName, new QTableWidgetItem(Q(e.Name)));
    sgrdDllFlt->setItem(r, colVersion, new QTableWidgetItem(Q(e.Version)));
    sgrdDllFlt->setItem(r, colAuthor, new QTableWidgetItem(Q(e.Author)));
    sgrdDllFlt->setItem(r, colFile, new QTableWidgetItem(Q(e.Library)));
}

void TfrmDllFltManage::LoadFromIni() {
    // The rows are cleared first so a reload does not append to the old rows.
    sgrdDllFlt->setRowCount(0);
    if (TExtIniFile* ini = Ini())
        for (const auto& e : ReadPluginEntries(*ini, kind_)) AppendRow(e);
    // After a reload no row is selected, so the path label is blanked.
    lblPath->clear();
}

std::vector<TPluginEntry> TfrmDllFltManage::Entries() const {
    std::vector<TPluginEntry> out;
    auto text = [this](int r, int c) { return sgrdDllFlt->item(r, c) ? S(sgrdDllFlt->item(r, c)->text()) : std::string(); };
    for (int r = 0; r < sgrdDllFlt->rowCount(); ++r)
        out.push_back({text(r, colName), text(r, colVersion), text(r, colAuthor), text(r, colFile)});
    return out;
}

void TfrmDllFltManage::SaveToIni() {
    if (TExtIniFile* ini = Ini()) WritePluginEntries(*ini, kind_, Entries());
}

bool TfrmDllFltManage::AddFile(const QString& file) {
    std::string message;
    // Any non-empty message rejects the file, whatever entry was returned.
    TPluginEntry e = LoadDllFltInfo(S(file), kind_, message);
    if (!message.empty()) {
        ShowMsg(Q(message), this);
        return false;
    }
    // The path as chosen replaces whatever the loader set.
    e.Library = S(file);
    AppendRow(e);
    // Selecting the new row also shows its resolved path through the selection signal.
    sgrdDllFlt->selectRow(sgrdDllFlt->rowCount() - 1);
    return true;
}

void TfrmDllFltManage::DeleteRow() {
    const int r = sgrdDllFlt->currentRow();
    // With nothing selected currentRow is -1, and nothing is removed.
    if (r >= 0) sgrdDllFlt->removeRow(r);
}

void TfrmDllFltManage::MoveRow(int delta) {
    const int r = sgrdDllFlt->currentRow();
    const int to = r + delta;
    // Moving row 0 up gives to = -1, and moving the last row down gives to = rowCount; both return
    // without a change.
    if (r < 0 || to < 0 || to >= sgrdDllFlt->rowCount()) return;
    for (int c = 0; c < colCount; ++c) {
        // Both items are taken out before either is set back, because setItem deletes an item
        // already in the target cell.
        QTableWidgetItem* a = sgrdDllFlt->takeItem(r, c);
        QTableWidgetItem* b = sgrdDllFlt->takeItem(to, c);
        sgrdDllFlt->setItem(r, c, b);
        sgrdDllFlt->setItem(to, c, a);
    }
    // The selection follows the moved row, so repeated clicks keep moving the same entry.
    sgrdDllFlt->selectRow(to);
}

void TfrmDllFltManage::ShowSelectedPath() {
    const int r = sgrdDllFlt->currentRow();
    QTableWidgetItem* it = r >= 0 ? sgrdDllFlt->item(r, colFile) : nullptr;
    // The stored library text is shown after ResolvePluginPath, not as stored.
    lblPath->setText(it ? Q(ResolvePluginPath(S(it->text()))) : QString());
}

}  // namespace qzd::gui
