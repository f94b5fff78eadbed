// Draws the introductory picture of the Project page (388 by 416 pixels):
// a processing line under a magnifying glass, with a rising cumulative curve.
// Run once to make intro_picture.png; the window carries the PNG as a resource.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void Background(QPainter& p) {
  QLinearGradient sky(0, 0, 0, 416);
  sky.setColorAt(0, QColor(0xe8, 0xf1, 0xf8));
  sky.setColorAt(1, QColor(0xc9, 0xdc, 0xec));
  p.fillRect(0, 0, 388, 416, sky);
}

void Curve(QPainter& p) {
  // A cumulative probability curve rising across the upper part.
  QPainterPath path;
  for (int x = 0; x <= 340; x += 2) {
    // A logistic curve centred at x = 170. At x = 0, t is -4.25 and y about 0.014, which gives a
    // point near (24, 188); at x = 170, y is 0.5 and the point is (194, 115); at x = 340 it ends
    // near (364, 42). The subtraction from 190 is needed because y grows downwards in the image.
    const double t = (x - 170) / 40.0;
    const double y = 1.0 / (1.0 + std::exp(-t));
    const QPointF point(24 + x, 190 - 150 * y);
    if (x == 0) path.moveTo(point);
    else path.lineTo(point);
  }
  p.setPen(QPen(QColor(0x2f, 0x6f, 0xa8, 150), 3));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(QPen(QColor(0x2f, 0x6f, 0xa8, 90), 1));
  // Five level lines at 190, 153, 116, 79 and 42 span the curve's width, so the top one meets the
  // end of the curve.
  for (int i = 0; i <= 4; ++i) p.drawLine(24, 190 - 37 * i, 364, 190 - 37 * i);
}

void Plant(QPainter& p) {
  const QColor wall(0x55, 0x64, 0x73), roof(0x3e, 0x4a, 0x56), window(0xf4, 0xd0, 0x6f);
  p.setPen(Qt::NoPen);
  p.setBrush(wall);
  p.drawRect(28, 250, 150, 96);
  // Saw-tooth roof.
  QPainterPath saw;
  saw.moveTo(28, 250);
  for (int i = 0; i < 3; ++i) {
    // Each tooth rises straight up and slopes down over 50 pixels. Three teeth run from x = 28 to
    // 178, exactly the width of the wall.
    saw.lineTo(28 + 50 * i, 222);
    saw.lineTo(28 + 50 * (i + 1), 250);
  }
  saw.closeSubpath();
  p.setBrush(roof);
  p.drawPath(saw);
  p.drawRect(150, 196, 16, 40);  // chimney
  p.setBrush(window);
  for (int i = 0; i < 4; ++i) p.drawRect(40 + 34 * i, 268, 20, 16);
  p.setBrush(QColor(0x2b, 0x33, 0x3b));
  p.drawRect(140, 300, 30, 46);  // door to the line
}

void Conveyor(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x6b, 0x6f, 0x75));
  p.drawRoundedRect(QRectF(150, 336, 220, 14), 7, 7);
  p.setBrush(QColor(0x9a, 0x9e, 0xa4));
  for (int i = 0; i < 8; ++i) p.drawEllipse(QPointF(160 + 29 * i, 343), 4, 4);
  p.setBrush(QColor(0x44, 0x48, 0x4d));
  p.drawRect(170, 350, 6, 30);
  p.drawRect(344, 350, 6, 30);
  // Packs of sliced product on the belt.
  const QColor pack(0xe9, 0x9b, 0x8f), seal(0xff, 0xff, 0xff, 170);
  for (int i = 0; i < 4; ++i) {
    // Top 316 plus height 20 gives 336, the upper edge of the belt, so the packs rest on it. Their
    // left edges are 184, 228, 272 and 316.
    const QRectF box(184 + 44 * i, 316, 34, 20);
    p.setBrush(pack);
    p.drawRoundedRect(box, 4, 4);
    p.setBrush(seal);
    p.drawRect(QRectF(box.left() + 5, box.top() + 4, box.width() - 10, 3));
  }
}

void Magnifier(QPainter& p) {
  const QPointF centre(286, 236);
  const double radius = 58;
  QRadialGradient glass(centre, radius);
  // An alpha of 235 lets what was painted earlier show faintly through the glass.
  glass.setColorAt(0, QColor(255, 255, 255, 235));
  glass.setColorAt(1, QColor(225, 238, 248, 235));
  p.setPen(QPen(QColor(0x33, 0x3a, 0x42), 8));
  p.setBrush(glass);
  p.drawEllipse(centre, radius, radius);
  // Rod-shaped bacteria under the glass.
  p.setPen(Qt::NoPen);
  const struct {
    double X, Y, Angle;
  } rods[] = {{-24, -18, 30}, {8, -28, -20}, {22, 4, 60}, {-10, 14, -45}, {-30, 20, 10}, {14, 30, 15}};
  for (const auto& rod : rods) {
    // Saving and restoring the painter keeps one rod's shift and turn from adding to the next
    // one's. The shift comes before the rotation, so a rod turns about its own centre and its
    // offset from the lens centre stays as listed.
    p.save();
    p.translate(centre + QPointF(rod.X, rod.Y));
    p.rotate(rod.Angle);
    p.setBrush(QColor(0x5b, 0x9b, 0x4a));
    p.drawRoundedRect(QRectF(-11, -4, 22, 8), 4, 4);
    p.setBrush(QColor(0x3d, 0x7a, 0x30));
    p.drawEllipse(QPointF(-4, 0), 1.6, 1.6);
    p.drawEllipse(QPointF(4, 0), 1.6, 1.6);
    p.restore();
  }
  // Handle.
  p.setPen(QPen(QColor(0x33, 0x3a, 0x42), 12, Qt::SolidLine, Qt::RoundCap));
  // The factor 0.72 is a little over the cosine of 45 degrees, so this point lies at the lower
  // right, about 59 pixels from the centre and just past the radius of 58.
  const QPointF rim = centre + QPointF(radius * 0.72, radius * 0.72);
  p.drawLine(rim + QPointF(4, 4), rim + QPointF(30, 30));
}

void Ground(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x8f, 0xa8, 0x7c));
  p.drawRect(0, 380, 388, 36);
  p.setBrush(QColor(0x7a, 0x93, 0x68));
  p.drawRect(0, 380, 388, 4);
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  // The argument is read after the application object is built, because Qt takes its own options
  // out of argc and argv first.
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"intro_picture.png"_s;
  // A new QImage has undefined pixels. Background fills the whole area, so it has to come first.
  QImage image(388, 416, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The calls run from back to front. The conveyor has to follow the plant to cover the foot of
  // its door, and the magnifier comes last to lie over the scene.
  Background(p);
  Curve(p);
  Ground(p);
  Plant(p);
  Conveyor(p);
  Magnifier(p);
  p.end();
  // The file format follows from the suffix of the output name. A failed save gives exit code 1,
  // which a build step can detect.
  if (!image.save(out)) {
    std::fprintf(stderr, "Could not write %s\n", qPrintable(out));
    return 1;
  }
  return 0;
}
