// The window as it stands after start-up: pages, controls and captions,
// grid layouts, menus, hint texts, and the fields read from and written to
// the controls.
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

#include "inputs/parameter_fields.h"
#include "results/text_grid.h"
#include "tests/support/scenario_fixture.h"
#include "ui/field_binding.h"
#include "ui/run/graph_chart.h"
#include "ui/run/result_grid.h"
#include "ui/ui_text.h"
#include "ui/user_dialogs.h"
#include "ui/window_geometry.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using torv::ui::testing::MenuItem;
using torv::ui::testing::WindowUnderTest;

namespace torv::ui {

// Pins the window's look and wording after start-up, the passage of fields into and out of its
// controls, and how windows and dialogs behave on small screens. Many tests are driven by a table:
// the _data function supplies the rows, QtTest runs the test once for each, and QFETCH reads the
// columns by name and type. The tests share w_, which init builds anew without showing it, so
// those that send it keys or check its size show it first. The small-screen tests build on ShowAt,
// Fits and AlwaysInView, and messages are answered from the fixture's script.
class WindowLayoutTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The fixture copies the example scenario into the program folder but does not load it, so each
  // row starts from an untitled, unchanged window.
  void init() { w_ = std::make_unique<WindowUnderTest>(); }
  void cleanup() { w_.reset(); }

  void windowHasItsCaptionAndClientSize();
  void pagesInOrder_data();
  void pagesInOrder();
  void accessKeysShowPages_data();
  void accessKeysShowPages();
  void sharedAccessKeyReachesBothPages();
  void namedControls_data();
  void namedControls();
  void labels_data();
  void labels();
  void everyParameterControlExists();
  void hintTexts();
  void introPicture();
  void startUpState();
  void gridLayouts_data();
  void gridLayouts();
  void menus_data();
  void menus();
  void fieldsRoundTrip();
  void checkBoxStates_data();
  void checkBoxStates();
  void optionPairCanBeCleared();
  void nameFilterFromPairs_data();
  void nameFilterFromPairs();
  void windowFitsSmallScreens_data();
  void windowFitsSmallScreens();
  void pagesScrollToEveryControl_data();
  void pagesScrollToEveryControl();
  void dialogsFitSmallScreens_data();
  void dialogsFitSmallScreens();
  void longProblemListScrollsWithItsButtonInView_data();
  void longProblemListScrollsWithItsButtonInView();
  void messageBoxes_data();
  void messageBoxes();

 private:
  std::unique_ptr<WindowUnderTest> w_;
};

void WindowLayoutTest::windowHasItsCaptionAndClientSize() {
  MainWindow& window = *w_->Window;
  QCOMPARE(window.objectName(), u"frmMain"_s);
  // The caption names the scenario, untitled until it is opened or saved.
  QCOMPARE(window.windowTitle(), u"Untitled[*] \u2014 Torv"_s);
  // windowTitle returns Qt's [*] marker unreplaced whether or not the window is modified, so the
  // modified state is checked on its own.
  QVERIFY(!window.isWindowModified());
  window.show();
  // The size is read once the window is on the screen and laid out. Measuring the central widget
  // leaves out the menu bar and the frame.
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(window.centralWidget()->size(), QSize(760, 500));
  QCOMPARE(window.centralWidget()->objectName(), u"tabTORVMain"_s);
}

void WindowLayoutTest::pagesInOrder_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("panel");
  // The ampersand in a caption marks the access key that accessKeysShowPages presses. The position
  // of a row is the page index, so the order here is the order of the tabs.
  const struct {
    const char* Caption;
    const char* Panel;
  } pages[] = {{"&Project", "ela1ProjInfo"},
               {"P&lant Data", "ela2PlantData"},
               {"&Contamination Data", "ela3ContaminationData"},
               {"P&ost-Processing Data", "elaPostProcessTab"},
               {"&Advanced Data", "ela4AdvancedData"},
               {"&Simulation", "elaSimulation"},
               {"&Graphs", "ela5Graphs"},
               {"&Output Stats", "elaTab6"},
               {"Replica&tions", "elaReplications"}};
  int index = 0;
  for (const auto& page : pages) {
    QTest::newRow(page.Panel) << index << QString::fromUtf8(page.Caption) << QString::fromUtf8(page.Panel);
    ++index;
  }
}

void WindowLayoutTest::pagesInOrder() {
  QFETCH(int, index);
  QFETCH(QString, caption);
  QFETCH(QString, panel);
  auto* tab = w_->Find<QTabWidget>("tabTORVMain");
  // The fixed count catches a page that was added without a row in the table.
  QCOMPARE(tab->count(), 9);
  QCOMPARE(tab->tabText(index), caption);
  QCOMPARE(tab->widget(index)->objectName(), panel);
}

void WindowLayoutTest::accessKeysShowPages_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("page");
  // Page 7 has no row: it shares O with page 3, and the first press goes to page 3.
  // sharedAccessKeyReachesBothPages covers the second press.
  const struct {
    Qt::Key Key;
    int Page;
  } keys[] = {{Qt::Key_L, 1}, {Qt::Key_C, 2}, {Qt::Key_O, 3}, {Qt::Key_A, 4},
              {Qt::Key_S, 5}, {Qt::Key_G, 6}, {Qt::Key_T, 8}, {Qt::Key_P, 0}};
  // Qt's letter keys have the values of the capital letters, so the cast to char gives the letter
  // for the row name, as in "Alt+L to page 1".
  for (const auto& k : keys) QTest::addRow("Alt+%c to page %d", char(k.Key), k.Page) << int(k.Key) << k.Page;
}

void WindowLayoutTest::accessKeysShowPages() {
  QFETCH(int, key);
  QFETCH(int, page);
  MainWindow& window = *w_->Window;
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  auto* tab = w_->Find<QTabWidget>("tabTORVMain");
  // The test starts on a page other than the one expected, so a key that does nothing fails. A row
  // for page 7 would start from page 0.
  tab->setCurrentIndex(page == 7 ? 0 : 7);
  // Sent to the window and not to the tabs: an access key is a shortcut, which Qt matches for the
  // active window whatever control has the focus.
  QTest::keyClick(&window, static_cast<Qt::Key>(key), Qt::AltModifier);
  QCOMPARE(tab->currentIndex(), page);
}

// "P&ost-Processing Data" and "&Output Stats" share their access key: it
// goes to each in turn.
void WindowLayoutTest::sharedAccessKeyReachesBothPages() {
  MainWindow& window = *w_->Window;
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  auto* tab = w_->Find<QTabWidget>("tabTORVMain");
  // Both presses have to go to the same window, since the second moves on from where the first one
  // ended. The window starts on page 0, so neither press can pass by standing still.
  QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
  QCOMPARE(tab->currentIndex(), 3);
  QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
  QCOMPARE(tab->currentIndex(), 7);
}

// Every named control of the window: the page that holds it, its kind and its caption.
void WindowLayoutTest::namedControls_data() {
  // The kind of control has no column, because namedControls works it out from the first three
  // letters of the name. The control name is also the row name, so a failure says which control it
  // was.
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("caption");
  // When left out, the caption is a null string, which compares equal to an empty one. Text boxes,
  // grids and the chart have no caption and rely on this.
  auto row = [](const char* page, const char* control, const QString& caption = {}) {
    QTest::newRow(control) << QString::fromUtf8(page) << QString::fromUtf8(control) << caption;
  };
  row("ela1ProjInfo", "cmdExampleData", u"&Example Data"_s);
  row("ela1ProjInfo", "frmRunInfo", u"Model Run Information"_s);
  for (const char* box : {"txtRunName", "txtAuthors", "txtDate", "txtDescription"}) row("ela1ProjInfo", box);

  row("ela2PlantData", "fraPlantSize", u"Plant Size Distribution"_s);
  // The trailing space counts, as do the double spaces in captions further down: the comparison is
  // exact.
  row("ela2PlantData", "fraLotTesting", u"Product Testing "_s);
  row("ela2PlantData", "fraLotTestType", u"Testing Type"_s);
  row("ela2PlantData", "optLotRandom", u"Random"_s);
  row("ela2PlantData", "optLotSystematic", u"Systematic"_s);
  row("ela2PlantData", "fraLotPositiveAction", u"Positive Result Actions"_s);
  row("ela2PlantData", "chkLotPositiveActionDispose", u"Dispose product"_s);
  row("ela2PlantData", "fraFCSTesting", u"Food Contact Surface Testing "_s);
  row("ela2PlantData", "fraFCSTestType", u"Testing Type:"_s);
  row("ela2PlantData", "optFCSRandom", u"Random"_s);
  row("ela2PlantData", "optFCSSystematic", u"Systematic"_s);
  row("ela2PlantData", "fraFCSPositive", u"Positive Result Actions"_s);
  row("ela2PlantData", "chkFCSPositiveActionTestLot", u"Test Lot "_s);
  row("ela2PlantData", "chkFCSPositiveActionClean", u"Enhanced Cleaning"_s);
  // These boxes must carry no text of their own; hintTexts checks the tip they share.
  row("ela2PlantData", "chkHoldFCSLarge", QString());
  row("ela2PlantData", "chkHoldFCSSmall", QString());
  row("ela2PlantData", "chkHoldFCSVerySmall", QString());
  row("ela2PlantData", "fraSanitation", u"Sanitation Data"_s);
  for (const char* box :
       {"txtFractionLarge", "txtFractionSmall", "txtFractionVerySmall", "txtLotMassMeanLarge", "txtLotMassMeanSmall",
        "txtLotMassMeanVerySmall", "txtLotMassSDLarge", "txtLotMassSDSmall", "txtLotMassSDVerySmall", "txtNLotLarge",
        "txtNLotSmall", "txtNLotVerySmall", "txtNFCSLarge", "txtNFCSSmall", "txtNFCSVerySmall", "txtFCSTrigger",
        "txtWipeEff", "txtSSOPEff", "txtEnhanceEff"})
    row("ela2PlantData", box);

  row("ela3ContaminationData", "fraCE", u"Contamination Event Timing  (Normal log scale)"_s);
  row("ela3ContaminationData", "fraCELevels", u"Contamination Event Levels (Normal log scale)"_s);
  row("ela3ContaminationData", "fraDuration", u"Contamination Event Duration (Normal log scale)"_s);
  row("ela3ContaminationData", "fraTC", u"Transfer Coefficients (Normal Log scale)"_s);
  row("ela3ContaminationData", "fraFCSSampled", u"FCS Tested Area (Uniform)"_s);
  row("ela3ContaminationData", "fraRTESampled", u"RTE Sampled Mass (Uniform)"_s);
  for (const char* box : {"txtCEMean", "txtCEStdDev", "txtCEAddMean", "txtCEAddStdDev", "txtDurationMean",
                          "txtDurationStdDev", "txtTCMean", "txtTCStdDev", "txtFCSSwabMin", "txtFCSSwabMax",
                          "txtFCSSwabsNComposited", "txtRTESampledMin", "txtRTESampledMax"})
    row("ela3ContaminationData", box);

  row("elaPostProcessTab", "fraPostProcessing", u"Post Processing Treatment"_s);
  row("elaPostProcessTab", "fraPPPackage", u"Growth Inhibiting Packaging"_s);
  for (const char* box :
       {"txtPPFracLarge", "txtPPFracSmall", "txtPPFracVerySmall", "txtPPMinReductLarge", "txtPPMinReductSmall",
        "txtPPMinReductVerySmall", "txtPPMaxReductLarge", "txtPPMaxReductSmall", "txtPPMaxReductVerySmall",
        "txtGIPFracLarge", "txtGIPFracSmall", "txtGIPFracVerySmall", "txtGIPEfficMin", "txtGIPEfficMax"})
    row("elaPostProcessTab", box);

  row("ela4AdvancedData", "fraDetectionLimits", u"Testing and Detection Limits"_s);
  row("ela4AdvancedData", "fraFCSArea", u"Food Contact Surface Area (Uniform)"_s);
  row("ela4AdvancedData", "fraRatio", u"Lm to Lspp Ratio (Normal)"_s);
  row("ela4AdvancedData", "fraPostRetailGrowth", u"Post Processing Growth"_s);
  row("ela4AdvancedData", "lblCaution", u"Caution - These parameters should generally not be changed."_s);
  for (const char* box : {"txtLagReportFCS", "txtLagReportLot", "txtPDetectOneFCS", "txtPDetectOneLot",
                          "txtFCSAreaLargeMin", "txtFCSAreaLargeMax", "txtRatioMean", "txtRatioStdDev", "txtGrowth"})
    row("ela4AdvancedData", box);

  row("elaSimulation", "frmSimulationData", u"Simulation Data"_s);
  row("elaSimulation", "txtNLots");
  row("elaSimulation", "txtOutputFile");
  row("elaSimulation", "cmdRunModel", u"&Run Model"_s);
  row("elaSimulation", "lblLogSSRcaption", u"Log SSR:"_s);
  // The empty caption is the expected value and not a gap: the label has nothing to show at
  // start-up.
  row("elaSimulation", "lblLogSSR", QString());
  row("elaSimulation", "fraCalibrationChoice", u"Calibration Choice"_s);
  row("elaSimulation", "optCalibrateFrankfurters", u"Frankfurters"_s);
  row("elaSimulation", "optCalibrateDeliMeats", u"RTE Deli Meats"_s);
  row("elaSimulation", "fraCalibration", u"Calibration Basics - Retail LM/g"_s);
  row("elaSimulation", "flxCalibration");

  row("ela5Graphs", "fraGraphSelect", u"Graph Selection"_s);
  row("ela5Graphs", "optGraphLsppFCS", u"Lspp concentration on FCS (large)"_s);
  row("ela5Graphs", "optGraphLMRetail", u"LM concentration in RTE product."_s);
  row("ela5Graphs", "grfOutput");

  row("elaTab6", "flxOutputStats");
  row("elaTab6", "flxContingency");
  row("elaTab6", "flxContingencyLag");
}

// Push buttons, check boxes and radio buttons all derive from QAbstractButton, so one branch
// serves the three. Anything that is not a frame, button or label gives the null string, which is
// what namedControls_data expects for text boxes, grids and the chart.
QString CaptionOfWidget(const QWidget* widget) {
  if (auto* frame = qobject_cast<const QGroupBox*>(widget)) return frame->title();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  return {};
}

void WindowLayoutTest::namedControls() {
  QFETCH(QString, page);
  QFETCH(QString, control);
  QFETCH(QString, caption);
  auto* panel = w_->Window->findChild<QWidget*>(page);
  QVERIFY2(panel, qPrintable(page));
  // The search stays inside the page's panel and wants exactly one match. A control moved to
  // another page therefore fails, and so does a second control of the same name on this one.
  const QList<QWidget*> found = panel->findChildren<QWidget*>(control);
  QVERIFY2(found.size() == 1, qPrintable(control + u" on "_s + page));
  const QWidget* widget = found.front();
  // The prefix picks the class: txt is either kind of text box, chk a check box, opt a radio
  // button, cmd a push button, fra or frm a frame, flx a grid and grf the chart. A name with
  // another prefix, such as lblCaution, has only its caption checked.
  if (control.startsWith(u"txt"_s))
    QVERIFY(qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget));
  else if (control.startsWith(u"chk"_s)) QVERIFY(qobject_cast<const QCheckBox*>(widget));
  else if (control.startsWith(u"opt"_s)) QVERIFY(qobject_cast<const QRadioButton*>(widget));
  else if (control.startsWith(u"cmd"_s)) QVERIFY(qobject_cast<const QPushButton*>(widget));
  else if (control.startsWith(u"fra"_s) || control.startsWith(u"frm"_s))
    QVERIFY(qobject_cast<const QGroupBox*>(widget));
  else if (control.startsWith(u"flx"_s)) QVERIFY(qobject_cast<const ResultGrid*>(widget));
  else if (control.startsWith(u"grf"_s)) QVERIFY(qobject_cast<const GraphChart*>(widget));
  QCOMPARE(CaptionOfWidget(widget), caption);
}

// Every caption of a label, on its page, exactly as written.
void WindowLayoutTest::labels_data() {
  // Labels are looked up by their text, since the table gives no object names. Spelling and
  // spacing are part of the match, so a caption has to change here and in the window together.
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("caption");
  const struct {
    const char* Page;
    std::vector<const char*> Captions;
  } pages[] = {
      {"ela1ProjInfo", {"Torv", "Run Name:", "Authors:", "Date:", "Description:"}},
      {"ela2PlantData",
       {"Fraction  produced (0-1)", "Mean Lot Mass (lb)", "Std, Dev. Lot Mass (lb)", "Large:", "Small:", "Very Small:",
        "No. Tests / month", "Test and Hold Product?", "Large Plants", "Small Plants", "Very Small Plants",
        "Sequential FCS Positives to trigger enhanced cleaning", "Wipe Down Btw Lots Efficiency (0-1):",
        "End of Day Cleaning Efficiency (0-1):", "Enhanced Cleaning after FCS positive (0-1):"}},
      {"ela3ContaminationData",
       {"Mean Time btw Contamination Events (log10 d):", "Std Dev forTime btw Contamination Events (log10 d):",
        "Mean  Levels  (log10 cfu/cm^2): ", "Std Dev for Levels (log10 cfu/cm^2):",
        "Mean Contamintion Event Duration (log10 d):", "Std Dev Contamination Event Duration (log10 d):",
        "Mean Transfer Coef (log10 fraction/lot): ", "Std Dev Transfer Coef (log10 fraction/lot): ",
        "Min FCS swabbed per test (cm^2):", "Max FCS swabbed per test (cm^2):",
        "Number of Swabs composited per sample:", "Min RTE Mass Sampled (g)", "Max RTE Mass Sampled (g)"}},
      {"elaPostProcessTab",
       {"Large:", "Small:", "Very Small:", "Fraction of Plants Applying", "Reduction in LM (Uniform)", "Minimum",
        "Maximum", "Fraction Efficiency (uniform)", "Minimum:", "Maximum:"}},
      {"ela4AdvancedData",
       {"FCS Testing Report Lag (d):", "Product Testing Report Lag (d):",
        "Probability of detecting 1 Lspp cfu in FCS test:", "Probability of detecting 1 LM cfu in product  test:",
        "Large Plants", "Min FCS Area  (cm^2): ", "Max FCS Area (cm^2):",
        "Area for small and very small plants assumed proportional based on lbs/lot.", "Mean Ratio:", "Std Dev Ratio:",
        "Growth factor (log scale)", "Caution - These parameters should generally not be changed."}},
      {"elaSimulation", {"No. Lots to Simulate:", "Output file: ", "Log SSR:"}},
      {"elaTab6",
       {"Contingency Table", "Large Plant Results.  Simulataneous tests.", "Large Plant Results.  Lagged tests."}},
  };
  // The page is part of the row name because captions recur: "Large Plants" stands on both the
  // plant page and the advanced page.
  for (const auto& page : pages)
    for (const char* caption : page.Captions)
      QTest::addRow("%s: %s", page.Page, caption) << QString::fromUtf8(page.Page) << QString::fromUtf8(caption);
}

void WindowLayoutTest::labels() {
  QFETCH(QString, page);
  QFETCH(QString, caption);
  auto* panel = w_->Window->findChild<QWidget*>(page);
  QVERIFY(panel);
  bool found = false;
  // One matching label is enough, at any depth below the panel. The failure text quotes the
  // caption, so that stray spaces can be seen.
  for (const QLabel* label : panel->findChildren<QLabel*>()) found = found || label->text() == caption;
  QVERIFY2(found, qPrintable(u"no label \""_s + caption + u"\""_s));
}

// The engine's catalogue of the ParameterSet controls and the window agree.
void WindowLayoutTest::everyParameterControlExists() {
  // BindFields needs a ParameterSet to bind to. Only the control name and the kind of each binding
  // are read here, so its values do not matter.
  ParameterSet scratch;
  for (const FieldBinding& binding : BindFields(scratch)) {
    // The name is built from pointer and length, so it does not rely on a terminating zero.
    const QString name = QString::fromUtf8(binding.Control.data(), static_cast<qsizetype>(binding.Control.size()));
    QWidget* widget = w_->Window->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    // Checks and hold flags must be check boxes and every other kind a single-line text box, so a
    // new kind shown by some other control needs a branch here.
    if (binding.Kind == FieldKind::Check || binding.Kind == FieldKind::HoldFlag)
      QVERIFY2(qobject_cast<QCheckBox*>(widget), qPrintable(name));
    else QVERIFY2(qobject_cast<QLineEdit*>(widget), qPrintable(name));
  }
}

void WindowLayoutTest::hintTexts() {
  for (const char* hold : {"chkHoldFCSLarge", "chkHoldFCSSmall", "chkHoldFCSVerySmall"})
    QCOMPARE(w_->Find<QCheckBox>(hold)->toolTip(),
             u"If selected, the tested lot will be held until the results become available."_s);
  QCOMPARE(w_->Find<QPushButton>("cmdRunModel")->toolTip(), u"Click button to start the model."_s);
}

void WindowLayoutTest::introPicture() {
  auto* picture = w_->Find<QLabel>("imgIntroPic");
  QVERIFY(picture);
  // The size compared is that of the stored picture in pixels, not that of the label, so a picture
  // scaled before it is set would fail.
  const QPixmap pixmap = picture->pixmap();
  QVERIFY(!pixmap.isNull());
  QCOMPARE(pixmap.size(), QSize(388, 416));
}

void WindowLayoutTest::startUpState() {
  QCOMPARE(w_->Find<QTabWidget>("tabTORVMain")->currentIndex(), 0);
  auto* calibration = w_->Find<ResultGrid>("flxCalibration");
  // The FDA column is filled at start-up for rows 1 to 8, from the 80th percentile to the 99.99th.
  // Row 9, labelled "max", has no value.
  QCOMPARE(calibration->Text(1, 1), u"7.4E-06"_s);
  QCOMPARE(calibration->Text(8, 1), u"1.4E+05"_s);
  QCOMPARE(calibration->Text(9, 1), QString());
  for (int r = 1; r <= 9; ++r) {
    QCOMPARE(calibration->Text(r, 2), QString());
    QCOMPARE(calibration->Text(r, 3), QString());
  }
  QCOMPARE(w_->Find<QLabel>("lblLogSSR")->text(), QString());
  for (const char* name : {"flxOutputStats", "flxContingency", "flxContingencyLag"}) {
    auto* grid = w_->Find<ResultGrid>(name);
    for (int r = 1; r < grid->rowCount(); ++r)
      for (int c = 1; c < grid->columnCount(); ++c) QCOMPARE(grid->Text(r, c), QString());
    // A grid without rows would pass the loops above with no comparison made; a heading in column
    // 1 shows that the grid has been set up.
    QCOMPARE(grid->Text(0, 1).isEmpty(), false);
  }
  // The corners of the two contingency grids stay blank, unlike that of flxOutputStats, which
  // reads "Statistic".
  QCOMPARE(w_->Find<ResultGrid>("flxContingency")->Text(0, 0), QString());
  QCOMPARE(w_->Find<ResultGrid>("flxContingencyLag")->Text(0, 0), QString());
  QVERIFY(w_->Find<GraphChart>("grfOutput")->Points().isEmpty());
  QVERIFY(w_->Find<QRadioButton>("optCalibrateDeliMeats")->isChecked());
  // Together with optCalibrateDeliMeats these are all the option buttons in namedControls_data.
  // The testing and graph pairs therefore start with neither half chosen.
  for (const char* option : {"optCalibrateFrankfurters", "optLotRandom", "optLotSystematic", "optFCSRandom",
                             "optFCSSystematic", "optGraphLMRetail", "optGraphLsppFCS"})
    QVERIFY2(!w_->Find<QRadioButton>(option)->isChecked(), option);
  QCOMPARE(w_->Window->CurrentScenarioPath(), QString());
  QCOMPARE(w_->Dialogs.Messages.size(), size_t{0});
}

void WindowLayoutTest::gridLayouts_data() {
  QTest::addColumn<QString>("grid");
  // A twip is a twentieth of a point, so 15 make one pixel at 96 pixels to the inch. The headings
  // cover every column, corner included, while the labels leave out the heading row, hence the + 1
  // on the row count in gridLayouts.
  QTest::addColumn<QList<int>>("twips");
  QTest::addColumn<QStringList>("headings");
  QTest::addColumn<QStringList>("labels");
  QTest::newRow("flxCalibration") << u"flxCalibration"_s << QList<int>{1000, 1200, 1200, 1200}
                                  << QStringList{u"Percentile"_s, u"FDA"_s, u"Retail"_s, u"PP Large"_s}
                                  << QStringList{u"80th"_s,   u"85th"_s,   u"90th"_s,    u"95th"_s, u"99th"_s,
                                                 u"99.5th"_s, u"99.9th"_s, u"99.99th"_s, u"max"_s};
  // The leading spaces of two labels indent them under "No. Lots Tested" and are compared like any
  // other character.
  QTest::newRow("flxOutputStats") << u"flxOutputStats"_s << QList<int>{1500, 1000, 1000, 1000, 1000}
                                  << QStringList{u"Statistic"_s, u"Large"_s, u"Small"_s, u"Very Small"_s, u"Selected"_s}
                                  << QStringList{
                                         u"No. Lots Produced"_s, u"No. Lots Selected"_s, u"No. Lots to Retail"_s,
                                         u"No. Lots Tested"_s,   u"    by Routine"_s,    u"    by FCS Positive"_s,
                                         u"No. Lots Failed"_s,   u"Q90 (cfu/gm)"_s,      u"Q95 (cfu/gm)"_s,
                                         u"Q99 (cfu/gm)"_s,      u"No. FCS tests"_s,     u"No. FCS tests failed"_s};
  for (const char* name : {"flxContingency", "flxContingencyLag"})
    QTest::newRow(name) << QString::fromUtf8(name) << QList<int>{1500, 1500, 1500, 1500}
                        << QStringList{QString(), u"Lot pos"_s, u"Lot neg"_s, u"Lot not tested"_s}
                        << QStringList{u"FCS pos"_s, u"FCS neg"_s, u"FCS not tested"_s};
}

void WindowLayoutTest::gridLayouts() {
  QFETCH(QString, grid);
  QFETCH(QList<int>, twips);
  QFETCH(QStringList, headings);
  QFETCH(QStringList, labels);
  auto* flx = w_->Window->findChild<ResultGrid*>(grid);
  QCOMPARE(flx->columnCount(), twips.size());
  QCOMPARE(flx->rowCount(), labels.size() + 1);
  for (int c = 0; c < twips.size(); ++c) {
    // Twips / 15 is the width; only a column 0 whose labels would be cut off
    // in the window's font is wider.
    const int width = (twips[c] + 7) / 15;
    // Adding 7 before the integer division rounds to the nearest pixel: 1000 twips give 1007 / 15
    // = 67, 1200 give 80 and 1500 give 100.
    if (c == 0) QVERIFY(flx->columnWidth(c) >= width);
    else QCOMPARE(flx->columnWidth(c), width);
    QCOMPARE(flx->Text(0, c), headings[c]);
  }
  for (int r = 0; r < labels.size(); ++r) QCOMPARE(flx->Text(r + 1, 0), labels[r]);
  // Every cell is on show: the grid never scrolls.
  int width = 0;
  for (int c = 0; c < flx->columnCount(); ++c) width += flx->columnWidth(c);
  // The viewport is measured because the grid's own width includes its frame, where no cell can
  // show.
  QVERIFY(flx->viewport()->width() >= width);
  // The heading row and the label column take no selection.
  flx->selectAll();
  for (const QModelIndex& index : flx->selectionModel()->selectedIndexes()) {
    QVERIFY(index.row() > 0);
    QVERIFY(index.column() > 0);
  }
}

void WindowLayoutTest::menus_data() {
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("enabled");
  // Shortcuts built from a standard key follow the platform and the others are fixed combinations.
  // An empty sequence means that the item must have none.
  QTest::addColumn<QKeySequence>("shortcut");
  // Print is the one item expected to be disabled in a new window. The captions go through
  // fromUtf8, which the ellipsis in three of them needs.
  const struct {
    const char *Menu, *Item, *Caption;
    bool Enabled;
    QKeySequence Shortcut;
  } items[] = {{"mnuFile", "mnuNew", "&New", true, QKeySequence(QKeySequence::New)},
               {"mnuFile", "mnuOpen", "&Open", true, QKeySequence(QKeySequence::Open)},
               {"mnuFile", "mnuSave", "&Save", true, QKeySequence(QKeySequence::Save)},
               {"mnuFile", "mnuSaveAs", "Save &As", true, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
               {"mnuFile", "mnuPrint", "&Print", false, {}},
               {"mnuFile", "mnuExit", "E&xit", true, QKeySequence(Qt::CTRL | Qt::Key_Q)},
               {"mnuEdit", "mnuCut", "Cu&t", true, QKeySequence(Qt::CTRL | Qt::Key_X)},
               {"mnuEdit", "mnuCopy", "&Copy", true, QKeySequence(Qt::CTRL | Qt::Key_C)},
               {"mnuEdit", "mnuPaste", "&Paste", true, QKeySequence(Qt::CTRL | Qt::Key_V)},
               {"mnuAnalysis", "mnuReplications", "&Replications", true, {}},
               {"mnuAnalysis", "mnuCalibrate", "&Calibrate\u2026", true, {}},
               {"mnuAnalysis", "mnuSensitivity", "&Sensitivity\u2026", true, {}},
               {"mnuAnalysis", "mnuUncertainty", "&Uncertainty\u2026", true, {}},
               {"mnuHelp", "mnuOverview", "&Overview", true, {}},
               {"mnuHelp", "mnuHelpContents", "&Contents", true, QKeySequence(QKeySequence::HelpContents)},
               {"mnuHelp", "mnuAbout", "&About", true, {}}};
  for (const auto& i : items)
    QTest::newRow(i.Item) << QString::fromUtf8(i.Menu) << QString::fromUtf8(i.Item) << QString::fromUtf8(i.Caption)
                          << i.Enabled << i.Shortcut;
}

void WindowLayoutTest::menus() {
  QFETCH(QString, menu);
  QFETCH(QString, item);
  QFETCH(QString, caption);
  QFETCH(bool, enabled);
  QFETCH(QKeySequence, shortcut);
  // The whole menu bar is compared in each row, so a menu added, dropped or moved fails all of
  // them.
  const QList<QAction*> bar = w_->Window->menuBar()->actions();
  const QStringList menuCaptions{u"&File"_s, u"&Edit"_s, u"A&nalysis"_s, u"&Help"_s};
  QCOMPARE(bar.size(), menuCaptions.size());
  for (int i = 0; i < menuCaptions.size(); ++i) QCOMPARE(bar[i]->text(), menuCaptions[i]);
  auto* m = w_->Window->findChild<QMenu*>(menu);
  QVERIFY(m);
  QAction* action = nullptr;
  // Only the named menu's own actions are searched, so an item that has moved to another menu is
  // not found.
  for (QAction* a : m->actions())
    if (a->objectName() == item) action = a;
  QVERIFY2(action, qPrintable(item));
  QCOMPARE(action->text(), caption);
  QCOMPARE(action->isEnabled(), enabled);
  QCOMPARE(action->shortcut(), shortcut);
}

// What the window reads from its controls is what was written into them.
void WindowLayoutTest::fieldsRoundTrip() {
  Fields scenario = testing_support::RealisticScenario(1000);
  // These add the awkward cases to the scenario: a line break for the multi-line box, the greyed
  // state 2 for a check box, and an option pair with both halves written, one off and one on.
  scenario.SetText("txtRunName", "Trial run");
  scenario.SetText("txtDescription", "Two lines\nof description");
  scenario.SetCheck("chkHoldFCSSmall", 2);
  scenario.SetOption("optFCSRandom", false);
  scenario.SetOption("optFCSSystematic", true);
  WriteFields(*w_->Window, scenario);
  const Fields read = ReadFields(*w_->Window);
  // The loops go over what was written, so a control that the scenario does not mention is not
  // compared.
  for (const auto& [name, text] : scenario.Text) QCOMPARE(std::string(read.TextOf(name)), text);
  for (const auto& [name, state] : scenario.Check) QCOMPARE(read.CheckOf(name), state);
  for (const auto& [name, selected] : scenario.Option) QCOMPARE(read.OptionOf(name), selected);
  // The buttons are looked at directly because the round trip alone would still agree if writing
  // and reading both swapped the pair.
  QVERIFY(w_->Find<QRadioButton>("optFCSSystematic")->isChecked());
  QVERIFY(!w_->Find<QRadioButton>("optFCSRandom")->isChecked());
}

// The model's check-box states (0 clear, 1 ticked, 2 greyed) show as such.
void WindowLayoutTest::checkBoxStates_data() {
  QTest::addColumn<int>("state");
  QTest::addColumn<int>("shown");
  // Qt numbers its states differently, with PartiallyChecked 1 and Checked 2, so the model's 1 and
  // 2 cannot simply be cast. The table pairs them by meaning.
  QTest::newRow("clear") << 0 << int(Qt::Unchecked);
  QTest::newRow("ticked") << 1 << int(Qt::Checked);
  QTest::newRow("greyed") << 2 << int(Qt::PartiallyChecked);
}

void WindowLayoutTest::checkBoxStates() {
  QFETCH(int, state);
  QFETCH(int, shown);
  Fields fields;
  fields.SetCheck("chkFCSPositiveActionClean", state);
  WriteFields(*w_->Window, fields);
  auto* box = w_->Find<QCheckBox>("chkFCSPositiveActionClean");
  QCOMPARE(int(box->checkState()), shown);
  QCOMPARE(ReadFields(*w_->Window).CheckOf("chkFCSPositiveActionClean"), state);
  // A click moves between clear and ticked only.
  box->click();
  // Clear and greyed both go to ticked, and ticked goes to clear. An ordinary tristate box would
  // go from clear to greyed on a click.
  QCOMPARE(box->checkState(), state == 1 ? Qt::Unchecked : Qt::Checked);
}

void WindowLayoutTest::optionPairCanBeCleared() {
  Fields fields;
  fields.SetOption("optLotRandom", true);
  WriteFields(*w_->Window, fields);
  QVERIFY(w_->Find<QRadioButton>("optLotRandom")->isChecked());
  // Qt ignores setChecked(false) on the checked button of an exclusive group, so WriteFields has
  // to get past that to show a pair with neither half chosen. The first half was set above to give
  // it something to clear.
  fields.SetOption("optLotRandom", false);
  fields.SetOption("optLotSystematic", false);
  WriteFields(*w_->Window, fields);
  QVERIFY(!w_->Find<QRadioButton>("optLotRandom")->isChecked());
  QVERIFY(!w_->Find<QRadioButton>("optLotSystematic")->isChecked());
  // The pair stays exclusive for the user.
  w_->Find<QRadioButton>("optLotSystematic")->click();
  w_->Find<QRadioButton>("optLotRandom")->click();
  QVERIFY(!w_->Find<QRadioButton>("optLotSystematic")->isChecked());
}

void WindowLayoutTest::nameFilterFromPairs_data() {
  QTest::addColumn<QString>("pairs");
  QTest::addColumn<QString>("filter");
  // The input alternates caption and pattern, split by bars, and the result joins its filters with
  // ";;" as QFileDialog takes them. A caption that already shows its pattern in brackets does not
  // get it a second time, and *.* becomes *.
  QTest::newRow("open") << u"Data Files (*.dat)|*.dat|All Files (*.*)|*.*"_s << u"Data Files (*.dat);;All Files (*)"_s;
  QTest::newRow("save as") << u"Data files (*.dat)|*.dat|All Files (*.*)|*.*"_s
                           << u"Data files (*.dat);;All Files (*)"_s;
  // Without brackets in the caption, the patterns are added after it in brackets, with the
  // semicolon turned into a space.
  QTest::newRow("no brackets") << u"Text|*.txt;*.csv"_s << u"Text (*.txt *.csv)"_s;
}

void WindowLayoutTest::nameFilterFromPairs() {
  QFETCH(QString, pairs);
  QFETCH(QString, filter);
  QCOMPARE(NameFilterFromPairs(pairs), filter);
}

// ---- Small screens -------------------------------------------------------------

namespace {

// The room a window has on the screens it must be usable on, less a panel of
// the desktop and the title bar: 1366x768 at 1x, and 1600x1000 at 2x, where
// the program lays out for 800x500.
const struct {
  const char* Name;
  // Only the height is reduced: 768 - 40 leaves 728 and 500 - 20 leaves 480, each less kFrameRoom.
  // The sizes are in the units Qt lays out in, so at 2x the panel takes 20 and not 40.
  QSize Room;
} kScreens[] = {{"1366x768", QSize(1366, 768 - 40 - kFrameRoom)},
                {"1600x1000 at 2x", QSize(800, 500 - 20 - kFrameRoom)}};

bool Fits(QSize size, QSize room) { return size.width() <= room.width() && size.height() <= room.height(); }

QString SizeText(QSize size) { return u"%1x%2"_s.arg(size.width()).arg(size.height()); }

// Why `control` is not wholly on show in `window` whatever is scrolled, or
// the empty text.
QString AlwaysInView(QWidget& window, QWidget* control) {
  if (!control) return u"no such control"_s;
  // isVisibleTo asks whether the control would show if the window did, so a hidden parent in
  // between counts as well.
  if (!control->isVisibleTo(&window)) return control->objectName() + u" is hidden"_s;
  // A control inside a scroll area may be in view now and scrolled off later, so such a parent is
  // refused whatever the control's place at the moment.
  for (QWidget* above = control->parentWidget(); above && above != &window; above = above->parentWidget())
    if (qobject_cast<QScrollArea*>(above)) return control->objectName() + u" scrolls with the content"_s;
  // A widget's own position is relative to its parent, so it is brought into the window's
  // coordinates first. The check below then wants the whole rectangle inside, not just a corner.
  const QRect place(control->mapTo(&window, QPoint(0, 0)), control->size());
  if (!window.rect().contains(place))
    return u"%1 lies at %2,%3 outside the window's %4"_s.arg(control->objectName())
        .arg(place.x())
        .arg(place.y())
        .arg(SizeText(window.size()));
  return {};
}

// Shows `window` at `room` (or its least size, if larger) and lets it lay out.
void ShowAt(QWidget& window, QSize room) {
  window.show();
  // A resize stops at the window's minimum size, so callers compare the size afterwards to learn
  // whether the room was enough.
  window.resize(room);
  // Layout work is queued as events. Unless they are delivered here, the positions and sizes the
  // caller reads next could be the old ones.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

}  // namespace

void WindowLayoutTest::windowFitsSmallScreens_data() {
  QTest::addColumn<QSize>("room");
  // longProblemListScrollsWithItsButtonInView takes its rows from here as well and fetches the
  // same column, so a change of its name or type affects both tests.
  for (const auto& screen : kScreens) QTest::newRow(screen.Name) << screen.Room;
}

// The window shrinks to the room of the screen, its title bar on it.
void WindowLayoutTest::windowFitsSmallScreens() {
  QFETCH(QSize, room);
  MainWindow& window = *w_->Window;
  // Checked before the resize, so that a window too large for the room is reported with the size
  // it asks for.
  QVERIFY2(Fits(window.minimumSizeHint(), room), qPrintable(SizeText(window.minimumSizeHint())));
  ShowAt(window, room);
  QCOMPARE(window.size(), room);
  QVERIFY(window.screen()->availableGeometry().contains(window.geometry().topLeft()));
}

void WindowLayoutTest::pagesScrollToEveryControl_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QSize>("room");
  // Nine pages on two screens give 18 rows. Row names count the pages from 1 while the column
  // holds the index from 0, so "page 1" is index 0.
  for (int page = 0; page < 9; ++page)
    for (const auto& screen : kScreens) QTest::addRow("page %d, %s", page + 1, screen.Name) << page << screen.Room;
}

// In a window as small as the screen allows, every control of every page can
// be scrolled wholly into view.
void WindowLayoutTest::pagesScrollToEveryControl() {
  QFETCH(int, page);
  QFETCH(QSize, room);
  MainWindow& window = *w_->Window;
  auto* tab = w_->Find<QTabWidget>("tabTORVMain");
  // Brought to the front before the window is shown, so that this page is laid out at the small
  // size.
  tab->setCurrentIndex(page);
  ShowAt(window, room);
  QWidget* panel = tab->widget(page);
  // The page's scroll area has to be a direct child of its panel; searching no deeper keeps out
  // one that lies inside the content.
  auto* area = panel->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
  QVERIFY(area);
  int controls = 0;
  for (QWidget* control : panel->findChildren<QWidget*>()) {
    // These are the controls a user works with; labels and frames are passed over. Grids and
    // multi-line boxes count as one control each, however much they hold.
    const bool input = qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractButton*>(control) ||
                       qobject_cast<QPlainTextEdit*>(control) || qobject_cast<ResultGrid*>(control) ||
                       qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control);
    if (!input || !control->isVisibleTo(panel)) continue;
    const QRect place(control->mapTo(area->widget(), QPoint(0, 0)), control->size());
    // ensureVisible takes a point and a margin on each side. Half the size plus one, measured from
    // the centre, covers the whole control in spite of integer halving: a width of 101 gives 51
    // each way.
    area->ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + 1, place.height() / 2 + 1);
    // Mapped again after the scroll, this time into the viewport, because a control's place within
    // the content does not change when it scrolls.
    const QRect shown(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
    const QRect view = area->viewport()->rect();
    // A control larger than the view cannot be shown whole, so for it any overlap is enough.
    const bool inView = Fits(control->size(), view.size()) ? view.contains(shown) : view.intersects(shown);
    QVERIFY2(inView, qPrintable(u"%1 (%2) at %3,%4 beyond the view's %5"_s
                                    .arg(control->objectName(), QString::fromLatin1(control->metaObject()->className()))
                                    .arg(shown.x())
                                    .arg(shown.y())
                                    .arg(SizeText(view.size()))));
    ++controls;
  }
  // Catches a page on which nothing matched, where the loop would have verified nothing.
  QVERIFY(controls > 0);
}

void WindowLayoutTest::dialogsFitSmallScreens_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("dialog");
  QTest::addColumn<QStringList>("buttons");  // "Close": the button box's Close
  QTest::addColumn<QSize>("room");
  const struct {
    const char *Item, *Dialog;
    QStringList Buttons;
  } dialogs[] = {
      {"mnuSensitivity", "dlgSensitivity", {u"cmdExportSensitivity"_s, u"cmdSaveTornado"_s, u"Close"_s}},
      {"mnuUncertainty", "dlgUncertainty", {u"cmdExportUncertainty"_s, u"cmdSaveUncertaintyChart"_s, u"Close"_s}},
      {"mnuCalibrate", "dlgCalibrate", {u"cmdLoadFitted"_s, u"Close"_s}},
      {"mnuHelpContents", "dlgHelpContents", {u"Close"_s}}};
  for (const auto& d : dialogs)
    for (const auto& screen : kScreens)
      QTest::addRow("%s, %s", d.Dialog, screen.Name)
          << QString::fromUtf8(d.Item) << QString::fromUtf8(d.Dialog) << d.Buttons << screen.Room;
}

// A dialog opens no larger than its screen, and however small the room its
// buttons stay in view while the rest scrolls.
void WindowLayoutTest::dialogsFitSmallScreens() {
  QFETCH(QString, item);
  QFETCH(QString, dialog);
  QFETCH(QStringList, buttons);
  QFETCH(QSize, room);
  // The dialog has to open without waiting to be closed, since control must come back here for it
  // to be examined.
  MenuItem(*w_, qPrintable(item))->trigger();
  auto* opened = w_->Window->findChild<QDialog*>(dialog);
  QVERIFY(opened);
  QVERIFY(opened->isVisible());
  // Two sizes are checked: first the one the dialog opens at, against the real screen, then the
  // one it can be squeezed to, against the row's room.
  QVERIFY2(Fits(opened->size(), RoomOnScreen(*opened).size()), qPrintable(SizeText(opened->size())));
  ShowAt(*opened, room);
  QVERIFY2(Fits(opened->size(), room), qPrintable(SizeText(opened->size())));
  for (const QString& name : buttons) {
    // Close belongs to the button box and is fetched as its standard button; the others are found
    // by object name. A null result comes back from AlwaysInView as "no such control".
    QWidget* button = name == u"Close"_s ? opened->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)
                                         : opened->findChild<QWidget*>(name);
    const QString problem = AlwaysInView(*opened, button);
    QVERIFY2(problem.isEmpty(), qPrintable(name + u": "_s + problem));
  }
}

void WindowLayoutTest::longProblemListScrollsWithItsButtonInView_data() { windowFitsSmallScreens_data(); }

// File, New then Run Model: the run is refused with every field named. The
// box says so in its first line as ever, lists the fields in a scrolling text
// and keeps OK on the screen.
void WindowLayoutTest::longProblemListScrollsWithItsButtonInView() {
  QFETCH(QSize, room);
  // Queued in case New asks a question first. An answer left over would go to the next box, so the
  // script is emptied again before the run.
  w_->Dialogs.Answers.push_back(MessageAnswer::Yes);
  MenuItem(*w_, "mnuNew")->trigger();
  w_->Dialogs.Answers.clear();
  // The wait relies on runFinished coming for a refused run too; the refusal is then the last
  // message recorded.
  QVERIFY(torv::ui::testing::RunAndWait(*w_));
  const MessageRequest refusal = w_->Dialogs.Messages.back();
  const QString first = u"The model cannot be run:"_s;
  QVERIFY2(refusal.Text.startsWith(first + u"\n\n"_s), qPrintable(refusal.Text.left(200)));
  // Makes sure that the message is long enough to be shown as a list, which the checks on
  // txtMessageList rely on.
  QVERIFY(refusal.Text.count(u'\n') > 40);

  // The scripted dialogs record a request without drawing anything, so the real box is built here
  // from the recorded one.
  std::unique_ptr<QDialog> box = MessageDialog(w_->Window.get(), refusal);
  QCOMPARE(box->findChild<QLabel*>(u"lblMessageText"_s)->text(), first);
  auto* list = box->findChild<QPlainTextEdit*>(u"txtMessageList"_s);
  QVERIFY(list);
  // The 2 steps over the line end and the blank line after the heading, so the list must hold the
  // problems alone.
  QCOMPARE(list->toPlainText(), refusal.Text.mid(first.size() + 2));
  QVERIFY2(Fits(box->size(), RoomOnScreen(*box).size()), qPrintable(SizeText(box->size())));
  ShowAt(*box, room);
  QVERIFY2(Fits(box->size(), room), qPrintable(SizeText(box->size())));
  // A scroll range above zero means that the text is longer than its view at this size.
  QVERIFY(list->verticalScrollBar()->maximum() > 0);
  QPushButton* ok = box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  const QString problem = AlwaysInView(*box, ok);
  QVERIFY2(problem.isEmpty(), qPrintable(problem));
  ok->click();
  // The result is the value of the button pressed, as with a QMessageBox, and not QDialog's
  // Accepted.
  QCOMPARE(box->result(), int(QMessageBox::Ok));
}

void WindowLayoutTest::messageBoxes_data() {
  QTest::addColumn<int>("lines");
  // The enum values travel as plain ints, and messageBoxes casts the buttons back to
  // MessageButtons.
  QTest::addColumn<int>("buttons");
  QTest::addColumn<bool>("listed");
  QTest::addColumn<int>("onEscape");
  const struct {
    const char* Name;
    MessageButtons Buttons;
    QMessageBox::StandardButton Escape;
  } kinds[] = {{"OK", MessageButtons::Ok, QMessageBox::Ok},
               {"Yes/No", MessageButtons::YesNo, QMessageBox::No},
               {"Save/Discard/Cancel", MessageButtons::SaveDiscardCancel, QMessageBox::Cancel}};
  // Three lines must give the short form and sixty the list. The length at which one turns into
  // the other is not pinned here.
  for (const auto& kind : kinds) {
    QTest::addRow("%s, 3 lines", kind.Name) << 3 << int(kind.Buttons) << false << int(kind.Escape);
    QTest::addRow("%s, 60 lines", kind.Name) << 60 << int(kind.Buttons) << true << int(kind.Escape);
  }
}

// A short message is the desktop's message box; a long list is a box of its
// own. Either way Escape gives the answer that changes nothing.
void WindowLayoutTest::messageBoxes() {
  QFETCH(int, lines);
  QFETCH(int, buttons);
  QFETCH(bool, listed);
  QFETCH(int, onEscape);
  QStringList text{u"Something to say:"_s};
  for (int i = 1; i < lines; ++i) text << u"line %1"_s.arg(i);
  std::unique_ptr<QDialog> box =
      MessageDialog(w_->Window.get(), {AppTitle(), text.join(u'\n'), MessageButtons(buttons), MessageIcon::Exclamation,
                                       ClosedAnswer(MessageButtons(buttons))});
  // The two checks go together: a listed message is not a QMessageBox and has txtMessageList,
  // while a short one is a QMessageBox and has no such list.
  QCOMPARE(qobject_cast<QMessageBox*>(box.get()) == nullptr, listed);
  QCOMPARE(box->findChild<QPlainTextEdit*>(u"txtMessageList"_s) != nullptr, listed);
  box->show();
  QVERIFY(QTest::qWaitForWindowExposed(box.get()));
  QTest::keyClick(box.get(), Qt::Key_Escape);
  // Both forms have to report the button's value, so a caller can read the result without knowing
  // which form was shown.
  QCOMPARE(box->result(), onEscape);
}

}  // namespace torv::ui

QTEST_MAIN(torv::ui::WindowLayoutTest)
#include "window_layout_test.moc"
