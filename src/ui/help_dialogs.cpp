/*
 * Builds the program's help texts and shows the guide in a window that stays open beside the main
 * one. ShowHelpContents creates its dialog on the first call, loads it with HelpContentsHtml,
 * which ends with the text of AnalysesHelpHtml, and on later calls finds the same dialog again by
 * its object name. Each call then places the view, at an anchor or at the top, before bringing the
 * dialog to the front. AboutText stands apart: it returns plain text with the version filled in
 * and leaves showing it to the caller.
 */
#include "ui/help_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

// The guide is one fixed HTML text with the analyses' part joined on at the end, so a single
// document holds both and an anchor in the second part can be reached from the same browser. Page
// names, button captions, defaults and sizes are written out here as words, not read from the
// widgets or the model, so a change to one of those needs a matching edit in this text. The log
// SSR is explained as a sum of squares: misses of one and two log10 units at two percentiles add 1
// + 4 = 5.
QString HelpContentsHtml() {
  // In a raw string, quotes and line breaks stand as typed, and the HTML reader takes a line break
  // as a space. The literal ends at the first closing parenthesis followed directly by a double
  // quote, so the text must not contain that pair; a quoted word inside parentheses is fine,
  // because there the quote comes first.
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
on show.</p>
<p>The lot file and every export (results, tables, charts) are offered in the scenario's own folder,
or for an untitled scenario in your Documents folder, until you choose a folder with <b>Browse</b>
on the Simulation page; a folder you choose stays chosen. <b>Save Image</b> on a chart writes a PNG
at the size you choose (1600 by 1000 pixels to begin with) or an SVG, with a line under the chart
naming the scenario, the seed or seeds and the random numbers.</p>)"_s +
         AnalysesHelpHtml();
}

// Explains the analyses and their column names in the order replications, compare, calibrate,
// sensitivity, uncertainty and stopping rule. The names in bold, such as ci_low or share_b_lower,
// are typed here by hand and have to be kept equal to the ones the user sees. The seed example
// follows from base + R - 1: base 40 with R = 8 ends at 40 + 8 - 1 = 47. Percent signs need no
// care here, since the text never goes through arg().
QString AnalysesHelpHtml() {
  // The named anchor at the very start is the target for ShowHelpContents when it is called with
  // "analyses". Renaming it means changing the callers' string too, as nothing ties the two
  // together at compile time. Minus signs, dots and curly quotes are written as HTML entities.
  return uR"(<a name="analyses"></a><h3>Analyses: how sure is a result?</h3>
<p>One run is one draw of chance. The <b>Replications</b> page and the Analysis menu repeat the
model on many seeds, so you can see how much of a result is the inputs and how much is chance.
<b>R</b> is the number of replications: R runs of the same scenario, each with its own seed. The
seeds are the base seed and those after it (base seed 40 and R = 8 give seeds 40 to 47), so the
same base seed, R and random numbers give the same answer every time, here and with
<i>torv-run</i>.</p>
<p><b>Random numbers.</b> <i>Sequential</i> ones come from one stream in the model's order of
draws: a single run repeats exactly, but a small change of an input shifts every later draw, so
two scenarios on one seed differ by chance as well as by the inputs. <i>Keyed</i> ones give each
source of chance its own stream, so the same seed gives both scenarios the same contamination
events, lots and samples: the difference you see is then mostly the inputs' doing. Compare,
Calibrate and Sensitivity use keyed random numbers unless you choose otherwise.</p>

<h4>Replications</h4>
<p>Answers: what does this scenario give on average, and how much does it vary from run to run?
Each statistic (the log SSR first, then the retail percentiles, counts and shares) has a row:</p>
<ul>
<li><b>n</b> the replications with a value; <b>undefined</b> those without one. The log SSR is
<i>undefined</i> in a run whose simulated retail percentile is 0 at some target, since 0 has no
logarithm. Undefined runs are counted and shown, never silently left out; the mean and intervals
are of the defined runs only, so many undefined runs are a finding of their own.</li>
<li><b>mean</b>, <b>sd</b> and <b>median</b> of the runs; <b>p025</b> and <b>p975</b> (2.5% and
97.5% of runs): the <i>spread of the runs</i>, where 95% of single runs fall. It does not narrow as
R grows.</li>
<li><b>se</b> the standard error of the mean, and <b>ci_low</b> to <b>ci_high</b>: the <i>95%
interval of the mean</i> (a t interval), where the scenario's true average lies. It narrows as R
grows, roughly as one over the square root of R.</li>
<li><b>bootstrap_low</b> to <b>bootstrap_high</b>: a bootstrap interval of the mean, shown beside the
t interval (percentile-t, from 2,000 resamples of the runs). For a skewed statistic such as the log SSR (a few runs far above the rest) the t
interval covers the true mean less often than 95% at small R; the bootstrap interval, from a fixed
internal seed so it repeats exactly, then is the one to trust. Where the two differ much, add
replications.</li>
<li>The <b>running mean</b> plot shows the mean after 1, 2, &hellip; R replications: a line that
still wanders at the right end says R is not yet enough.</li>
</ul>

<h4>Compare</h4>
<p>Answers: does scenario B give a different result from scenario A, beyond chance? Both run on the
same seeds (paired), so each seed gives a pair of results.</p>
<ul>
<li><b>pairs</b> the seeds on which both sides have a value; <b>undefined_a</b> and
<b>undefined_b</b> the seeds on which A or B has none. These pairs are left out of the difference,
and said to be: that B is undefined more often than A is a result in itself, and the share
undefined is compared as a statistic of its own.</li>
<li><b>mean_a</b>, <b>mean_b</b> and <b>mean_diff</b> (B &minus; A, over the pairs);
<b>ci_low</b> to <b>ci_high</b>: the <i>95% interval of the mean difference B &minus; A</i>, not
the spread of single runs. An interval that holds 0 means the data do not tell A and B apart.</li>
<li><b>share_b_lower</b> (&ldquo;B lower in&rdquo;): the share of paired seeds in which B is lower
than A. 1 means B was lower on every seed, 0.875 on 7 of 8, 0.5 as often lower as higher.</li>
<li><b>verdict</b> says it in words: &ldquo;B lower&rdquo; or &ldquo;B higher&rdquo; when the
interval of B &minus; A lies wholly below or above 0, &ldquo;within noise&rdquo; when it holds 0,
&ldquo;identical&rdquo; when every pair is equal, &ldquo;too few&rdquo; when there are too few pairs
for an interval.</li>
</ul>

<h4>Calibrate</h4>
<p>Answers: which values of the chosen inputs bring the simulated retail distribution closest to the
targets (the lowest mean log SSR over R replications)? The start is the scenario's own values, with
their log SSR as &ldquo;before&rdquo;. A point at which every replication is undefined is never taken
as the fit while points with defined values exist. The fit is then checked on seeds it was not fitted
on (<b>held out</b>: <b>seeds</b>, <b>log_ssr_mean</b>, <b>ci_low</b> to <b>ci_high</b> and
<b>undefined</b>), so you see how it does on fresh chance. Each fitted value has an <b>sd</b>, how
much it would move on other seeds, read from the shape of the log SSR around the best point: good
for one input, rough where two inputs trade off. Read the warnings:</p>
<ul>
<li><b>Ends at a bound</b>: the best value lies at the edge of the range you allowed; the real best
may be outside it. Widen the range, or ask whether the input belongs at that edge.</li>
<li><b>Parameters trade off</b>: two inputs are strongly correlated in the fit (for example the
added mean and the mean of the transfer coefficient): raising one and lowering the other gives
much the same fit, so the data cannot fix both, and their sds can be far off. Fix one from other
knowledge, or refit from other base seeds to see how far the fit moves.</li>
<li><b>Held out worse than fitted</b>: on fresh seeds the log SSR lies outside what the fit
promised; the fit partly followed the chance of its own seeds. Use more replications.</li>
</ul>

<h4>Sensitivity</h4>
<p>Answers: which inputs matter most for an output? Each chosen input is set to its low and its
high value in turn, the others kept at the scenario's values, all on the same seeds. The table
shows the output at the <b>base</b> values, and for each input the change at its low and at its
high value, each with its 95% interval (paired on the common seeds). Inputs are ranked by the
<b>largest deviation from the base</b>, whichever end it comes from, so an input whose output
rises at both ends ranks as high as it should. An effect whose interval holds 0 is not told apart
from chance at this R.</p>

<h4>Uncertainty</h4>
<p><b>Variability</b> is how lots differ when every input is known: one run shows it, in the
retail distribution and its percentiles. <b>Uncertainty</b> is what we do not know about the inputs
themselves, such as how much Listeria a contamination event adds. Risk assessment guidance asks for
the two to be shown apart: more lots narrow neither the same way. An input whose posterior is as
wide as its prior is one the targets say nothing about; inputs whose kept values correlate strongly
trade off against each other, and only better data on one of them can tell them apart.</p>
<p>Answers: how far does what we do not know about the inputs carry into the results? Give each
uncertain input a distribution (fixed, uniform, triangular, PERT, normal or log-normal); each sample
draws every input once (a Latin hypercube) and runs the scenario R times on the seeds all samples
share, and the view shows each statistic's median and 2.5 to 97.5% over the samples, the envelope
of the retail cumulative distribution, and each input's rank correlation with a chosen output. With
<b>Posterior from the targets (ABC)</b> each sample runs on seeds of its own and the samples nearest
the calibration targets are kept over generations, giving the inputs' posterior and the retail percentiles' posterior predictive beside
the targets.</p>
<p><b>Export Samples</b> writes every sample's input values, seed and statistics, a row each (with
ABC also its generation, distance and weight), the same file as <code>torv-run uncertainty &hellip;
--csv</code>, for analyses of your own. Large studies go to a cluster from the runner:
<code>--shard K/N</code> splits the samples, and with ABC each generation is split and gathered in
turn, the next starting from the last with <code>--previous</code>; the gathered results are the
same bytes as one machine's.</p>

<h4>The stopping rule</h4>
<p>Answers: was R enough? Instead of guessing R, give the precision you need: the 95% half-width
of a statistic's interval of the mean (the log SSR unless you name another). Replications are added
in batches until the half-width is at most that, or a maximum is reached, and the R used is
reported. From the runner: <code>torv-run replicate &hellip; --until-halfwidth 0.5 [--statistic
NAME] [--max-replications N]</code>; the Replications page offers the same.</p>
)"_s;
}

// Plain text, so blank lines come from \n\n and no markup is used. The adjacent literals join into
// one UTF-16 string before arg() runs, and arg() replaces every %1, which is why one argument
// fills both the heading and the citation. A further percent sign followed by a digit would be
// taken as another placeholder. TORV_VERSION has to be a string literal macro, because
// QStringLiteral builds its data at compile time; main() gives the same macro to the application,
// so both show one version.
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

// Does not block: it returns as soon as the dialog is shown, and the user can go on working in the
// main window with the guide open. The returned dialog is the new or the existing one and belongs
// to `window`, which destroys it with its other children, so a caller must not keep the pointer
// beyond the window's life.
QDialog* ShowHelpContents(QWidget& window, const QString& anchor) {
  // The object name is the only record that a guide exists; there is no member or static for it.
  // It must equal the name set below, or each call would build another dialog.
  auto* dialog = window.findChild<QDialog*>(u"dlgHelpContents"_s);
  if (!dialog) {
    // The parent does two jobs: it owns the dialog, and it makes the dialog a descendant that the
    // search above can find next time.
    dialog = new QDialog(&window);
    dialog->setObjectName(u"dlgHelpContents"_s);
    dialog->setWindowTitle(u"Torv Help"_s);
    auto* text = new QTextBrowser;
    text->setObjectName(u"txbHelpContents"_s);
    // The text is fixed, so it is loaded once here, and later calls only move the view within it.
    text->setHtml(HelpContentsHtml());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role, so pressing it emits rejected(); without this
    // connection the button would do nothing. Closing only hides the dialog, as it is not set to
    // delete itself, which is why a later call can find and show it again.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto* layout = new QVBoxLayout(dialog);
    // Adding the browser and the buttons to the dialog's layout makes them children of the dialog.
    // Both were created without a parent, and the lookup by name further down relies on this step.
    layout->addWidget(text);
    layout->addWidget(buttons);
    const QFontMetrics metrics(dialog->font());
    // The size asked for is about 80 average characters by 36 lines, so it grows with the font: 7
    // by 16 pixels a character gives 560 by 576. This is done only at creation, so a size the user
    // has since chosen is left alone.
    FitOnScreen(*dialog, QSize(metrics.averageCharWidth() * 80, metrics.height() * 36));
  }
  // Looked up by name because the pointer above exists only in the branch that builds the dialog.
  // New and reused dialogs thus share one way of placing the view.
  if (auto* text = dialog->findChild<QTextBrowser*>(u"txbHelpContents"_s)) {
    if (anchor.isEmpty()) {
      // A reused dialog may still be scrolled or hold a selection from its last use. Moving the
      // cursor drops the selection, and setting the scroll bar brings the view to the top even if
      // the user had scrolled without moving the cursor.
      text->moveCursor(QTextCursor::Start);
      text->verticalScrollBar()->setValue(0);
    } else {
      // The name is given without a leading '#', as in the anchor's name attribute.
      text->scrollToAnchor(anchor);
    }
  }
  // show() brings back a dialog that was closed and changes nothing for one still open. For that
  // one the next two calls matter: raise() lifts it above other windows and activateWindow() asks
  // for the keyboard focus.
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  return dialog;
}

}  // namespace torv::ui
