#pragma once
// The media template windows: SelectMod (pick a template of a template file) and ModeFileEdit
// (list, create, rename, delete and edit the templates of a file). Super media templates hold
// per media "low-high@_@low2-high2"; pair templates per "nameA|nameB" "low~high@_@low2~high2".
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "filter/MediaTemplate.h"
#include "shell/FormBase.h"

namespace qzd::gui {

// The template name chosen in a list of the file's templates; "" when cancelled or none exists.
QString SelectMod(const QString& file, QWidget* owner);
// Opens the template editor on the file.
void ModeFileEdit(const QString& file, bool pairs, QWidget* owner);

class TfrmModeFileEdit : public TfrmBase {
    Q_OBJECT
public:
    TfrmModeFileEdit(const QString& file, bool pairs, QWidget* parent = nullptr);

    // The operations of the buttons (names come from the user's input box).
    bool NewTemplate(const QString& name);
    bool RenameTemplate(const QString& name);
    void DeleteTemplate();
    void AddRow();
    void DeleteRows();
    // Checks every row against the bounds and writes the template; false with the message shown.
    bool SaveTemplate();
    void ShowTemplate(const QString& name);

    QListWidget* lstTemplates = nullptr;
    QTableWidget* grdEntries = nullptr;

private:
    // A row's value ("4-6@_@2-8") or "" with the reason in message.
    QString RowValue(int row, QString& message) const;
    TMediaTemplateFile file_;
    bool pairs_;
    TShotBound bound_;
    QString current_;
};

}  // namespace qzd::gui
