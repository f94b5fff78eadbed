#include "ui/help_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

QString HelpContentsHtml() {
  return uR"(<h2>Torv</h2>
<p>Torv follows <i>Listeria</i> from the food contact surfaces (FCS) of three ready-to-eat (RTE) meat
plants, one Large, one Small and one Very Small, into their product lot by lot, and carries every
lot through post-processing, packaging and growth to retail. Each run draws new random numbers,
so two runs of one scenario differ a little; the seed shown after a run, typed into the Seed box on
the Simulation page with the same choice of <b>Random numbers</b>, repeats that run exactly.
<i>Sequential</i> random numbers (Run Model's default) come from one stream in the model's own order
of draws. <i>Keyed</i> ones give each source of randomness (contamination events, each lot, each test,
the retail sample) its own stream, so runs on one seed with other inputs differ by the inputs rather
than by where their draws fell; replications, comparisons, calibration and sensitivity use them by
default.</p>

<h3>Working with a scenario</h3>
<ol>
<li>Press <b>Example Data</b> on the Project page, or use File, Open, to load a scenario
(<i>.dat</i> file); File, New clears the model's inputs and keeps the run name, authors, date,
description, testing types and calibration product.</li>
<li>Check or change the inputs on the pages <b>Plant Data</b>, <b>Contamination Data</b>,
<b>Post-Processing Data</b> and <b>Advanced Data</b>. Rest the pointer on a field to see what
it means, its unit and the values it takes.</li>
<li>On the <b>Simulation</b> page set the number of lots and the lot file, pick the product to
calibrate against, and press <b>Run Model</b>. A run can be cancelled; the results on show stay.</li>
<li>Save the scenario with File, Save (a number field must hold a number as typed, without
separators). File, Export Results writes a CSV record of the run: the results as shown and at full
precision, the cells changed since the run, and every input as the run read it. A result cell
changed since the run is shown in italics.</li>
</ol>

<h3>Inputs</h3>
<ul>
<li><b>Plant Data</b>: the share of product each plant size makes and its lot mass; product and
surface testing (how many tests a month, random or systematic, what a positive result
leads to); the cleaning efficiencies.</li>
<li><b>Contamination Data</b>: how often contamination events happen, how much they add to the
surface and how long they last; how much of the surface load goes into a lot (transfer
coefficient); how much surface and product a test samples.</li>
<li><b>Post-Processing Data</b>: the share of plants with a post-processing treatment and the
log reduction it gives; growth-inhibiting packaging.</li>
<li><b>Advanced Data</b>: report lags and detection of tests, the surface area, the ratio of
<i>L. monocytogenes</i> (LM) to <i>Listeria</i> species (Lspp), and growth to retail.</li>
</ul>
<p>Shares, efficiencies and probabilities run from 0 to 1; most means and standard deviations
are of base-10 logarithms, as their captions say. A value the model cannot use is refused when
the run starts, with the field named.</p>

<h3>Outputs</h3>
<ul>
<li><b>Simulation</b> page, <b>Calibration Basics</b>: the percentiles of LM at retail
(cfu/g) of the simulated retail sample ("Retail") and of every Large-plant lot after
post-processing ("PP Large"), beside the target percentiles of the chosen product ("FDA").</li>
<li><b>Log SSR</b>: the sum, over the eight target percentiles, of the squared differences between
the base-10 logarithms of the target and the simulated retail percentile. It measures how far
the simulated retail distribution lies from the targets: <b>lower is better</b>, and 0 would be a
perfect match. A difference of one log10 unit at one percentile adds 1. It cannot be computed
when a percentile is 0, and the label then says which.</li>
<li><b>Graphs</b>: the cumulative distribution of log10 LM at retail, or of log10 Lspp on the
Large plant's surfaces. Values of 0 have no logarithm: the bar at the left end shows their share.
The calibration targets are drawn as squares on the retail curve. Large runs are thinned to a few
thousand points that keep the curve's shape, and the chart says so.</li>
<li><b>Output Stats</b>: lots produced, selected for retail, tested and failed by plant size, the
90th, 95th and 99th percentiles at retail, surface tests, and two tables of surface against
product results for the Large plant (tests on the same lot, and lagged).</li>
<li>The <b>lot file</b> (CSV) holds every lot of every plant, one per line.</li>
</ul>
<p>A result page says "Inputs changed since this run" when the fields no longer match the run
on show.</p>)"_s;
}

QString AboutText() {
  return u"Torv %1\n\n"
         "A Monte Carlo risk model of Listeria monocytogenes in ready-to-eat meat, from the "
         "processing plant's food contact surfaces to retail.\n\n"
         "Licence: Apache License 2.0 (the LICENSE file beside the source). Qt is used under the "
         "GNU LGPL version 3.\n\n"
         "How to cite: Torv, version %1: a Monte Carlo risk model of Listeria monocytogenes in "
         "ready-to-eat meat from plant to retail. Please name the version and the scenario file "
         "with any results you publish, and the seed where a run is to be repeated."_s.arg(
             QStringLiteral(TORV_VERSION));
}

QDialog* ShowHelpContents(QWidget& window) {
  auto* dialog = window.findChild<QDialog*>(u"dlgHelpContents"_s);
  if (!dialog) {
    dialog = new QDialog(&window);
    dialog->setObjectName(u"dlgHelpContents"_s);
    dialog->setWindowTitle(u"Torv Help"_s);
    auto* text = new QTextBrowser;
    text->setObjectName(u"txbHelpContents"_s);
    text->setHtml(HelpContentsHtml());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    const QFontMetrics metrics(dialog->font());
    FitOnScreen(*dialog, QSize(metrics.averageCharWidth() * 80, metrics.height() * 36));
  }
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  return dialog;
}

}  // namespace torv::ui
