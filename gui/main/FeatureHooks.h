#pragma once
// Windows that live in their own folders attach to the main window here instead of being wired
// into it one by one: a menu or toolbar entry finds its handler by caption, a filter kind finds
// its window by name, and named actions (assistants, sort preparations) are looked up by key.
// Each feature registers at static-initialisation time with a registrar object in its own file;
// the app and the desktop tests link the whole window library, so every registrar runs.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace qzd {
class TFilter;
}

namespace qzd::gui {

class TfrmMain;

// --- menu and toolbar entries ----------------------------------------------------------------
using TMenuHandler = std::function<void(TfrmMain&)>;
void RegisterMenuHandler(const QString& caption, TMenuHandler handler);
// The handler of a caption, or nullptr while no window has claimed it.
const TMenuHandler* FindMenuHandler(const QString& caption);

struct TMenuRegistrar {
    TMenuRegistrar(const char* caption, TMenuHandler handler) {
        RegisterMenuHandler(QString::fromUtf8(caption), std::move(handler));
    }
};

// --- filter windows --------------------------------------------------------------------------
// Shows the kind's window for a filter; true when its condition text was edited and taken.
using TFilterWindow = std::function<bool(TFilter&, QWidget* parent)>;
void RegisterFilterWindow(const QString& filterName, TFilterWindow window);
const TFilterWindow* FindFilterWindow(const QString& filterName);

struct TFilterWindowRegistrar {
    TFilterWindowRegistrar(const char* filterName, TFilterWindow window) {
        RegisterFilterWindow(QString::fromUtf8(filterName), std::move(window));
    }
};

// --- named actions ---------------------------------------------------------------------------
// A named action takes the main window (may be null in tests), an integer argument and text in
// and out; it answers false when it did nothing (refused or cancelled).
struct TActionArgs {
    TfrmMain* Main = nullptr;
    QWidget* Parent = nullptr;
    int Kind = 0;
    QString Name;  // e.g. the filter's name
    QString Text;  // in: e.g. a condition line; out: e.g. the proposed range
};
using TNamedAction = std::function<bool(TActionArgs&)>;
void RegisterNamedAction(const QString& key, TNamedAction action);
const TNamedAction* FindNamedAction(const QString& key);

struct TNamedActionRegistrar {
    TNamedActionRegistrar(const char* key, TNamedAction action) {
        RegisterNamedAction(QString::fromUtf8(key), std::move(action));
    }
};

// Keys of the named actions the program knows; a caller disables its button while none is set.
inline constexpr const char* kActFltAssistant = "FltAssistant";        // 过滤助手: Name, Text = condition line -> Text = range
inline constexpr const char* kActOddsSortPrepare = "OddsSortPrepare";  // before sort kinds 23..30: Kind
inline constexpr const char* kActShowHelp = "ShowHelp";  // help page: Kind = help context number (0 = contents)
inline constexpr const char* kActStat310 = "Stat310";  // 复式310统计: Text = compound bets, one a line; Name = caption -> Text = the three choice lines

// --- settings pages --------------------------------------------------------------------------
// A feature with settings of its own (e.g. the online services) adds a page to the settings
// window: the window shows every registered page after its own tabs and calls Apply on each
// when the user confirms.
class TConfigPage : public QWidget {
public:
    using QWidget::QWidget;
    virtual QString Caption() const = 0;
    // Writes the page's controls to the settings and applies them to the running program.
    virtual void Apply() = 0;
};
using TConfigPageFactory = std::function<TConfigPage*(QWidget* parent)>;
void RegisterConfigPage(const QString& key, TConfigPageFactory factory);
// The factories in key order (the order the pages are shown in).
std::vector<TConfigPageFactory> ConfigPageFactories();

struct TConfigPageRegistrar {
    TConfigPageRegistrar(const char* key, TConfigPageFactory factory) {
        RegisterConfigPage(QString::fromUtf8(key), std::move(factory));
    }
};

}  // namespace qzd::gui
