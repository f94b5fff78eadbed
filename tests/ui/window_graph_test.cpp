// The Graphs page: what it shows before a run, every run drawn however many
// lots (thinned for the screen, and saying so), the axis title that follows
// the choice, the share of values at zero and the calibration targets.
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>

#include "ui/run/graph_chart.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using torv::ui::testing::RunAndWait;
using torv::ui::testing::WindowUnderTest;

namespace torv::ui {

namespace {

const QString kRetailTitle = u"log10 Lm Conc (cfu/gm) at Retail"_s;
const QString kSurfaceTitle = u"log10 Lspp Conc (cfu/cm^2) on FCS"_s;

void Choose(const WindowUnderTest& w, const char* option) { w.Find<QRadioButton>(option)->click(); }

// N and M of "N values, thinned to M points for display", or -1 each.
std::pair<qlonglong, qlonglong> Thinning(const QString& note) {
  static const QRegularExpression pattern(u"^(\\S+) values, thinned to (\\S+) points for display$"_s);
  const QRegularExpressionMatch match = pattern.match(note);
  if (!match.hasMatch()) return {-1, -1};
  const QLocale locale;
  return {locale.toLongLong(match.captured(1)), locale.toLongLong(match.captured(2))};
}

}  // namespace

class WindowGraphTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void beforeAnyRunTheChartSaysHowToGetACurve();
  void axisTitleFollowsTheChoice_data();
  void axisTitleFollowsTheChoice();
  void aHundredThousandLotsAreDrawnThinned();
  void targetsSitOnTheRetailCurveOnly();
};

void WindowGraphTest::beforeAnyRunTheChartSaysHowToGetACurve() {
  WindowUnderTest w;
  auto* chart = w.Find<GraphChart>("grfOutput");
  QCOMPARE(chart->Placeholder(), QString::fromUtf8(kChartPlaceholder));
  QVERIFY(chart->Points().isEmpty());
  Choose(w, "optGraphLsppFCS");
  QCOMPARE(chart->Placeholder(), QString::fromUtf8(kChartPlaceholder));
  QVERIFY(chart->Points().isEmpty());
}

void WindowGraphTest::axisTitleFollowsTheChoice_data() {
  QTest::addColumn<QString>("lots");
  QTest::addColumn<QString>("chosenBefore");  // the option selected before the run, or none
  QTest::addColumn<bool>("thinned");
  QTest::newRow("1000 lots, nothing chosen") << u"1000"_s << QString() << false;
  QTest::newRow("1000 lots, surface chosen") << u"1000"_s << u"optGraphLsppFCS"_s << false;
  QTest::newRow("40000 lots, surface chosen") << u"40000"_s << u"optGraphLsppFCS"_s << true;
  QTest::newRow("40000 lots, retail chosen") << u"40000"_s << u"optGraphLMRetail"_s << true;
}

// A run shows the retail curve under the retail title, whatever was chosen
// before and however many lots it had; each option then draws under its own.
void WindowGraphTest::axisTitleFollowsTheChoice() {
  QFETCH(QString, lots);
  QFETCH(QString, chosenBefore);
  QFETCH(bool, thinned);
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  w.Find<QLineEdit>("txtNLots")->setText(lots);
  if (!chosenBefore.isEmpty()) Choose(w, qPrintable(chosenBefore));
  QVERIFY(RunAndWait(w));
  auto* chart = w.Find<GraphChart>("grfOutput");
  QVERIFY(w.Find<QRadioButton>("optGraphLMRetail")->isChecked());
  QCOMPARE(chart->XTitle(), kRetailTitle);
  QCOMPARE(chart->YTitle(), u"Cumulative Probability"_s);
  QCOMPARE(chart->Placeholder(), QString());
  QVERIFY(!chart->Points().isEmpty());
  QCOMPARE(Thinning(chart->Note()).first > 0, thinned);

  Choose(w, "optGraphLsppFCS");
  QCOMPARE(chart->XTitle(), kSurfaceTitle);
  QVERIFY(!chart->Points().isEmpty());
  QCOMPARE(Thinning(chart->Note()).first, thinned ? lots.toLongLong() : -1);
  Choose(w, "optGraphLMRetail");
  QCOMPARE(chart->XTitle(), kRetailTitle);
}

void WindowGraphTest::aHundredThousandLotsAreDrawnThinned() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  w.Find<QLineEdit>("txtNLots")->setText(u"100000"_s);
  QVERIFY(RunAndWait(w));
  auto* chart = w.Find<GraphChart>("grfOutput");
  for (const char* option : {"optGraphLMRetail", "optGraphLsppFCS"}) {
    Choose(w, option);
    const QList<QPointF> points = chart->Points();
    const auto [values, shown] = Thinning(chart->Note());
    QVERIFY2(values > 3998, qPrintable(chart->Note()));
    QCOMPARE(shown, points.size());
    QVERIFY(points.size() <= 3998);
    QVERIFY(points.size() >= 100);
    for (qsizetype i = 1; i < points.size(); ++i) {
      QVERIFY(points[i - 1].x() <= points[i].x());
      QVERIFY(points[i - 1].y() < points[i].y());
    }
    // The bar of zeros reaches where the curve begins: the first plotted
    // value stands at (zeros + 0.5) / N.
    const QList<QPointF> zeros = chart->ZeroMark();
    if (!zeros.isEmpty()) {
      QCOMPARE(zeros.size(), 2);
      QCOMPARE(zeros[0].y(), 0.0);
      QVERIFY(std::abs(zeros[1].y() + 0.5 / double(values) - points.first().y()) < 1e-6);
      QVERIFY(zeros[0].x() <= points.first().x());
      QVERIFY2(chart->LegendTexts().join(u'|').contains(u"of values at 0 (off the log axis)"_s),
               qPrintable(chart->LegendTexts().join(u'|')));
    } else {
      QVERIFY(points.first().y() < 1.0 / double(values));
    }
  }
}

void WindowGraphTest::targetsSitOnTheRetailCurveOnly() {
  WindowUnderTest w;
  LOAD_EXAMPLE(w);
  QVERIFY(RunAndWait(w));
  auto* chart = w.Find<GraphChart>("grfOutput");
  QList<QPointF> targets = chart->TargetPoints();
  QCOMPARE(targets.size(), 8);
  QVERIFY(std::abs(targets.first().x() - std::log10(7.4e-6)) < 1e-9);  // deli meats, 80th
  QCOMPARE(targets.first().y(), 0.8);
  QCOMPARE(targets.last().y(), 0.9999);
  QVERIFY(chart->LegendTexts().contains(u"Calibration targets"_s));

  Choose(w, "optCalibrateFrankfurters");
  targets = chart->TargetPoints();
  QCOMPARE(targets.size(), 8);
  QVERIFY(std::abs(targets.first().x() - std::log10(1.1e-5)) < 1e-9);

  Choose(w, "optGraphLsppFCS");
  QVERIFY(chart->TargetPoints().isEmpty());
  QVERIFY(!chart->LegendTexts().contains(u"Calibration targets"_s));
  Choose(w, "optGraphLMRetail");
  QCOMPARE(chart->TargetPoints().size(), 8);
}

}  // namespace torv::ui

QTEST_MAIN(torv::ui::WindowGraphTest)
#include "window_graph_test.moc"
