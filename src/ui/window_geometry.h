#pragma once
// The window's size and position: remembered in the settings when it
// closes and given back at the next start; on a first start, the size the
// window is laid out for, within the screen and centred on it.
#include <QObject>
#include <QSize>

class QScrollArea;
class QSettings;
class QWidget;

namespace torv::ui {

class WindowGeometry : public QObject {
 public:
  // Places `window` now and remembers its place each time it closes.
  WindowGeometry(QWidget& window, QSettings& settings, QSize preferred);

  void Save();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  QSettings& settings_;
};

// `preferred`, shrunk where it does not fit within `available`, centred on it.
QRect FirstPlace(QSize preferred, QRect available);

// Room kept off a window's height for the title bar and borders that the
// window manager adds once the window shows.
inline constexpr int kFrameRoom = 32;

// The part of the screen a window of `widget` may take: its screen's
// available geometry, without the room for the frame; invalid when there
// is no screen.
QRect RoomOnScreen(const QWidget& widget);

// Gives a dialog `preferred` as its size, or less where its screen has less
// room, so that no part of it (its buttons least) lies off the screen.
void FitOnScreen(QWidget& dialog, QSize preferred);

// Lays out `owner` as one frameless scroll area and returns the widget for
// its content: a page or a dialog's body then scrolls when its window is
// smaller than its layout, and fills the room when it is larger.
QWidget* ScrollingBody(QWidget& owner);
QScrollArea* ScrollingArea(QWidget* content);

}  // namespace torv::ui
