#pragma once
// The frame the three columns of the main window share: the stage's bold header with the
// column's menu button on the right, the column's own controls below it.
#include <QFrame>
#include <QString>

class QMenu;
class QVBoxLayout;

namespace qzd::gui {

class TMainColumn : public QFrame {
public:
    // name: the frame's objectName, the header's is name + "Header".
    TMainColumn(const char* name, const QString& title, const QString& menuText, QMenu* menu,
                const char* menuButtonName, QWidget* parent = nullptr);

protected:
    QVBoxLayout* Layout() const { return lay_; }

private:
    QVBoxLayout* lay_;
};

}  // namespace qzd::gui
