/*
 * Keeps four process-wide registries keyed by string: menu handlers, filter windows and named
 * actions in hash tables, and settings-page factories in an ordered map. Each Register function
 * inserts into its table, replacing any entry with the same key. Each Find function returns a
 * pointer into its table, or nullptr when the key is absent.
 */
#include "main/FeatureHooks.h"

#include <QHash>
#include <QMap>

namespace qzd::gui {
namespace {
// Function-local tables: registrars in other files run during static initialisation, in an
// order the language leaves open, so the tables must exist before the first use.
QHash<QString, TMenuHandler>& MenuTable() {
    static QHash<QString, TMenuHandler> t;
    return t;
}
QHash<QString, TFilterWindow>& FilterTable() {
    static QHash<QString, TFilterWindow> t;
    return t;
}
QHash<QString, TNamedAction>& ActionTable() {
    static QHash<QString, TNamedAction> t;
    return t;
}
QMap<QString, TConfigPageFactory>& ConfigPageTable() {
    static QMap<QString, TConfigPageFactory> t;
    return t;
}
template <class T>
const T* Find(const QHash<QString, T>& table, const QString& key) {
    // The pointer refers to the entry inside the table, so it holds only while no later
    // registration changes that table.
    auto it = table.constFind(key);
    return it == table.constEnd() ? nullptr : &it.value();
}
}  // namespace

void RegisterMenuHandler(const QString& caption, TMenuHandler handler) { MenuTable().insert(caption, std::move(handler)); }
const TMenuHandler* FindMenuHandler(const QString& caption) { return Find(MenuTable(), caption); }

void RegisterFilterWindow(const QString& name, TFilterWindow window) { FilterTable().insert(name, std::move(window)); }
const TFilterWindow* FindFilterWindow(const QString& name) { return Find(FilterTable(), name); }

void RegisterNamedAction(const QString& key, TNamedAction action) { ActionTable().insert(key, std::move(action)); }
const TNamedAction* FindNamedAction(const QString& key) { return Find(ActionTable(), key); }

void RegisterConfigPage(const QString& key, TConfigPageFactory factory) { ConfigPageTable().insert(key, std::move(factory)); }
std::vector<TConfigPageFactory> ConfigPageFactories() {
    std::vector<TConfigPageFactory> out;
    // QMap iterates in key order, so the factories come out sorted by their keys.
    for (const auto& f : ConfigPageTable()) out.push_back(f);
    return out;
}

}  // namespace qzd::gui
