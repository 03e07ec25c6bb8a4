#pragma once
// The help of the desktop app: one HTML page per help topic (a window's HelpContext number),
// shown in the program's own help window. The pages ship in the help/ folder of the program's
// data; topic 0 is the contents page.
//
// Every TfrmBase window gets its help on its first show (AttachHelp): F1 opens its topic, and a
// button named "btnHelp" opens it too (enabled only while the window has a topic). Windows that
// have no such button in their layout add one with MakeHelpButton.
#include <QString>

class QObject;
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

// Help topics of the windows listed in HelpTopicOf (the other windows name theirs themselves).
inline constexpr int kHelpBatFltSet = 304;       // 批量过滤助手设置
inline constexpr int kHelpBatchFlt = 403;        // 批量方案过滤, 批量批量方案过滤
inline constexpr int kHelpPick24 = 404;          // 24注校验选注
inline constexpr int kHelpDelPosRepeat = 505;    // 定位去重复结果
inline constexpr int kHelpFltCallback = 506;     // 过滤回收
inline constexpr int kHelpPluginManager = 701;   // 过滤插件管理器 (filter and function plug-ins)
inline constexpr int kHelpHisStat = 801;         // 历史数据统计
inline constexpr int kHelpCodeStat = 802;        // 投注结果统计
inline constexpr int kHelpMTStat = 803;          // 媒体数据统计分析
inline constexpr int kHelpStat310 = 804;         // 复式310统计
inline constexpr int kHelpStatConfig = 805;      // 统计参数设置
inline constexpr int kHelpChipAssistant = 806;   // 投注助手
inline constexpr int kHelpFltAssistant = 807;    // 过滤助手

// The topic of a window by its class (or the nearest base class listed), 0 when it is not listed.
// Kept in one table so that the windows only add their help button.
int HelpTopicOf(const QObject& window);

// F1 and the window's help button open its topic (HelpTopicOf when the window's class is listed,
// else its own HelpContext). Called once per window by TfrmBase.
void AttachHelp(TfrmBase& form);
// A help button "帮 助" for a window's button row (wired by AttachHelp).
QPushButton* MakeHelpButton(QWidget* parent = nullptr, const QString& caption = QStringLiteral("帮 助"));

}  // namespace qzd::gui
