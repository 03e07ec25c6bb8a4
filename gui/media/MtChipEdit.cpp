/*
 * A modal dialog for entering one media betting chip under a media name, as used by the pair
 * forms' add button. The caller must call SetIssue before exec to set up the chip frame for an
 * issue, then reads GetChip and NameForList after acceptance. The auto-count choice is read from
 * the system ini when the dialog opens, and it is written back only when the dialog is accepted.
 */
#include "media/MtChipEdit.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "chip/AChipFunc.h"
#include "chip/ChipFrames.h"
#include "data/Database.h"
#include "data/MediaFunc.h"
#include "model/LotteryGlobals.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {
constexpr const char* kSection = "MtEdit";
constexpr const char* kAutoCountKey = "AutoCount";
}  // namespace

TfrmMtChipEdit::TfrmMtChipEdit(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmMtChipEdit");
    setWindowTitle(QStringLiteral("媒体投注编辑"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("媒体名称：")));
    cbxMediaName = new QComboBox;
    cbxMediaName->setObjectName("cbxMediaName");
    cbxMediaName->setEditable(true);
    cbxMediaName->setMinimumWidth(180);
    // Up to 200 known media names are offered as suggestions, and only when the database is
    // connected. The box stays editable and starts empty, so any name can be typed.
    if (dmLottery.Connected())
        for (const auto& n : QString::fromStdString(TMediaFunc::GetTopMtName(200)).split("\r\n", Qt::SkipEmptyParts))
            cbxMediaName->addItem(n);
    cbxMediaName->setCurrentText({});
    top->addWidget(cbxMediaName, 1);
    chkAutoCount = new QCheckBox(QStringLiteral("自动添加注数"));
    chkAutoCount->setObjectName("chkAutoCount");
    // Without a loaded ini the box defaults to checked.
    chkAutoCount->setChecked(SysIni ? SysIni->ReadBool(kSection, kAutoCountKey, true) : true);
    top->addWidget(chkAutoCount);
    root->addLayout(top);

    fraChip = new TfraLotFsChip;
    root->addWidget(fraChip, 1);
    lblInfo = new QLabel(QStringLiteral("您选择了 0 个号码，共 0 注"));
    lblInfo->setObjectName("lblInfo");
    fraChip->SetLabelInfo(lblInfo);
    root->addWidget(lblInfo);

    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOk");
    auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("btnCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmMtChipEdit::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmMtChipEdit::reject);
    root->addWidget(buttons);
}

void TfrmMtChipEdit::SetIssue(const std::string& issue) {
    fraChip->Init(issue);
    fraChip->RefreshTeam(issue);
}

void TfrmMtChipEdit::SetChip(const QString& chip) {
    fraChip->SetChip(S(chip));
    fraChip->RefreshChipInfo();
}

QString TfrmMtChipEdit::GetChip() const { return Q(fraChip->GetChip()); }

QString TfrmMtChipEdit::NameForList() const {
    QString name = MediaName();
    // With auto count on, the chip's bet count is appended after an underscore. For example,
    // "Alpha" with a 12-bet chip becomes "Alpha_12".
    if (AutoCount()) name += "_" + QString::number(TAChipFunc::GetChipCount(fraChip->GetChip()));
    return name;
}

void TfrmMtChipEdit::accept() {
    // Cancelling leaves the stored setting unchanged. Only an accepted dialog saves the box's
    // state.
    if (SysIni) SysIni->WriteBool(kSection, kAutoCountKey, chkAutoCount->isChecked());
    TfrmBase::accept();
}

}  // namespace qzd::gui
