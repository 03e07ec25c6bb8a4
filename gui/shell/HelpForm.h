#pragma once
// The help window: the help pages with contents, back and forward.
#include <QWidget>

class QTextBrowser;
class QPushButton;

namespace qzd::gui {

class TfrmHelp : public QWidget {
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget* parent = nullptr);
    // Shows the topic's page, or the contents page when the topic has none.
    void ShowTopic(int context);
    // The page shown (file name inside the help folder), "" when no help page could be found.
    QString CurrentPage() const;

    QTextBrowser* txtHelp = nullptr;

private:
    QPushButton* btnBack_ = nullptr;
    QPushButton* btnForward_ = nullptr;
};

}  // namespace qzd::gui
