#pragma once
// The message bar of the status bar and the rotating picture advertisement of the main window.
// Both are filled from lists a background download brought; both open their links (web addresses
// only) with the default browser.
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "net/OnlineServices.h"

namespace qzd::gui {

// Scrolls its entries right to left, one after another.
class TAdTextLink : public QWidget {
    Q_OBJECT
public:
    explicit TAdTextLink(QWidget* parent = nullptr);
    void SetEntries(std::vector<TMsgEntry> entries);
    void SetDefaultLink(const QString& link) { defaultLink_ = link; }
    // Step interval in ms; values of 10 or less are ignored.
    void SetInterval(int ms);
    // One step: 3 pixels to the left (unless the mouse is over the text); the next entry once the
    // text has left the bar.
    void Step();

    int Index() const { return index_; }
    int TextX() const { return x_; }
    QString Text() const { return text_; }
    QString Link() const { return link_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    QSize sizeHint() const override;

private:
    void NextEntry();
    std::vector<TMsgEntry> entries_;
    int index_ = -1;
    int x_ = 0;
    QString text_, link_, defaultLink_;
    QTimer timer_;
};

// Shows one picture after another, each for its stay time.
class TAdImage : public QLabel {
    Q_OBJECT
public:
    explicit TAdImage(QWidget* parent = nullptr);
    // The entries with their pictures from the store's section "ad".
    void SetEntries(std::vector<TAdEntry> entries, TDBIniFile* store);
    // One display tick (a second).
    void Tick();
    int Index() const { return index_; }
    QString Link() const { return link_; }
    // Shows or hides the picture; a toolbar that holds it sets this (its widgets are shown and
    // hidden through their actions).
    std::function<void(bool)> ShowHook;
    bool Shown() const { return shown_; }

protected:
    void mousePressEvent(QMouseEvent*) override;

private:
    void SetShown(bool on);
    std::vector<TAdEntry> entries_;
    TDBIniFile* store_ = nullptr;
    int index_ = 0;
    int countdown_ = 0;
    bool shown_ = false;
    QString link_;
    QTimer timer_;
};

// Opens a web address (http or https only) with the default browser.
bool OpenWebLink(const QString& link);

}  // namespace qzd::gui
