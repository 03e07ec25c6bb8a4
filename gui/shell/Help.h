#pragma once
// The help of the desktop app: one HTML page per help topic (a window's HelpContext number),
// shown in the program's own help window. The pages ship in the help/ folder of the program's
// data; topic 0 is the contents page.
//
// Every TfrmBase window gets its help on its first show (AttachHelp): F1 opens its topic, and a
// button named "btnHelp" opens it too (enabled only while the window has a topic). Windows that
// have no such button in their layout add one with MakeHelpButton.
#include <QString>

class QPushButton;
class QTextBrowser;
class QWidget;

namespace qzd::gui {

class TfrmBase;

// The folder of the help pages, with a trailing '/': help/ of the shipped data, else help/ of
// the application folder (the copy made on first start); empty when neither has the contents page.
QString HelpDir();
// The page of a topic inside HelpDir(): "index.html" for 0, else "<number>.html".
QString HelpPageName(int context);

// Shows the topic's page (the contents page when the topic has none) in the help window, which
// stays open beside the window it was called from. owner may be null.
void ShowHelpTopic(int context, QWidget* owner = nullptr);

// The help window while it exists (tests look at what it shows).
class TfrmHelp;
TfrmHelp* HelpWindow();

// F1 and the window's help button open its topic. Called once per window by TfrmBase.
void AttachHelp(TfrmBase& form);
// A help button "帮 助" for a window's button row (wired by AttachHelp).
QPushButton* MakeHelpButton(QWidget* parent = nullptr, const QString& caption = QStringLiteral("帮 助"));

}  // namespace qzd::gui
