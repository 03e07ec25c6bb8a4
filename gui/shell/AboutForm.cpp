/*
 * Builds and runs the about dialog. The support picture sits on the left and a column of wrapped
 * text labels on the right, with an OK button below that accepts the dialog. The picture is read
 * from the user settings store, as base64 text or as raw image bytes, and falls back to the drawn
 * program icon. The site link comes from the system settings when it is a web address, and clicks
 * on it go to OpenURL. ShowAboutWindow runs the dialog modally.
 */
#include "shell/AboutForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/DbIni.h"
#include "model/LotteryGlobals.h"
#include "shell/AppLook.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"
#include "shell/ShowFile.h"

namespace qzd::gui {

namespace {

// A stored picture is kept as text; it may also have been put there as the bytes themselves.
QImage DecodeStoredPicture(const std::string& value) {
    // An empty value gives a null image, which makes SupportPicture fall back to the icon.
    if (value.empty()) return {};
    const QByteArray raw = QByteArray::fromStdString(value);
    QImage img;
    // Base64 is tried first, and the decode aborts on bad input, so text that is not base64 yields
    // nothing rather than garbage bytes; trimming drops surrounding whitespace and line breaks.
    const auto decoded = QByteArray::fromBase64Encoding(raw.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && img.loadFromData(*decoded)) return img;
    // When the base64 path fails, the stored bytes themselves are tried as image data.
    if (img.loadFromData(raw)) return img;
    return {};
}

// Returns a word-wrapping label with an object name, so the label can be found by that name.
QLabel* Text(const QString& text, const char* name) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

}  // namespace

QString SiteUrl() {
    const std::string set = SysIni ? Trim(SysIni->ReadString("Online", "HomeUrl")) : std::string();
    const QString lower = Q(set).toLower();
    if (lower.startsWith("http://") || lower.startsWith("https://")) return Q(set);
    return QString::fromLatin1(kDefaultSiteUrl);
}

// A missing store or an image that does not decode gives the icon drawn at 160 pixels.
QImage SupportPicture() {
    if (TDBIniFile* store = UserStore()) {
        QImage img = DecodeStoredPicture(store->ReadString("image", "wx.jpg", ""));
        if (!img.isNull()) return img;
    }
    return AppIconImage(160);
}

TfrmAbout::TfrmAbout(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmAbout");
    setWindowTitle(QStringLiteral("关于 ") + kProductName);

    imgSupport = new QLabel;
    imgSupport->setObjectName("imgSupport");
    imgSupport->setAlignment(Qt::AlignCenter);
    imgSupport->setFixedSize(170, 170);
    // The aspect ratio is kept, so a 320×200 picture becomes 160×100, centred in the 170×170
    // label.
    imgSupport->setPixmap(QPixmap::fromImage(SupportPicture().scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    auto* name = Text(QString("<span style='font-size:18pt;font-weight:bold'>%1</span>").arg(kProductName), "lblProduct");
    auto* what = Text(QStringLiteral("体育彩票进球数游戏的投注、过滤与统计工具"), "lblPurpose");
    auto* version = Text(QStringLiteral("版本号: V") + kProductVersion, "lblVersion");
    auto* date = Text(QStringLiteral("软件发布时间: ") + kReleaseDate, "lblDate");
    auto* contact = Text(QStringLiteral("使用中遇到问题或有好的建议，请通过菜单“帮助 → 意见反馈”告诉我们，"
                                        "我们会尽快答复。新版本与使用技巧请留意我们的网站。"),
                         "lblContact");
    const QString site = SiteUrl();
    // The address is escaped for both the href and the shown text, so an & or a quote in it cannot
    // break the markup.
    lblSite = Text(QStringLiteral("网站：<a href=\"%1\">%2</a>").arg(site.toHtmlEscaped(), site.toHtmlEscaped()), "lblSite");
    lblSite->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With external opening off, a click reaches linkActivated and OpenURL below instead of Qt
    // opening the link itself.
    lblSite->setOpenExternalLinks(false);
    connect(lblSite, &QLabel::linkActivated, this, [](const QString& url) { OpenURL(url); });
    auto* note = Text(QStringLiteral("本软件的计算结果仅供参考，请理性购彩。"), "lblNote");
    note->setStyleSheet("color:#707070");

    auto* textCol = new QVBoxLayout;
    for (QLabel* l : {name, what, version, date, contact, lblSite, note}) textCol->addWidget(l);
    textCol->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(imgSupport, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(textCol, 1);

    auto* btnOk = new QPushButton(QStringLiteral("确 定"));
    btnOk->setObjectName("btnOk");
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnOk);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top, 1);
    lay->addLayout(row);
    resize(520, 280);
}

void ShowAboutWindow(QWidget* parent) {
    // The dialog lives on the stack: exec blocks until it closes, and the dialog is destroyed when
    // the function returns.
    TfrmAbout dlg(parent);
    dlg.exec();
}

}  // namespace qzd::gui
