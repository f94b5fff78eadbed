#include "ui/window_geometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

const QString kKey = u"WindowGeometry"_s;

}  // namespace

QRect FirstPlace(QSize preferred, QRect available) {
  if (!available.isValid()) return QRect(QPoint(0, 0), preferred);
  const QSize size = preferred.boundedTo(available.size());
  QRect place(QPoint(0, 0), size);
  place.moveCenter(available.center());
  return place;
}

WindowGeometry::WindowGeometry(QWidget& window, QSettings& settings, QSize preferred)
    : QObject(&window), window_(window), settings_(settings) {
  // Qt moves a remembered place that no screen shows any more back onto one.
  const QByteArray remembered = settings_.value(kKey).toByteArray();
  if (remembered.isEmpty() || !window_.restoreGeometry(remembered)) {
    const QScreen* screen = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    // The frame the window manager adds is not known before the window is
    // shown: room for a title bar and borders is kept off the window's
    // height, and the window with that room is centred (a move places the
    // frame's corner).
    constexpr int kFrameRoom = 32;
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect place = FirstPlace(preferred, available.adjusted(0, 0, 0, -kFrameRoom));
    QRect framed(place.topLeft(), place.size() + QSize(0, kFrameRoom));
    if (available.isValid()) framed.moveCenter(available.center());
    window_.resize(place.size());
    window_.move(framed.topLeft());
  }
  window_.installEventFilter(this);
}

void WindowGeometry::Save() { settings_.setValue(kKey, window_.saveGeometry()); }

bool WindowGeometry::eventFilter(QObject* watched, QEvent* event) {
  // Saved also when the close is then refused: the place is right either way.
  if (watched == &window_ && event->type() == QEvent::Close) Save();
  return QObject::eventFilter(watched, event);
}

}  // namespace torv::ui
