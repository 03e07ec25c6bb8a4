/*
 * Edits the chart settings. Two spin boxes and two colour buttons show a TStatConfig loaded at
 * construction. The colour dialogs change the copy held in config_ directly, while the spin box
 * values are copied in only when the dialog is accepted, just before saving. The spin box ranges
 * match the clamps that TStatConfig::Load applies.
 */
#include "stat/StatConfigForm.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "shell/Help.h"

namespace qzd::gui {

TfrmStatConfig::TfrmStatConfig(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmStatConfig");
    setWindowTitle(QStringLiteral("统计参数设置"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtLineWide = new QSpinBox;
    edtLineWide->setObjectName("edtLineWide");
    edtLineWide->setRange(1, 10);
    edtDefaultIssues = new QSpinBox;
    edtDefaultIssues->setObjectName("edtDefaultIssues");
    edtDefaultIssues->setRange(1, 10000);
    btnBgColor = new QPushButton;
    btnBgColor->setObjectName("btnBgColor");
    btnLineColor = new QPushButton;
    btnLineColor->setObjectName("btnLineColor");
    form->addRow(QStringLiteral("线条宽度："), edtLineWide);
    form->addRow(QStringLiteral("图表背景颜色："), btnBgColor);
    form->addRow(QStringLiteral("走势线颜色："), btnLineColor);
    form->addRow(QStringLiteral("默认统计期数："), edtDefaultIssues);
    lay->addLayout(form);
    auto* box = new QDialogButtonBox;
    box->addButton(QStringLiteral("确 定"), QDialogButtonBox::AcceptRole)->setObjectName("btnOK");
    box->addButton(QStringLiteral("取 消"), QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
    box->addButton(MakeHelpButton(), QDialogButtonBox::HelpRole);
    lay->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        SaveConfig();
        accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (auto* b : {btnBgColor, btnLineColor})
        connect(b, &QPushButton::clicked, this, [this, b] {
            QColor& c = b == btnBgColor ? config_.GraphBgColor : config_.LineColor1;
            const QColor chosen = QColorDialog::getColor(c, this);
            // A cancelled colour dialog returns an invalid colour, leaving the setting and button
            // as they were.
            if (!chosen.isValid()) return;
            c = chosen;
            ShowColor(b, c);
        });
    // Runs after the widgets exist, since it fills them.
    LoadConfig();
}

void TfrmStatConfig::ShowColor(QPushButton* b, const QColor& c) {
    b->setText(c.name());
    // The hex name is written white on dark colours (lightness below 128) and black otherwise, so
    // it stays readable.
    b->setStyleSheet(QStringLiteral("background:%1; color:%2").arg(c.name(), c.lightness() < 128 ? "white" : "black"));
}

void TfrmStatConfig::LoadConfig() {
    config_ = TStatConfig::Load();
    edtLineWide->setValue(config_.LineWide);
    edtDefaultIssues->setValue(config_.DefaultIssues);
    ShowColor(btnBgColor, config_.GraphBgColor);
    ShowColor(btnLineColor, config_.LineColor1);
}

void TfrmStatConfig::SaveConfig() {
    // Colours are already in config_ from the buttons, so only the spin box values are copied
    // before saving.
    config_.LineWide = edtLineWide->value();
    config_.DefaultIssues = edtDefaultIssues->value();
    config_.Save();
}

bool TfrmStatConfig::StatConfig(QWidget* parent) {
    // The dialog is a local object, destroyed when exec returns.
    TfrmStatConfig w(parent);
    return w.exec() == QDialog::Accepted;
}

namespace {
// The menu entry opens the dialog with the main window as parent.
const TMenuRegistrar regConfig("统计参数设置", [](TfrmMain& main) { TfrmStatConfig::StatConfig(&main); });
}  // namespace

}  // namespace qzd::gui
