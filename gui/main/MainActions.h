#pragma once
// The menu bar and the toolbar of the main window, built from one table (MainActions.cpp): each
// row is a menu, an entry or a separator, in the order the user sees them. A new entry is one
// row in its menu's place; an entry without a command of the window's own is run by the window
// that claims its caption (TMenuRegistrar, FeatureHooks.h) and stays disabled while none does.
#include <QHash>
#include <QString>
#include <functional>
#include <vector>

#include "main/FeatureHooks.h"

class QAction;
class QMenu;

namespace qzd::gui {

// Fills a menu once it stands in its place (the function plug-ins list their entries this way).
using TMenuFill = std::function<void(TfrmMain&, QMenu*)>;

struct TActionRow {
    enum TKind { Menu, Entry, Separator };
    TKind Kind = Entry;
    // Where the row stands: the caption of a menu made by an earlier row, kMenuBar or kToolBar.
    const char* Where = "";
    const char* Caption = "";  // a menu's title or an entry's caption
    // The objectName. An entry whose name an earlier entry made shows that same action again.
    const char* Name = "";
    const char* Key = "";   // shortcut in portable text ("Ctrl+Shift+Z"), "" for none
    const char* Icon = "";  // resource path, "" for none
    TMenuHandler Run;       // the window's own command; empty: the caption's registered handler
    TMenuFill Fill;         // menus only
};

inline constexpr const char* kMenuBar = "";
inline constexpr const char* kToolBar = "toolbar";

// The rows of the main window, in the order the user sees them.
const std::vector<TActionRow>& MainActionRows();

// Builds the menu bar and the toolbar of the window from the rows; answers the named actions and
// menus by objectName.
struct TMainActions {
    QHash<QString, QAction*> Actions;
    QHash<QString, QMenu*> Menus;
};
TMainActions BuildMainActions(TfrmMain& window, const std::vector<TActionRow>& rows);

}  // namespace qzd::gui
