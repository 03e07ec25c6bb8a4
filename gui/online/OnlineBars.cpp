/*
 * Two self-rotating status widgets driven by their own timers. TAdTextLink moves the current text
 * 3 pixels left every 150 ms by default and takes the next entry once the text has left the bar;
 * TAdImage ticks once a second and keeps each picture for its stay time before loading the next
 * one from the store. Clicks on either go through OpenWebLink, which opens only addresses
 * IsWebAddress accepts.
 */
#include "online/OnlineBars.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

#include "shell/MsgBox.h"

namespace qzd::gui {

bool OpenWebLink(const QString& link) {
    const QString trimmed = link.trimmed();
    // Trimmed first, so surrounding spaces do not reject an address; anything else returns false
    // without opening a browser.
    if (!IsWebAddress(S(trimmed))) return false;
    return QDesktopServices::openUrl(QUrl(trimmed));
}

// --- message bar -------------------------------------------------------------------------------
TAdTextLink::TAdTextLink(QWidget* parent) : QWidget(parent) {
    setObjectName("AdTextLink");
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    timer_.setInterval(150);
    connect(&timer_, &QTimer::timeout, this, &TAdTextLink::Step);
}

void TAdTextLink::SetEntries(std::vector<TMsgEntry> entries) {
    entries_ = std::move(entries);
    // Starting at -1 makes NextEntry pick entry 0.
    index_ = -1;
    text_.clear();
    if (entries_.empty()) {
        timer_.stop();
    } else {
        NextEntry();
        timer_.start();
    }
    update();
}

void TAdTextLink::SetInterval(int ms) {
    if (ms > 10) timer_.setInterval(ms);
}

void TAdTextLink::NextEntry() {
    if (entries_.empty()) return;
    // Wraps around: with 3 entries, index 2 goes back to 0.
    index_ = (index_ + 1) % static_cast<int>(entries_.size());
    const TMsgEntry& e = entries_[index_];
    text_ = Q(e.Text);
    link_ = Q(e.Link);
    setToolTip(Q(e.Hint));
    // Each entry starts just beyond the right edge and scrolls in.
    x_ = width();
}

void TAdTextLink::Step() {
    if (entries_.empty()) return;
    if (!underMouse()) x_ -= 3;
    // With a bar 300 wide and text 120 wide, the text starts at 300 and moves on once x drops
    // below -120; an empty text switches at once.
    if (text_.isEmpty() || x_ + fontMetrics().horizontalAdvance(text_) < 0) NextEntry();
    update();
}

void TAdTextLink::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter p(this);
    p.setPen(QColor(0, 70, 170));
    p.drawText(QRect(x_, 0, fontMetrics().horizontalAdvance(text_) + 4, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

void TAdTextLink::mousePressEvent(QMouseEvent*) {
    // Links shorter than 9 characters, an empty one included, fall back to the default link.
    const QString link = link_.size() >= 9 ? link_ : defaultLink_;
    OpenWebLink(link);
}

QSize TAdTextLink::sizeHint() const { return {300, fontMetrics().height() + 4}; }

// --- picture advertisement ---------------------------------------------------------------------
TAdImage::TAdImage(QWidget* parent) : QLabel(parent) {
    setObjectName("AdImage");
    setCursor(Qt::PointingHandCursor);
    setScaledContents(true);  // stretched over the panel
    setFixedSize(234, 32);
    hide();
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &TAdImage::Tick);
}

void TAdImage::SetEntries(std::vector<TAdEntry> entries, TDBIniFile* store) {
    entries_ = std::move(entries);
    store_ = store;
    // With countdown 0 the first tick advances at once, so the first picture shown is entry 1
    // (entry 0 when there is only one).
    index_ = 0;
    countdown_ = 0;
    if (entries_.empty()) {
        timer_.stop();
        SetShown(false);
        return;
    }
    timer_.start();
}

void TAdImage::Tick() {
    if (entries_.empty()) return;
    // A stay time of 5 keeps the picture for 6 ticks: the counter runs 4, 3, 2, 1, 0, and the
    // sixth tick reaches -1 and advances.
    if (--countdown_ >= 0) return;
    index_ = (index_ + 1) % static_cast<int>(entries_.size());
    const TAdEntry& e = entries_[index_];
    QPixmap pix;
    const std::string bytes = LoadStorePicture(store_, "ad", e.LocalName);
    // The previous picture stays up, and the countdown, now below zero, lets the next tick move
    // on.
    if (bytes.empty() || !pix.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size())))
        return;  // no picture for this one: the next tick tries the next entry
    setPixmap(pix);
    setToolTip(Q(e.Hint));
    link_ = Q(e.Link);
    countdown_ = e.StayTime;
    SetShown(true);
}

void TAdImage::SetShown(bool on) {
    shown_ = on;
    // When a toolbar sets ShowHook, it alone decides visibility and the label's own setVisible is
    // not called.
    if (ShowHook)
        ShowHook(on);
    else
        setVisible(on);
}

void TAdImage::mousePressEvent(QMouseEvent*) { OpenWebLink(link_); }

}  // namespace qzd::gui
