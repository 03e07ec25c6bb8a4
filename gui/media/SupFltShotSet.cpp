/*
 * Builds the 媒体命中范围批量设置 dialog with twelve rows, one for each of the first twelve default shot-set
 * rows. Each row has a check box and four 0–8 boxes: the hit range and the tolerance range. Rows()
 * reads the widgets back over a copy of the defaults, and SetRows() pushes values into them. 保 存
 * and 调 出 pass the rows through a text file using TSupMediaEdit::ShotSetText and ReadShotSetText.
 * The caller reads Rows() and 全部媒体 only after the dialog is accepted.
 */
#include "media/SupFltShotSet.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "media/MediaGuiHelp.h"
#include "model/LotteryGlobals.h"
#include "shell/MsgBox.h"
#include "shell/TextFile.h"

namespace qzd::gui {

using media::Button;
using media::ComboValue;
using media::RangeCombo;
using media::SetComboValue;

namespace {
const QString kTxtFilter = QStringLiteral("文本文件(*.txt)|*.txt");
}

// classes_ supplies each row's caption and starting ranges. The loop below indexes it directly, so
// DefaultShotSetRows must return at least 12 rows.
TfrmSupFltShotSet::TfrmSupFltShotSet(QWidget* parent) : TfrmBase(parent), classes_(TSupMediaEdit::DefaultShotSetRows()) {
    setObjectName("frmSupFltShotSet");
    setWindowTitle(QStringLiteral("媒体命中范围批量设置"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        const auto& r = classes_[i];
        chkRow[i] = new QCheckBox(Q(r.ClassText()));
        chkRow[i]->setObjectName(QStringLiteral("chkRow%1").arg(i + 1));
        // Only the first row gets the fixed tooltip 单注推荐投注; every other row repeats its own
        // caption.
        chkRow[i]->setToolTip(i == 0 ? QStringLiteral("单注推荐投注") : Q(r.ClassText()));
        grid->addWidget(chkRow[i], i, 0);
        const int values[4] = {r.Low, r.High, r.Low2, r.High2};
        // Each box offers 0 to 8 and starts at the default's value. The order is low hit, high
        // hit, low tolerance, high tolerance, matching cbx[i][0..3].
        for (int c = 0; c < 4; ++c) cbx[i][c] = RangeCombo("", 0, 8, values[c]);
        grid->addWidget(cbx[i][0], i, 1);
        grid->addWidget(new QLabel(QStringLiteral("≤命中场数≤")), i, 2);
        grid->addWidget(cbx[i][1], i, 3);
        grid->addWidget(cbx[i][2], i, 4);
        grid->addWidget(new QLabel(QStringLiteral("≤容错场数≤")), i, 5);
        grid->addWidget(cbx[i][3], i, 6);
    }
    root->addLayout(grid);
    chkAllMedia = new QCheckBox(QStringLiteral("全部媒体"));
    chkAllMedia->setObjectName("chkAllMedia");
    chkAllMedia->setChecked(true);
    root->addWidget(chkAllMedia);
    auto* buttons = new QDialogButtonBox;
    auto* btnSave = Button(QStringLiteral("保 存"), "btnSave");
    auto* btnLoad = Button(QStringLiteral("调 出"), "btnLoad");
    buttons->addButton(btnSave, QDialogButtonBox::ActionRole);
    buttons->addButton(btnLoad, QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setObjectName("btnOk");
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        const QString f = ChooseSaveFile(this, kTxtFilter, Q(DefaultChipDir), {}, "txt");
        if (!f.isEmpty()) SaveToFile(f);
    });
    connect(btnLoad, &QPushButton::clicked, this, [this] {
        const QString f = ChooseOpenFile(this, kTxtFilter, Q(DefaultChipDir));
        if (!f.isEmpty()) LoadFromFile(f);
    });
    root->addWidget(buttons);
}

std::vector<TShotSetRow> TfrmSupFltShotSet::Rows() const {
    // Starts from the defaults so that fields without a widget keep their values; only On and the
    // four bounds are read from the dialog.
    auto rows = classes_;
    for (int i = 0; i < 12; ++i) {
        rows[i].On = chkRow[i]->isChecked();
        rows[i].Low = ComboValue(cbx[i][0]);
        rows[i].High = ComboValue(cbx[i][1]);
        rows[i].Low2 = ComboValue(cbx[i][2]);
        rows[i].High2 = ComboValue(cbx[i][3]);
    }
    return rows;
}

void TfrmSupFltShotSet::SetRows(const std::vector<TShotSetRow>& rows) {
    // A shorter vector updates only its first rows, and entries past the twelfth are ignored.
    for (int i = 0; i < 12 && i < static_cast<int>(rows.size()); ++i) {
        chkRow[i]->setChecked(rows[i].On);
        const int values[4] = {rows[i].Low, rows[i].High, rows[i].Low2, rows[i].High2};
        for (int c = 0; c < 4; ++c) SetComboValue(cbx[i][c], values[c]);
    }
}

bool TfrmSupFltShotSet::SaveToFile(const QString& path) {
    if (!WriteTextFile(S(path), TSupMediaEdit::ShotSetText(Rows()), true)) {
        ShowWarn(QStringLiteral("对不起，保存文件失败！"), this);
        return false;
    }
    return true;
}

bool TfrmSupFltShotSet::LoadFromFile(const QString& path) {
    std::string text;
    if (!ReadTextFile(S(path), text)) {
        ShowWarn(QStringLiteral("打开文件失败！\r\n文件格式错误或文件已损坏！"), this);
        return false;
    }
    // Reading starts from what the dialog currently shows, so rows that the file text leaves
    // untouched keep their present values.
    auto rows = Rows();
    TSupMediaEdit::ReadShotSetText(text, rows);
    SetRows(rows);
    return true;
}

}  // namespace qzd::gui
