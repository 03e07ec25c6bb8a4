#include "chip/InputForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "chip/AChipFunc.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

void TInputEdit::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
        e->matches(QKeySequence::SelectAll)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const int key = e->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left || key == Qt::Key_Right ||
        key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Tab) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString t = e->text();
    const bool sep = key == Qt::Key_Return || key == Qt::Key_Enter || t == " " || t == "," || t == "-" || t == "_";
    if (sep) {
        if (text().count(',') < 7)
            insert(",");
        else
            emit confirmRequested();
        e->accept();
        return;
    }
    if (t.size() == 1 && QStringLiteral("#()*0123").contains(t[0])) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    e->accept();  // dropped
}

TfrmInput::TfrmInput(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmInput");
    setWindowTitle(QStringLiteral("输入投注"));
    auto* lay = new QVBoxLayout(this);
    auto* info = new QLabel(QStringLiteral(
        "请按标准格式输入投注复式，复式场次以括号包含，例如：\r\n● 0(102)2(01)32(23)(02)\r\n\r\n"
        "或按数字格式输入投注复式，每队进球数间可用逗号、空格、下划线或负号隔开，例如：\r\n● 310,32,0,31,01,12,3,03"
        "\r\n\r\n提示：按回车键将生成一个逗号分隔符(,)"));
    info->setObjectName("lblInfo");
    info->setWordWrap(true);
    lay->addWidget(info);
    edtChip = new TInputEdit;
    edtChip->setObjectName("edtChip");
    edtChip->setMinimumWidth(420);
    QFont f = edtChip->font();
    f.setPointSize(f.pointSize() + 3);
    edtChip->setFont(f);
    lay->addWidget(edtChip);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("确定(&O)"));
    btnOk->setObjectName("btnOk");
    btnOk->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"));
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    lay->addLayout(row);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtChip, &TInputEdit::confirmRequested, this, &QDialog::accept);
}

std::string TfrmInput::ResultChip() const { return TAChipFunc::ChangeFormat(S(edtChip->text())); }

bool TfrmInput::Execute(TfraChipBase* grid) {
    if (grid) edtChip->setText(Q(grid->GetChip()));
    edtChip->selectAll();
    edtChip->setFocus();
    if (exec() != QDialog::Accepted) return false;
    if (grid) grid->SetChip(ResultChip());
    return true;
}

// ------------------------------------------------------------------------------------------------
TfrmChipEditBase::TfrmChipEditBase(QWidget* parent, bool requireComplete)
    : TfrmBase(parent), requireComplete_(requireComplete) {
    setObjectName("frmChipEditBase");
    setWindowTitle(QStringLiteral("投注复式编辑"));
    HelpContext = 201;
    auto* lay = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("投注结果(&C)"));
    auto* bl = new QVBoxLayout(box);
    fraChip = new TfraLotCodeChip;
    bl->addWidget(fraChip);
    lay->addWidget(box);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"));
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    auto* help = new QPushButton(QStringLiteral("帮助"));
    ok->setObjectName("btnOk");
    cancel->setObjectName("btnCancel");
    help->setObjectName("btnHelp");
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(help);
    lay->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmChipEditBase::accept() {
    if (requireComplete_ && GetChip().find('#') != std::string::npos) {
        ShowWarn(QStringLiteral("对不起，请输入一个完整的单式或复式投注！"), this);
        return;
    }
    TfrmBase::accept();
}

}  // namespace qzd::gui
