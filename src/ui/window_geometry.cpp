#include "ui/window_geometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QVBoxLayout>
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
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect room = available.adjusted(0, 0, 0, -kFrameRoom);
    // Where the pages must scroll up and down, they are given the width of
    // the scroll bar, so that they need not scroll sideways as well.
    QSize wanted = preferred;
    if (room.isValid() && preferred.height() > room.height())
      wanted.rwidth() += window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window_);
    const QRect place = FirstPlace(wanted, room);
    QRect framed(place.topLeft(), place.size() + QSize(0, kFrameRoom));
    if (available.isValid()) framed.moveCenter(available.center());
    window_.resize(place.size());
    window_.move(framed.topLeft());
  }
  window_.installEventFilter(this);
}

QRect RoomOnScreen(const QWidget& widget) {
  const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
  if (!screen) return {};
  return screen->availableGeometry().adjusted(0, 0, 0, -kFrameRoom);
}

void FitOnScreen(QWidget& dialog, QSize preferred) {
  // A dialog not yet shown opens on its window's screen.
  const QRect room = RoomOnScreen(dialog.parentWidget() ? *dialog.parentWidget()->window() : dialog);
  dialog.resize(room.isValid() ? preferred.boundedTo(room.size()) : preferred);
}

namespace {

// A scroll area whose content fills it and scrolls only when the area is
// smaller than the content's minimum size. (QScrollArea's own resizing gives
// content with a wrapping label its preferred height, so that it scrolls
// though it would fit.)
class FillingScrollArea : public QScrollArea {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) Fit();
    return QScrollArea::eventFilter(watched, event);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    Fit();
  }

 private:
  void Fit() {
    QWidget* content = widget();
    if (!content) return;
    const QSize least = content->minimumSizeHint().expandedTo(content->minimumSize());
    // A scroll bar in one direction takes its width from the other.
    const QSize whole = maximumViewportSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    QSize room = whole;
    if (least.height() > room.height()) room.rwidth() = whole.width() - bar;
    if (least.width() > room.width()) room.rheight() = whole.height() - bar;
    if (least.height() > room.height()) room.rwidth() = whole.width() - bar;
    content->resize(room.expandedTo(least));
  }
};

}  // namespace

QScrollArea* ScrollingArea(QWidget* content) {
  auto* area = new FillingScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidget(content);  // which watches the content for its layout's changes
  // The page's own background shows through, as it did without the area.
  area->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  return area;
}

QWidget* ScrollingBody(QWidget& owner) {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(&owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ScrollingArea(content));
  return content;
}

void WindowGeometry::Save() { settings_.setValue(kKey, window_.saveGeometry()); }

bool WindowGeometry::eventFilter(QObject* watched, QEvent* event) {
  // Saved also when the close is then refused: the place is right either way.
  if (watched == &window_ && event->type() == QEvent::Close) Save();
  return QObject::eventFilter(watched, event);
}

}  // namespace torv::ui
