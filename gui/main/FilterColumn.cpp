/*
 * Builds column ② and converts between its controls and a TFilterFactory. The constructor makes
 * the common page, three advanced pages from kSupRows filling the window's sup_ array, a plug-in
 * page whose rows it appends to dll_ from the settings, and then the footer with the total
 * tolerance range. Every row change emits changed, and a row's button emits rowOpened with that
 * row; RefreshCanErr keeps the tolerance boxes in step with 总容错. Fill turns the checked rows into
 * filters, and Restore sets the rows from a factory's filters, matching them by name.
 */
#include "main/FilterColumn.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "filter/CommFilter.h"
#include "filter/CommFltFrame.h"
#include "filter/FilterFactory.h"
#include "filter/FltBaseForm.h"
#include "model/LotteryGlobals.h"
#include "plugin/PluginLib.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {
// One advanced row: Page picks its tab, Caption is the check box text, and Name becomes the row's
// Name, used as the factory key and as the tooltip.
struct TSupRowDef {
    int Page;  // 0 高级A, 1 高级B, 2 高级C
    const char* Caption;
    const char* Name;
};
// Index 1..33.
const TSupRowDef kSupRows[34] = {
    {0, "", ""},
    {0, "分组场次", "分组场次过滤"},     {0, "连续场次", "连续场次过滤"},   {0, "号码和值", "号码和值过滤"},
    {0, "号码个数", "号码个数过滤"},     {0, "冷门过滤", "冷门过滤"},       {0, "定位过滤", "定位过滤"},
    {0, "号码间隔", "号码间隔过滤"},     {0, "交集保留", "交集保留"},       {0, "数字特征", "数字特征过滤"},
    {0, "特征串", "特征串过滤"},         {0, "命中场次", "命中场次过滤"},   {0, "交集滤除", "交集滤除"},
    {1, "超级媒体", "超级媒体过滤"},     {0, "断点过滤", "断点过滤"},       {1, "平均命中", "平均命中过滤"},
    {1, "号码遗传", "号码遗传过滤"},     {1, "开奖过滤", "开奖历史过滤"},   {1, "胜负赔率", "胜负赔率过滤"},
    {1, "超级对比", "超级媒体对比过滤"}, {1, "历史排除", "历史指标排除过滤"}, {0, "进球差", "进球差过滤"},
    {1, "310个数", "310个数过滤"},       {0, "单注组合", "单注组合特征过滤"}, {1, "310命中", "310命中过滤"},
    {1, "比分过滤", "比分过滤"},         {1, "比分个数", "比分个数过滤"},   {1, "冷门比分", "冷门比分过滤"},
    {1, "波胆赔率", "波胆赔率过滤"},     {1, "进球赔率", "进球数赔率过滤"}, {1, "命中组合", "命中组合过滤"},
    {2, "场数差", "号码场数差过滤"},     {2, "同对同错", "媒体同对同错过滤"}, {2, "批量分布", "批量分组分布过滤"},
};

// The controls of one row; the condition field is read-only (the filter's window edits it) and
// enabled with the row.
void MakeRowControls(TFltRow& row, const QString& caption, const QString& chk, const QString& edt,
                     const QString& btn, const QString& err) {
    row.chk = new QCheckBox(caption);
    row.chk->setObjectName(chk);
    row.edt = new QLineEdit;
    row.edt->setObjectName(edt);
    row.edt->setReadOnly(true);
    row.edt->setEnabled(false);
    row.btn = new QPushButton(QStringLiteral("…"));
    row.btn->setObjectName(btn);
    row.btn->setFixedWidth(30);
    row.chkErr = new QCheckBox(QStringLiteral("容错"));
    row.chkErr->setObjectName(err);
}
}  // namespace

// CR LF pairs are replaced before lone CR and LF, so each pair becomes one semicolon, not two; for
// example a CR LF b LF c gives a;b;c.
QString FltToEdit(const std::string& text) {
    QString t = Q(text);
    t.replace("\r\n", ";");
    t.replace('\r', ';');
    t.replace('\n', ';');
    return t;
}

// The pieces SplitFltLines cuts from the one-line text are joined with CR LF line breaks.
std::string EditToFlt(const QString& text) { return S(SplitFltLines(text).join("\r\n")); }

TFilterColumn::TFilterColumn(std::array<TFltRow, 34>& sup, std::vector<TFltRow>& dll, QMenu* menu, QAction* run,
                             QWidget* parent)
    : TMainColumn("pnlFilter", QStringLiteral("② 设置过滤条件并过滤"), QStringLiteral("过滤操作"), menu,
                  "btnFilterMenu", parent),
      sup_(sup),
      dll_(dll) {
    // Tab order: the common page is tab 0, advanced pages 0..2 are tabs 1..3, and the plug-in page
    // is tab 4.
    pgcFilter = new QTabWidget;
    pgcFilter->setObjectName("pgcFilter");
    pgcFilter->addTab(BuildCommPage(), QStringLiteral("常规"));
    pgcFilter->addTab(BuildSupPage(0), QStringLiteral("高级A"));
    pgcFilter->addTab(BuildSupPage(1), QStringLiteral("高级B"));
    pgcFilter->addTab(BuildSupPage(2), QStringLiteral("高级C"));
    pgcFilter->addTab(BuildDllPage(), QStringLiteral("过滤插件"));
    Layout()->addWidget(pgcFilter, 1);
    connect(frmCommFlt, &TfrmCommFlt::changed, this, &TFilterColumn::changed);
    // The footer comes last because its tolerance lists are sized from dll_, which BuildDllPage
    // has filled by then.
    BuildFooter(run);
}

QWidget* TFilterColumn::BuildCommPage() {
    frmCommFlt = new TfrmCommFlt;
    auto* scroll = new QScrollArea;
    scroll->setWidget(frmCommFlt);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // As wide as the common page plus a vertical scroll bar, so the page only scrolls up and down.
    scroll->setMinimumWidth(frmCommFlt->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    return scroll;
}

void TFilterColumn::AddPageButtons(QGridLayout* g, int page, const QString& selName, const QString& errName) {
    auto* sel = new QPushButton(QStringLiteral("选择"));
    sel->setObjectName(selName);
    auto* err = new QPushButton(QStringLiteral("容错"));
    err->setObjectName(errName);
    // Columns 0 and 3 of grid row 0 put the buttons above the rows' check boxes and tolerance
    // boxes.
    g->addWidget(sel, 0, 0);
    g->addWidget(err, 0, 3);
    connect(sel, &QPushButton::clicked, this, [this, page] { ToggleRows(page, false); });
    connect(err, &QPushButton::clicked, this, [this, page] { ToggleRows(page, true); });
}

void TFilterColumn::PlaceRow(QGridLayout* g, int r, TFltRow& row) {
    g->addWidget(row.chk, r, 0);
    g->addWidget(row.edt, r, 1);
    g->addWidget(row.btn, r, 2);
    g->addWidget(row.chkErr, r, 3);
    // Ticking a row enables its field, recomputes which tolerance boxes may be used and reports
    // the change.
    connect(row.chk, &QCheckBox::toggled, this, [this, edt = row.edt](bool on) {
        edt->setEnabled(on);
        RefreshCanErr();
        emit changed();
    });
    connect(row.edt, &QLineEdit::textChanged, this, &TFilterColumn::changed);
    connect(row.chkErr, &QCheckBox::toggled, this, &TFilterColumn::changed);
    // The lambda keeps a reference to the row, so the row must stay at the same address for as
    // long as the button exists.
    connect(row.btn, &QPushButton::clicked, this, [this, &row] { emit rowOpened(&row); });
}

QWidget* TFilterColumn::BuildSupPage(int page) {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->setContentsMargins(6, 6, 6, 6);
    g->setVerticalSpacing(3);
    AddPageButtons(g, page, QString("btnSupSelect%1").arg(page), QString("btnSupCanErr%1").arg(page));
    // Grid row 0 holds the page buttons. Rows are placed in index order, skipping other pages; for
    // page 2, indices 31..33 land in grid rows 1..3 and the stretch in row 4.
    int r = 1;
    for (int n = 1; n <= 33; ++n) {
        if (kSupRows[n].Page != page) continue;
        TFltRow& row = sup_[n];
        row.Name = QString::fromUtf8(kSupRows[n].Name);
        MakeRowControls(row, QString::fromUtf8(kSupRows[n].Caption), QString("chkSupFlt%1").arg(n),
                        QString("edtSupFlt%1").arg(n), QString("btnSupFlt%1").arg(n), QString("chkSupFltErr%1").arg(n));
        row.chk->setToolTip(row.Name);
        row.chk->setMinimumWidth(84);
        row.btn->setToolTip(row.Name);
        PlaceRow(g, r++, row);
    }
    g->setColumnStretch(1, 1);
    // Rows sit together at the top; the room below the last one stays empty. Spreading them made
    // a page of three rows (高级C) read as three unrelated boxes across the whole column.
    g->setRowStretch(r, 1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(w);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

QWidget* TFilterColumn::BuildDllPage() {
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    g->setContentsMargins(6, 6, 6, 6);
    // Page number 3 makes ToggleRows act on the plug-in rows.
    AddPageButtons(g, 3, "btnDllSelect", "btnDllCanErr");
    std::vector<std::string> keys;
    if (SysIni) SysIni->ReadIdents(kFltPluginSection, keys);
    for (const auto& key : keys) {
        // Each value is split on "&_&"; only the third part, the library, is used here.
        QStringList parts = Q(SysIni->ReadString(kFltPluginSection, key)).split("&_&");
        if (parts.size() < 3) break;  // the rows made so far are all the plug-in rows
        // The platform's library, in the app or the build folder.
        const QString path = Q(ResolvePluginPath(S(parts[2].trimmed())));
        // The row's number is its index in dll_, so the object names count from 0.
        const int n = static_cast<int>(dll_.size());
        TFltRow row;
        row.Name = Q(key);
        row.LibPath = path;
        MakeRowControls(row, Q(key), QString("chkDllFlt%1").arg(n), QString("edtDllFlt%1").arg(n),
                        QString("btnDllFlt%1").arg(n), QString("chkDllError%1").arg(n));
        row.btn->setToolTip(Q(key) + "&_&" + path);
        dll_.push_back(row);
    }
    // Wired once the list is complete: the rows do not move any more.
    for (size_t n = 0; n < dll_.size(); ++n) PlaceRow(g, static_cast<int>(n) + 1, dll_[n]);
    g->setColumnStretch(1, 1);
    g->setRowStretch(static_cast<int>(dll_.size()) + 1, 1);
    return page;
}

void TFilterColumn::BuildFooter(QAction* run) {
    auto* foot = new QHBoxLayout;
    chkTotalErr = new QCheckBox(QStringLiteral("总容错"));
    chkTotalErr->setObjectName("chkTotalErr");
    cbxTotalErr1 = new QComboBox;
    cbxTotalErr1->setObjectName("cbxTotalErr1");
    cbxTotalErr2 = new QComboBox;
    cbxTotalErr2->setObjectName("cbxTotalErr2");
    // Example: with two plug-in rows both lists hold 0..49, and the upper list starts at item 4,
    // the number 4.
    const int maxErr = 47 + static_cast<int>(dll_.size());
    for (int v = 0; v <= maxErr; ++v) {
        cbxTotalErr1->addItem(QString::number(v));
        cbxTotalErr2->addItem(QString::number(v));
    }
    cbxTotalErr1->setCurrentIndex(0);
    cbxTotalErr2->setCurrentIndex(4);
    auto* lbl = new QLabel(QStringLiteral("<a href=\"#\" style=\"text-decoration:none\">≤总容错≤</a>"));
    lbl->setObjectName("lblTotalErr");
    lbl->setToolTip(QStringLiteral("总容错助手"));
    // The link only emits totalErrAssistant; the column itself opens no assistant.
    connect(lbl, &QLabel::linkActivated, this, &TFilterColumn::totalErrAssistant);
    btnFilter = new QPushButton(QStringLiteral("过滤 >>"));
    btnFilter->setObjectName("btnFilter");
    btnFilter->setMinimumHeight(30);
    foot->addWidget(chkTotalErr);
    foot->addWidget(cbxTotalErr1);
    foot->addWidget(lbl);
    foot->addWidget(cbxTotalErr2);
    foot->addStretch(1);
    foot->addWidget(btnFilter);
    Layout()->addLayout(foot);
    connect(chkTotalErr, &QCheckBox::toggled, this, [this] {
        RefreshCanErr();
        emit changed();
    });
    for (auto* c : {cbxTotalErr1, cbxTotalErr2}) connect(c, &QComboBox::currentIndexChanged, this, &TFilterColumn::changed);
    connect(btnFilter, &QPushButton::clicked, run, &QAction::trigger);
}

void TFilterColumn::RefreshCanErr() {
    const bool total = chkTotalErr->isChecked();
    cbxTotalErr1->setEnabled(total);
    cbxTotalErr2->setEnabled(total);
    // For advanced rows 1..33 and every plug-in row, a tolerance box needs both its own row's box
    // and 总容错.
    for (int n = 1; n <= 33; ++n) sup_[n].chkErr->setEnabled(sup_[n].chk->isChecked() && total);
    for (auto& r : dll_) r.chkErr->setEnabled(r.chk->isChecked() && total);
    // The common page gets the same switch for its own tolerance.
    frmCommFlt->SetTotalErr(total);
}

void TFilterColumn::ToggleRows(int page, bool tolerance) {
    std::vector<TFltRow*> rows;
    if (page < 3) {
        for (int n = 1; n <= 33; ++n)
            if (kSupRows[n].Page == page) rows.push_back(&sup_[n]);
    } else {
        for (auto& r : dll_) rows.push_back(&r);
    }
    if (rows.empty()) return;
    auto box = [tolerance](TFltRow* r) { return tolerance ? r->chkErr : r->chk; };
    // The new state is the opposite of the first row's box, and every row takes it: if the first
    // is ticked, all end up cleared, whatever the others were.
    const bool on = !box(rows.front())->isChecked();
    for (auto* r : rows) box(r)->setChecked(on);
}

void TFilterColumn::Clear() {
    frmCommFlt->Clear();
    for (int n = 1; n <= 33; ++n) {
        sup_[n].chk->setChecked(false);
        sup_[n].edt->clear();
        sup_[n].chkErr->setChecked(false);
    }
    // A plug-in row keeps its tolerance box.
    for (auto& r : dll_) {
        r.chk->setChecked(false);
        r.edt->clear();
    }
    // The total range drop-downs keep their values.
    chkTotalErr->setChecked(false);
}

bool TFilterColumn::Fill(TFilterFactory& factory) const {
    // The factory is emptied first, so it ends up holding only what the column shows now.
    factory.Clear();
    const bool total = chkTotalErr->isChecked();
    const std::string comm = frmCommFlt->GetFilter();
    // The common filter is added only when its text is not empty; if the factory cannot create it,
    // Fill returns false.
    if (!comm.empty()) {
        TFilter* f = factory.Add(kCommFltName);
        if (!f) return false;
        f->FilterStr = comm;
        if (auto* c = dynamic_cast<TCommFilterBase*>(f)) c->CanErrStr = frmCommFlt->GetCanError();
    }
    auto addRow = [&](const TFltRow& r) {
        if (!r.chk->isChecked()) return;
        // A row with a library path is created from that library. A row the factory does not
        // create is left out, and Fill goes on.
        TFilter* f = r.LibPath.isEmpty() ? factory.Add(S(r.Name)) : factory.Add(S(r.Name), S(r.LibPath));
        if (!f) return;
        f->FilterStr = TFilterFactory::ConvertFltStrWhenGet(EditToFlt(r.edt->text()));
        // A row's tolerance counts only while 总容错 is on.
        f->CanTotalErr = r.chkErr->isChecked() && total;
    };
    for (int n = 1; n <= 33; ++n) addRow(sup_[n]);
    for (const auto& r : dll_) addRow(r);
    // With 总容错 off, the stored range is 0..0, unlike StoreTotalErr, which keeps the drop-downs'
    // values.
    if (total)
        factory.SetTotalCanErr(true, cbxTotalErr1->currentText().toInt(), cbxTotalErr2->currentText().toInt());
    else
        factory.SetTotalCanErr(false, 0, 0);
    return true;
}

void TFilterColumn::StoreTotalErr(TFilterFactory& factory) const {
    factory.SetTotalCanErr(chkTotalErr->isChecked(), cbxTotalErr1->currentText().toInt(),
                           cbxTotalErr2->currentText().toInt());
}

void TFilterColumn::Restore(TFilterFactory& factory) {
    bool on = false;
    int lo = 0, hi = 0;
    factory.GetTotalCanErr(on, lo, hi);
    chkTotalErr->setChecked(on);
    // These drop-downs are not editable, so a number that is not one of their items leaves the
    // selection as it was.
    cbxTotalErr1->setCurrentText(QString::number(lo));
    cbxTotalErr2->setCurrentText(QString::number(hi));
    // This runs before the rows are set; any row whose box changes afterwards runs RefreshCanErr
    // again through its toggled connection.
    RefreshCanErr();
    if (TFilter* f = factory.Find(kCommFltName)) {
        frmCommFlt->SetFilter(f->FilterStr);
        if (auto* c = dynamic_cast<TCommFilterBase*>(f)) frmCommFlt->SetCanError(c->CanErrStr);
    } else {
        frmCommFlt->Clear();
    }
    auto loadRow = [&](TFltRow& r) {
        TFilter* f = factory.Find(S(r.Name));
        r.chk->setChecked(f != nullptr);
        // A row without a filter in the set is unticked and its field cleared, and its tolerance
        // box is left as it was.
        if (!f) {
            r.edt->clear();
            return;
        }
        r.chkErr->setChecked(f->CanTotalErr);
        // The stored text goes through ConvertFltStrWhenSet, and then its line breaks become
        // semicolons for the one-line field.
        r.edt->setText(FltToEdit(TFilterFactory::ConvertFltStrWhenSet(f->FilterStr, f->Name)));
    };
    for (int n = 1; n <= 33; ++n) loadRow(sup_[n]);
    for (auto& r : dll_) loadRow(r);
}

void TFilterColumn::SetTotalRange(const QString& range) {
    // Example: "2 ~ 5" has the tilde at index 2, giving "2" and, after trimming, "5"; text without
    // a tilde changes nothing.
    const int tilde = range.indexOf('~');
    if (tilde < 0) return;
    chkTotalErr->setChecked(true);
    cbxTotalErr1->setCurrentText(range.left(tilde).trimmed());
    cbxTotalErr2->setCurrentText(range.mid(tilde + 1).trimmed());
}

}  // namespace qzd::gui
