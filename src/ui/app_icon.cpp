#include "ui/app_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace torv::ui {

// Drawn here rather than left to an icon-engine plug-in, which a system may
// lack.
QIcon AppIcon() {
  QSvgRenderer svg(QStringLiteral(":/torv/torv_icon.svg"));
  QIcon icon;
  if (!svg.isValid()) return icon;
  for (int side : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace torv::ui
