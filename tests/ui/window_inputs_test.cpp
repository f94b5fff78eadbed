// At Run, a field whose text is not a number or whose value has no meaning is
// refused with one message naming its caption and page; that page comes to
// the front and the field has the focus.
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "tests/ui/window_fixture.h"

using namespace Qt::StringLiterals;

namespace torv::ui::testing {

class WindowInputsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void refusesWithOneMessageAndFocusesTheField_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letters")
        << u"txtFractionLarge"_s << u"abc"_s << 1
        << u"\"Plant Size Distribution, Fraction  produced (0-1) (Large)\" on the Plant Data page: "
           u"must be a number from 0 to 1; it is \"abc\"."_s;
    QTest::newRow("decimal comma") << u"txtFractionLarge"_s << u"0,6"_s << 1 << u"it is \"0,6\"."_s;
    QTest::newRow("empty") << u"txtFractionLarge"_s << u""_s << 1 << u"it is empty."_s;
    QTest::newRow("share above one") << u"txtWipeEff"_s << u"1.5"_s << 1
                                     << u"\"Wipe Down Btw Lots Efficiency (0-1):\" on the Plant Data page: must be a "
                                        u"number from 0 to 1; it is 1.5."_s;
    QTest::newRow("negative mass") << u"txtLotMassMeanLarge"_s << u"-5"_s << 1 << u"0 lb or more; it is -5."_s;
    QTest::newRow("lot count") << u"txtNLots"_s << u"50"_s << 5 << u"on the Simulation page"_s;
  }

  void refusesWithOneMessageAndFocusesTheField() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(int, page);
    QFETCH(QString, expected);
    WindowUnderTest w;
    LOAD_EXAMPLE(w);
    w.Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.Window.get()));
    auto* box = w.Window->findChild<QLineEdit*>(control);
    QVERIFY(box);
    box->setText(text);
    auto* tab = w.Find<QTabWidget>("tabTORVMain");
    tab->setCurrentIndex(0);
    const size_t before = w.Dialogs.Messages.size();
    QVERIFY(RunAndWait(w));

    QCOMPARE(w.Dialogs.Messages.size(), before + 1);
    const QString message = w.Dialogs.Messages.back().Text;
    QVERIFY2(message.contains(expected), qPrintable(message));
    QCOMPARE(message.count(u'\n'), 2);  // the heading, a blank line, one problem
    QVERIFY2(!message.contains(control), "the window names the caption, not the control");
    QCOMPARE(tab->currentIndex(), page);
    QCOMPARE(QApplication::focusWidget(), box);
  }
};

}  // namespace torv::ui::testing

QTEST_MAIN(torv::ui::testing::WindowInputsTest)
#include "window_inputs_test.moc"
