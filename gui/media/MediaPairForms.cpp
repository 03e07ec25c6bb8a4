/*
 * Two filter editors share one base form that keeps a list of named media tips, each shown as
 * "name|tip". They turn chosen pairs of those tips into filter lines by way of the pure virtual
 * MakeLine. The tip list fills the media A and B combos, and RefreshTipCombos must run after every
 * change to the list so that combo indexes stay equal to list rows. GetMyFilter and SetMyFilter
 * store the whole editor as one text: the tip list as the first line, then one line per filter
 * condition. The compare flag given to the constructor decides which controls exist: a second
 * tolerance range, or the kind combo.
 */
#include "media/MediaPairForms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QVBoxLayout>

#include "chip/AChipFunc.h"
#include "filter/AdvHelpers.h"
#include "filter/FltPickers.h"
#include "filter/FltText.h"
#include "filter/MediaFilters.h"
#include "filter/MediaTemplate.h"
#include "main/FeatureHooks.h"
#include "media/MediaGuiHelp.h"
#include "media/MediaTemplateForms.h"
#include "media/MtChipEdit.h"
#include "model/LotteryGlobals.h"
#include "shell/Encoding.h"
#include "shell/MsgBox.h"
#include "shell/TextFile.h"

namespace qzd::gui {

using media::Button;
using media::ComboValue;
using media::RangeCombo;
using media::SetComboValue;

namespace {
const QString kMdcFilter = QStringLiteral("媒体投注文件(*.mdc)|*.mdc|超级媒体文件(*.jsm)|*.jsm");
constexpr const char* kMsgBadPair =
    "对不起，请正确输入两个参与对比的媒体投注！\r\n\r\n请按数字格式输入一个复式投注结果，例如：\r\n● 0(102)2(01)32(23)(02)";
constexpr int kManyTips = 150;
}  // namespace

TfrmMtPairBase::TfrmMtPairBase(const QString& filterName, bool compare, QWidget* parent)
    : TfrmSupFltBase(filterName, parent), compare_(compare) {
    auto* g = new QGridLayout(pnlEdit);
    g->setContentsMargins(0, 0, 0, 0);
    lstTips = new QListWidget;
    lstTips->setObjectName("lstTips");
    g->addWidget(lstTips, 0, 0, 1, 4);
    lblTipIndex = new QLabel("0/0");
    lblTipIndex->setObjectName("lblTipIndex");
    auto* tipButtons = new QHBoxLayout;
    auto* btnAddTip = Button(QStringLiteral("添加"), "btnAddTip");
    auto* btnImport = Button(QStringLiteral("导入"), "btnImportTips");
    auto* btnExport = Button(QStringLiteral("导出"), "btnExportTips");
    auto* btnDelTip = Button(QStringLiteral("删除"), "btnDelTip");
    auto* btnClrTip = Button(QStringLiteral("清空"), "btnClearTips");
    for (auto* b : {btnAddTip, btnImport, btnExport, btnDelTip, btnClrTip}) tipButtons->addWidget(b);
    tipButtons->addWidget(lblTipIndex);
    g->addLayout(tipButtons, 1, 0, 1, 4);
    cbxMediaA = new QComboBox;
    cbxMediaA->setObjectName("cbxMediaA");
    cbxMediaB = new QComboBox;
    cbxMediaB->setObjectName("cbxMediaB");
    g->addWidget(new QLabel(QStringLiteral("媒体A：")), 2, 0);
    g->addWidget(cbxMediaA, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("媒体B：")), 3, 0);
    g->addWidget(cbxMediaB, 3, 1, 1, 3);
    // In compare mode the range is a difference of hits between A and B, so it can go negative and
    // spans -8..8. Otherwise it counts matches, 0..8.
    const int lo = compare ? -8 : 0;
    cbxMin = RangeCombo("cbxMin", lo, 8, compare ? -2 : 0);
    cbxMax = RangeCombo("cbxMax", lo, 8, compare ? 2 : 8);
    g->addWidget(cbxMin, 4, 0);
    g->addWidget(new QLabel(compare ? QStringLiteral("≤媒体A-B 命中场次差范围≤") : QStringLiteral("≤场次≤")), 4, 1);
    g->addWidget(cbxMax, 4, 2);
    // Only one of the two control groups is created, so cbxKind stays null in compare mode and
    // cbxMin2/cbxMax2 stay null otherwise. Later code tests compare_ or cbxKind before touching
    // them.
    if (compare) {
        cbxMin2 = RangeCombo("cbxMin2", -8, 8, -4);
        cbxMax2 = RangeCombo("cbxMax2", -8, 8, 4);
        g->addWidget(cbxMin2, 5, 0);
        g->addWidget(new QLabel(QStringLiteral("≤媒体A-B 命中场次差容错范围≤")), 5, 1);
        g->addWidget(cbxMax2, 5, 2);
    } else {
        cbxKind = new QComboBox;
        cbxKind->setObjectName("cbxKind");
        cbxKind->addItems({QStringLiteral("同对"), QStringLiteral("同错"), QStringLiteral("同对+同错场次数")});
        g->addWidget(cbxKind, 5, 0, 1, 3);
    }
    auto* pairButtons = new QHBoxLayout;
    auto* btnAll = Button(QStringLiteral("添加全部"), "btnAddAll");
    auto* btnOrder = Button(QStringLiteral("按序添加"), "btnAddOrder");
    auto* btnExportMod = Button(QStringLiteral("导出模板"), "btnExportMod");
    auto* btnApplyMod = Button(QStringLiteral("应用模板"), "btnApplyMod");
    auto* btnHisStat = media::AssistantButton(QStringLiteral("历史走势"), "btnHisStat");
    for (auto* b : {btnAll, btnOrder, btnExportMod, btnApplyMod, btnHisStat}) pairButtons->addWidget(b);
    connect(btnHisStat, &QPushButton::clicked, this, [this] { AskHistoryRange(); });
    g->addLayout(pairButtons, 6, 0, 1, 4);

    connect(lstTips, &QListWidget::currentRowChanged, this, [this](int row) {
        lblTipIndex->setText(QStringLiteral("%1/%2").arg(row + 1).arg(lstTips->count()));
    });
    connect(btnAddTip, &QPushButton::clicked, this, [this] {
        // The chip editor is given the current issue before exec. The list name it returns may
        // carry the count suffix when its auto-count box is checked.
        TfrmMtChipEdit dlg(this);
        dlg.SetIssue(CurIssue);
        if (dlg.exec() == QDialog::Accepted) AddTip(dlg.NameForList(), dlg.GetChip());
    });
    connect(btnImport, &QPushButton::clicked, this, [this] {
        const QString f = ChooseOpenFile(this, kMdcFilter, Q(DefaultChipDir));
        if (!f.isEmpty()) ImportTips(f);
    });
    connect(btnExport, &QPushButton::clicked, this, [this] {
        if (lstTips->count() == 0) {
            ShowWarn(QStringLiteral("对不起，媒体投注为空，保存失败！"), this);
            return;
        }
        const QString f = ChooseSaveFile(this, kMdcFilter, Q(DefaultChipDir), QStringLiteral("媒体投注结果.mdc"), "mdc");
        if (!f.isEmpty()) ExportTips(f);
    });
    connect(btnDelTip, &QPushButton::clicked, this, [this] {
        // Deleting a null item does nothing, so pressing delete with no current row is harmless;
        // the combos are rebuilt either way.
        delete lstTips->currentItem();
        RefreshTipCombos();
    });
    connect(btnClrTip, &QPushButton::clicked, this, [this] {
        if (ShowQuestion(QStringLiteral("确实要删除所有媒体数据吗？"), QMessageBox::Yes | QMessageBox::No, this) ==
            QMessageBox::Yes) {
            lstTips->clear();
            RefreshTipCombos();
        }
    });
    connect(btnAll, &QPushButton::clicked, this, [this] { AddAllPairs(); });
    connect(btnOrder, &QPushButton::clicked, this, [this] { AddPairsInOrder(); });
    // The proposed name is prefilled only for the same-hit form; the compare form starts from an
    // empty name.
    connect(btnExportMod, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QString n = QInputDialog::getText(this, QStringLiteral("新建模板"), QStringLiteral("请输入新模板的名称：          "),
                                                QLineEdit::Normal, compare_ ? QString() : QStringLiteral("媒体同对同错模板"), &ok);
        if (ok) ExportTemplate(n);
    });
    connect(btnApplyMod, &QPushButton::clicked, this, [this] {
        const QString n = SelectMod(Q(CompSetFileName), this);
        if (!n.isEmpty()) ApplyTemplate(n);
    });
    resize(900, 600);
}

// Each row is split at its first '|'. AddTip replaces '|' in names with '_', so a tip's text may
// still contain further bars. If a row has no bar, indexOf gives -1, and both name and tip become
// the whole row.
std::vector<TMediaTip> TfrmMtPairBase::Tips() const {
    std::vector<TMediaTip> tips;
    for (int i = 0; i < lstTips->count(); ++i) {
        const QString t = lstTips->item(i)->text();
        const int bar = t.indexOf('|');
        tips.push_back({S(t.left(bar)), S(t.mid(bar + 1))});
    }
    return tips;
}

void TfrmMtPairBase::SetTips(const std::vector<TMediaTip>& tips) {
    lstTips->clear();
    for (const auto& t : tips) lstTips->addItem(Q(t.Name) + "|" + Q(t.Tip));
    RefreshTipCombos();
}

void TfrmMtPairBase::AddTip(const QString& name, const QString& tip) {
    QString n = name.trimmed();
    n.replace('|', '_');
    lstTips->addItem(n + "|" + tip.trimmed());
    RefreshTipCombos();
}

// Both combos list every row in list order, so combo index i is tip i from Tips(). B is moved to
// the second row when there are two or more, so A and B start out different.
void TfrmMtPairBase::RefreshTipCombos() {
    for (auto* c : {cbxMediaA, cbxMediaB}) {
        c->clear();
        for (int i = 0; i < lstTips->count(); ++i) c->addItem(lstTips->item(i)->text());
    }
    if (cbxMediaB->count() > 1) cbxMediaB->setCurrentIndex(1);
    lblTipIndex->setText(QStringLiteral("%1/%2").arg(lstTips->currentRow() + 1).arg(lstTips->count()));
}

bool TfrmMtPairBase::ImportTips(const QString& path) {
    std::string text;
    if (!ReadTextFile(S(path), text)) {
        ShowWarn(Q(TAdvFilterFunc::kOpenFileFailed), this);
        return false;
    }
    // A .jsm file is read the same way as an .mdc file, except that each line first drops its
    // leading mark.
    const bool jsm = path.endsWith(".jsm", Qt::CaseInsensitive);
    int added = 0;
    for (const auto& l : qzd::SplitFltLines(text)) {
        std::string line = Trim(l);
        if (jsm) line = Utf8CopyFrom(line, 3);  // "Y|name|tip|...": name and tip follow the mark
        const size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        // The tip runs from the first bar to the next bar, or to the end of the line; with npos as
        // the length, substr takes the rest. For "A|0(12)3|x" the tip is "0(12)3" and the name is
        // "A".
        const size_t end = line.find('|', bar + 1);
        const std::string tip = Trim(line.substr(bar + 1, end == std::string::npos ? end : end - bar - 1));
        TBinChipF rec{};
        // Lines whose tip does not parse as a compound chip are skipped quietly. Only a file with
        // no usable line at all is reported as a failure.
        if (!THistData::ReadCompound(tip, rec)) continue;
        lstTips->addItem(Q(line.substr(0, bar)) + "|" + Q(tip));
        ++added;
    }
    // The combos are refreshed only when something was added. On failure the list is left exactly
    // as it was.
    if (added == 0) {
        ShowWarn(Q(TAdvFilterFunc::kOpenFileFailed), this);
        return false;
    }
    RefreshTipCombos();
    return true;
}

bool TfrmMtPairBase::ExportTips(const QString& path) {
    std::string text;
    // Each tip is written as "name|tip" with a CRLF ending, the same form ImportTips reads back.
    for (const auto& t : Tips()) text += t.Name + "|" + t.Tip + "\r\n";
    if (!WriteTextFile(S(path), text, true)) {
        ShowWarn(QStringLiteral("对不起，保存文件失败！"), this);
        return false;
    }
    return true;
}

QString TfrmMtPairBase::GetMyFilter() {
    QStringList out{Q(MediaTipListText(Tips()))};
    for (int i = 0; i < lstFilter->count(); ++i) out << lstFilter->item(i)->text();
    return out.join("\r\n");
}

void TfrmMtPairBase::SetMyFilter(const QString& lines) {
    // The first line holds the whole tip list; takeFirst removes it so that only filter lines
    // remain. Empty text clears both lists.
    QStringList all = SplitFltLines(lines);
    SetTips(all.isEmpty() ? std::vector<TMediaTip>{} : ParseMediaTipList(S(all.takeFirst())));
    lstFilter->clear();
    lstFilter->addItems(all);
    RefreshIndex();
}

QString TfrmMtPairBase::GetOneFilter() {
    const auto tips = Tips();
    const int a = cbxMediaA->currentIndex(), b = cbxMediaB->currentIndex();
    TBinChipF ra{}, rb{};
    // Both tips must parse as compound chips before a line is built. A combo index of -1, meaning
    // an empty tip list, stops here before tips is indexed.
    if (a < 0 || b < 0 || !TAdvFilterFunc::ParseCompound(tips[a].Tip, ra) || !TAdvFilterFunc::ParseCompound(tips[b].Tip, rb)) {
        ShowWarn(Q(kMsgBadPair), this);
        return {};
    }
    // Both ranges are checked before MakeLine reads the same combos. An invalid bound leaves an
    // empty result, which means no line was made.
    if (!ValidateBound(ComboValue(cbxMin), ComboValue(cbxMax), true)) return {};
    if (compare_ && !ValidateBound(ComboValue(cbxMin2), ComboValue(cbxMax2), true)) return {};
    return Q(MakeLine(tips[a], tips[b]));
}

void TfrmMtPairBase::SetOneFilter(const QString& line) {
    // Only the text after the last ':' is read, as ranges separated by '|', each written
    // "low~high". For example, "...:1~3|-4~4" sets 1..3 and, in compare mode, -4..4. A range that
    // is missing or has no '~' leaves its combos unchanged.
    const int colon = line.lastIndexOf(':');
    if (colon < 0) return;
    const QStringList ranges = line.mid(colon + 1).split('|');
    auto setRange = [](const QString& r, QComboBox* lo, QComboBox* hi) {
        const QStringList p = r.split('~');
        if (p.size() == 2) {
            SetComboValue(lo, p[0].toInt());
            SetComboValue(hi, p[1].toInt());
        }
    };
    setRange(ranges.value(0), cbxMin, cbxMax);
    if (compare_) setRange(ranges.value(1), cbxMin2, cbxMax2);
    // The kind comes from the line's prefix: "TC" selects 1, "DC" selects 2, and anything else
    // selects 0 ("TD"). This matches the code table used by GetHisStatStr and MakeLine.
    if (cbxKind) cbxKind->setCurrentIndex(line.startsWith("TC") ? 1 : line.startsWith("DC") ? 2 : 0);
}

QString TfrmMtPairBase::GetHisStatStr() {
    const auto tips = Tips();
    const int a = cbxMediaA->currentIndex(), b = cbxMediaB->currentIndex();
    // An empty result means no usable pair; AskHistoryRange turns that into a warning.
    if (a < 0 || b < 0 || tips[a].Name.empty() || tips[b].Name.empty()) return {};
    const QString names = Q(tips[a].Name) + "|" + Q(tips[b].Name);
    if (compare_) return names;
    static const char* kKinds[3] = {"TD", "TC", "DC"};
    // The same-hit form puts its kind code first, as in "TD:nameA|nameB". std::max guards against
    // a combo index of -1.
    return QString::fromUtf8(kKinds[std::max(0, cbxKind->currentIndex())]) + ":" + names;
}

bool TfrmMtPairBase::AskHistoryRange() {
    const QString setting = GetHisStatStr();
    if (setting.isEmpty()) {
        ShowWarn(QStringLiteral("对不起，请选择需要分析的媒体！"), this);
        return false;
    }
    int low = 0, high = 0;
    // The assistant returns the proposed low and high. When it returns false nothing is changed.
    if (!AskFltAssistant(this, FilterName, setting, low, high)) return false;
    SetComboValue(cbxMin, low);
    SetComboValue(cbxMax, high);
    if (compare_) {
        // The tolerance range is the proposal widened by two steps each way, within the list.
        cbxMin2->setCurrentIndex(std::max(0, cbxMin->currentIndex() - 2));
        cbxMax2->setCurrentIndex(std::min(cbxMax2->count() - 1, cbxMax->currentIndex() + 2));
    }
    return true;
}

int TfrmMtPairBase::AddAllPairs() {
    const auto tips = Tips();
    // All pairs of n tips make n(n-1)/2 lines, so 150 tips would already give 11175. Above
    // kManyTips the user must confirm, and a refusal adds nothing and returns 0.
    if (tips.size() > kManyTips &&
        ShowQuestion(QStringLiteral("当前使用的媒体推荐投注太多，确实需要继续执行吗？"), QMessageBox::Yes | QMessageBox::No,
                     this) != QMessageBox::Yes)
        return 0;
    int n = 0;
    for (size_t i = 0; i < tips.size(); ++i)
        for (size_t j = i + 1; j < tips.size(); ++j, ++n) lstFilter->addItem(Q(MakeLine(tips[i], tips[j])));
    RefreshIndex();
    return n;
}

int TfrmMtPairBase::AddPairsInOrder() {
    const auto tips = Tips();
    int n = 0;
    // Tips are paired two at a time in list order, and an odd last tip is left out. Five tips give
    // the pairs (1,2) and (3,4), so 2 lines.
    for (size_t i = 0; i + 1 < tips.size(); i += 2, ++n) lstFilter->addItem(Q(MakeLine(tips[i], tips[i + 1])));
    RefreshIndex();
    return n;
}

bool TfrmMtPairBase::ExportTemplate(const QString& name) {
    const QString n = name.trimmed();
    // A blank name gives false without any message. That includes a cancelled input box that
    // returns an empty text.
    if (n.isEmpty()) return false;
    TMediaTemplateFile file(CompSetFileName);
    if (file.Exists(S(n)) && ShowQuestion(Q(kMsgTemplateExists), QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return false;
    std::vector<std::string> lines;
    for (int i = 0; i < lstFilter->count(); ++i) lines.push_back(S(lstFilter->item(i)->text()));
    // The template entries are built from the current filter lines alone. The compare flag picks
    // the entry format for the two kinds of form.
    return file.Save(S(n), TMediaTemplateFile::PairEntries(lines, compare_));
}

bool TfrmMtPairBase::ApplyTemplate(const QString& name) {
    std::vector<std::string> lines;
    for (int i = 0; i < lstFilter->count(); ++i) lines.push_back(S(lstFilter->item(i)->text()));
    // ApplyPairs gets the current filter lines and the chosen template's entries, and returns the
    // positions it found no entry for. If the user agrees, those lines are removed.
    const auto missing = TMediaTemplateFile::ApplyPairs(lines, TMediaTemplateFile(CompSetFileName).Entries(S(name)), compare_);
    if (!missing.empty()) {
        const QString q = QStringLiteral("有 %1 个媒体对比未包含在模板中！\r\n").arg(missing.size()) +
                          (compare_ ? QStringLiteral("要删除该部分媒体对比记录吗？") : QStringLiteral("要删除该部分过滤条件吗？"));
        if (ShowQuestion(q, QMessageBox::Yes | QMessageBox::No, this) == QMessageBox::Yes) RemoveLinesAt(lines, missing);
    }
    // The filter list is rebuilt from lines whether or not anything was removed, so it shows what
    // the template step left. The method always returns true.
    lstFilter->clear();
    for (const auto& l : lines) lstFilter->addItem(Q(l));
    RefreshIndex();
    return true;
}

TfrmFltMtSameHit::TfrmFltMtSameHit(QWidget* parent) : TfrmMtPairBase(QStringLiteral("媒体同对同错过滤"), false, parent) {
    setObjectName("frmFltMtSameHit");
    setWindowTitle(QStringLiteral("媒体同对同错过滤"));
}

std::string TfrmFltMtSameHit::MakeLine(const TMediaTip& a, const TMediaTip& b) const {
    static const char* kKinds[3] = {"TD", "TC", "DC"};
    TMediaPair p;
    p.NameA = a.Name;
    p.TipA = a.Tip;
    p.NameB = b.Name;
    p.TipB = b.Tip;
    // The kind code follows the order of cbxKind's items: 0 is "TD", 1 is "TC", 2 is "DC".
    return TMtSameHitFlt::MakeLine(kKinds[std::max(0, cbxKind->currentIndex())], p, ComboValue(cbxMin), ComboValue(cbxMax));
}

TfrmFltSupMComp::TfrmFltSupMComp(QWidget* parent) : TfrmMtPairBase(QStringLiteral("超级媒体对比过滤"), true, parent) {
    setObjectName("frmFltSupMComp");
    setWindowTitle(QStringLiteral("超级媒体对比过滤"));
}

std::string TfrmFltSupMComp::MakeLine(const TMediaTip& a, const TMediaTip& b) const {
    TMediaPair p;
    p.NameA = a.Name;
    p.TipA = a.Tip;
    p.NameB = b.Name;
    p.TipB = b.Tip;
    // The compare line carries both ranges: the hit-difference range from cbxMin/cbxMax and the
    // tolerance range from cbxMin2/cbxMax2.
    return TSupMCompFlt::MakeLine(p, ComboValue(cbxMin), ComboValue(cbxMax), ComboValue(cbxMin2), ComboValue(cbxMax2));
}

namespace {
// Each registrar ties one filter kind name to its editor window. The two forms are opened by kind
// name rather than constructed directly.
const TFilterWindowRegistrar regSame(TMtSameHitFlt::kName, media::OpenKindWindow<TfrmFltMtSameHit>);
const TFilterWindowRegistrar regComp(TSupMCompFlt::kName, media::OpenKindWindow<TfrmFltSupMComp>);
}  // namespace

}  // namespace qzd::gui
