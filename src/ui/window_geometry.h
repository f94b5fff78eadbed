#pragma once
// The window's size and position: remembered in the settings when it
// closes and given back at the next start; on a first start, the size the
// window is laid out for, within the screen and centred on it.
#include <QObject>
#include <QSize>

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

}  // namespace torv::ui
