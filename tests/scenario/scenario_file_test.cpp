/*
 * Checks that a scenario is saved as exact bytes, loads back to the same values, and that bad
 * input is refused with a message while the caller's fields stay as they were. A small set of
 * fields is paired with the literal text its save must produce, and that text is then damaged one
 * record at a time to provoke the reader's errors. A second, distinct set of fields serves as the
 * state a failed load must leave alone. The tests that touch the disk work in a ScratchFolder of
 * their own, so they share no files and can run in any order.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "engine/parameter_set.h"
#include "scenario/scenario_io.h"
#include "scenario/scenario_layout.h"
#include "scenario/scenario_reader.h"
#include "scenario/scenario_writer.h"
#include "tests/scenario/scenario_test_support.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/write_failure.h"

namespace torv {
namespace {

using scenario_test::DistinctScenarioFields;
using scenario_test::ExpectSameFields;
using testing_support::ReadWholeFile;
using testing_support::ScratchFolder;
using testing_support::WriteWholeFile;

// Must stay in step with kSmallScenarioBytes: a value changed here has to be changed in the
// matching record there, in the form the save gives it. Several values are chosen because their
// saved form differs from the text typed into the box.
Fields SmallScenarioFields() {
  Fields f;
  // The three plant sizes share a stem, so triple("txtNFCS", "4", "3", "1") fills txtNFCSLarge,
  // txtNFCSSmall and txtNFCSVerySmall, which become record 16, "4,3,1".
  auto triple = [&f](const std::string& stem, const char* l, const char* s, const char* vs) {
    f.SetText(stem + "Large", l);
    f.SetText(stem + "Small", s);
    f.SetText(stem + "VerySmall", vs);
  };
  f.SetText("txtRunName", "Base case");
  f.SetText("txtAuthors", "A. Author, B. Author");
  f.SetText("txtDate", "2024-05-01");
  f.SetText("txtDescription", "Listeria in deli meats");
  triple("txtFraction", "0.6", "0.3", "0.1");
  triple("txtLotMassMean", "20000", "8000", "3000");
  triple("txtLotMassSD", "5000", "2000", "1000");
  // The file holds these three in another order, wipe, SSOP, enhanced, so record 12 reads
  // 0.5,0.9,0.99. The values differ from each other so that a swap would show in the byte
  // comparison.
  f.SetText("txtSSOPEff", "0.9");
  f.SetText("txtWipeEff", "0.5");
  f.SetText("txtEnhanceEff", "0.99");
  f.SetText("txtFCSTrigger", "2.5");  // a count: halves go to the even neighbour
  triple("txtNFCS", "4", "3", "1");
  f.SetCheck("chkHoldFCSLarge", 2);  // greyed: held as 0
  // The very small plants' hold box is left unset and is expected as 0, which gives 0,1,0 in
  // record 18.
  f.SetCheck("chkHoldFCSSmall", 1);
  f.SetCheck("chkFCSPositiveActionTestLot", 1);
  // Unlike a greyed hold box, this one keeps its 2 in the file: record 20 reads 1,2,1.
  f.SetCheck("chkFCSPositiveActionClean", 2);
  f.SetCheck("chkLotPositiveActionDispose", 1);
  triple("txtNLot", "6", "5", "7");
  f.SetText("txtCEMean", "1.2");
  // Saved with a capital E, as 1E-20.
  f.SetText("txtCEStdDev", "1e-20");
  f.SetText("txtDurationMean", "0.3");
  f.SetText("txtDurationStdDev", "0.2");
  f.SetText("txtCEAddMean", "-1");
  f.SetText("txtCEAddStdDev", "1.5");
  f.SetText("txtTCMean", "-2");
  f.SetText("txtTCStdDev", "0.45");
  f.SetText("txtFCSSwabMin", "100");
  f.SetText("txtFCSSwabMax", "500");
  f.SetText("txtFCSSwabsNComposited", "");  // empty reads as 0
  f.SetText("txtRTESampledMin", "25");
  f.SetText("txtRTESampledMax", "125");
  triple("txtPPFrac", "0.55", "0.35", "0.15");
  triple("txtPPMinReduct", "0.8", "0.85", "0.875");
  triple("txtPPMaxReduct", "0.999", "0.9999", "0.99999");
  triple("txtGIPFrac", "0.4", "0.25", "0.125");
  f.SetText("txtGIPEfficMin", "0.65");
  f.SetText("txtGIPEfficMax", "0.95");
  f.SetText("txtPDetectOneFCS", "0.7");
  f.SetText("txtPDetectOneLot", "0.75");
  f.SetText("txtLagReportFCS", "2");
  f.SetText("txtLagReportLot", "3");
  f.SetText("txtRatioMean", "0.33");
  f.SetText("txtRatioStdDev", "0.11");
  f.SetText("txtFCSAreaLargeMin", "10000");
  // Eighteen digits are cut to fifteen on saving: 123456789012345678 becomes 1.23456789012346E+17,
  // the last kept digit rounded up from 5 to 6.
  f.SetText("txtFCSAreaLargeMax", "123456789012345678");
  // The leading number counts and the letters after it are dropped, so the file holds 12.
  f.SetText("txtGrowth", "12abc");
  f.SetText("txtNLots", "1000");
  f.SetText("txtOutputFile", "lots.csv");
  // The partner options are not set and are expected as #FALSE#. Record 24 therefore reads true,
  // false, false, true, and record 62 reads false, true.
  f.SetOption("optFCSRandom", true);
  f.SetOption("optLotSystematic", true);
  f.SetOption("optCalibrateFrankfurters", true);
  return f;
}

// The adjacent literals join into one string, one record to a line, each ended by CR LF.
// ReplaceLine and FirstRecords find records by counting those line ends, so no quoted text here
// may contain a CR LF. Labels are compared byte for byte too, with their spelling and the blank
// before "Prob".
const char* const kSmallScenarioBytes =
    "\"Base case\"\r\n"
    "\"A. Author, B. Author\"\r\n"
    "\"2024-05-01\"\r\n"
    "\"Listeria in deli meats\"\r\n"
    "\"Fraction of product produced by large, small and very small plants\"\r\n"
    "0.6,0.3,0.1\r\n"
    "\"Lot mass mean: large, small, and very small plants\"\r\n"
    "20000,8000,3000\r\n"
    "\"Lot mass std dev: large, small, and very small plants\"\r\n"
    "5000,2000,1000\r\n"
    "\"Cleaning efficiency: Wipedown, Standard, Enhanced\"\r\n"
    "0.5,0.9,0.99\r\n"
    "\"Number of sequential FCS positive to trigger enhanced cleaning:\"\r\n"
    "2\r\n"
    "\"Number of FCS Samples / Month for Large, Small, and Very Small Plants\"\r\n"
    "4,3,1\r\n"
    "\"Test and Hold on FCS Testing for Large, Small, and Very Small Plants\"\r\n"
    "0,1,0\r\n"
    "\"Actions if Positive Result : FCS Test Lot, FCS Clean, Lot Dispose\"\r\n"
    "1,2,1\r\n"
    "\"Number of Product Samples / Month for Large, Small, and Very Small Plants\"\r\n"
    "6,5,7\r\n"
    "\"FCS random and systematic sampling, Lot random and systematic sampling\"\r\n"
    "#TRUE#,#FALSE#,#FALSE#,#TRUE#\r\n"
    "\"Days between contamination events: mean and std dev\"\r\n"
    "1.2,1E-20\r\n"
    "\"Duration of contamination events: mean and std dev\"\r\n"
    "0.3,0.2\r\n"
    "\"Added Lspp to FCS during contamintion event: mean and std dev\"\r\n"
    "-1,1.5\r\n"
    "\"Transfer coef: mean and std dev\"\r\n"
    "-2,0.45\r\n"
    "\"Sampled FCS Areas: min and max, number of composites\"\r\n"
    "100,500,0\r\n"
    "\"Sampled mass for RTE product: min and max\"\r\n"
    "25,125\r\n"
    "\"Fraction of large, small, and very small plants that use post processing\"\r\n"
    "0.55,0.35,0.15\r\n"
    "\"Min Fraction reduction for post processing by large, small, very small plants\"\r\n"
    "0.8,0.85,0.875\r\n"
    "\"Max Fraction reduction for post processing by large, small, very small plants\"\r\n"
    "0.999,0.9999,0.99999\r\n"
    "\"Fraction of large, small, and very small plants that use growth inhibiting packaging\"\r\n"
    "0.4,0.25,0.125\r\n"
    "\"Min and max effectiveness of growth inhibiting packaging\"\r\n"
    "0.65,0.95\r\n"
    "\" Prob of method detecting 1 cfu for FCS (Lspp) and RTE product (LM)\"\r\n"
    "0.7,0.75\r\n"
    "\"Lags on reporting FCS and product results:\"\r\n"
    "2,3\r\n"
    "\"Lm to Lspp ratio: mean and std dev\"\r\n"
    "0.33,0.11\r\n"
    "\"FCS area for Large plants: min and max\"\r\n"
    "10000,1.23456789012346E+17\r\n"
    "\"Growth\"\r\n"
    "12\r\n"
    "\"Number of lots to simulate\"\r\n"
    "1000\r\n"
    "\"Output file name:\"\r\n"
    "\"lots.csv\"\r\n"
    "\"Product to calibrate:\"\r\n"
    "#FALSE#,#TRUE#\r\n";

// Records 1 to 4 are the run information and have no labels. From 5 on, a label and its values
// alternate: 29 pairs, which with the first four make 62.
TEST(ScenarioLayout, HasSixtyTwoRecordsWithLabelsOnOddRecordsFromFive) {
  ScenarioFile file;
  const auto records = ScenarioRecords(file);
  ASSERT_EQ(records.size(), 62u);
  for (const ScenarioRecord& r : records) {
    EXPECT_EQ(r.IsLabel(), r.Number >= 5 && r.Number % 2 == 1) << "record " << r.Number;
  }
  // Index 46 is record 47, since records are numbered from 1. The blank at the start of this label
  // belongs to the format and must not be trimmed.
  EXPECT_EQ(records[46].Label.substr(0, 6), " Prob ");
}

TEST(SaveScenario, WritesTheExactBytesOfTheFormat) {
  ScratchFolder folder;
  const std::string path = folder.File("small.dat");
  ASSERT_TRUE(SaveScenario(SmallScenarioFields(), path).Ok());
  EXPECT_EQ(ReadWholeFile(path), kSmallScenarioBytes);
}

// The old content is much longer than the scenario, so a save that wrote over the start without
// dropping the rest would leave a tail of x and fail the comparison.
TEST(SaveScenario, ReplacesAnExistingFile) {
  ScratchFolder folder;
  const std::string path = folder.File("old.dat");
  WriteWholeFile(path, std::string(20000, 'x'));
  ASSERT_TRUE(SaveScenario(SmallScenarioFields(), path).Ok());
  EXPECT_EQ(ReadWholeFile(path), kSmallScenarioBytes);
}

// Loads into fields that already hold other values, so a field the load forgets to set keeps its
// old value and shows up as a difference.
TEST(ScenarioRoundTrip, RestoresParametersRunInformationSchemesAndCalibration) {
  ScratchFolder folder;
  const std::string path = folder.File("distinct.dat");
  const Fields original = DistinctScenarioFields();
  ASSERT_TRUE(SaveScenario(original, path).Ok());

  Fields loaded = SmallScenarioFields();  // every value differs from the saved one
  loaded.SetOption("optFCSRandom", true);
  // The saved scenario is expected to calibrate to frankfurters, so choosing deli meats first
  // shows whether the load also clears an option that is false in the file.
  loaded.SetOption("optCalibrateDeliMeats", true);
  const ScenarioLoad load = LoadScenario(path, loaded);
  ASSERT_TRUE(load.Ok()) << load.Error;

  ParameterSet expected, actual;
  // Numbers are compared after parsing, not as box text, because saving may spell the same number
  // differently, as with 1e-20 and 1E-20.
  ReadParameters(original, expected);
  ReadParameters(loaded, actual);
  EXPECT_EQ(actual, expected);
  for (const char* box : {"txtRunName", "txtAuthors", "txtDate", "txtDescription"})
    EXPECT_EQ(loaded.TextOf(box), original.TextOf(box)) << box;
  for (const char* option : {"optFCSRandom", "optFCSSystematic", "optLotRandom", "optLotSystematic",
                             "optCalibrateDeliMeats", "optCalibrateFrankfurters"})
    EXPECT_EQ(loaded.OptionOf(option), original.OptionOf(option)) << option;
  ASSERT_TRUE(load.Calibration.has_value());
  EXPECT_EQ(*load.Calibration, CalibrationProduct::Frankfurters);
  // Shown the way ShowParameters shows it: check boxes as stored.
  EXPECT_EQ(loaded.CheckOf("chkFCSPositiveActionClean"), original.CheckOf("chkFCSPositiveActionClean"));
}

// Saving takes a text without a number as 0, so the file stays readable. A word written directly
// into the file is an error instead, as the WordForANumber case shows.
TEST(ScenarioRoundTrip, TextThatIsNotANumberComesBackAsZero) {
  ScratchFolder folder;
  const std::string path = folder.File("words.dat");
  Fields f = SmallScenarioFields();
  f.SetText("txtTCMean", "about minus two");
  ASSERT_TRUE(SaveScenario(f, path).Ok());
  Fields loaded;
  ASSERT_TRUE(LoadScenario(path, loaded).Ok());
  EXPECT_EQ(loaded.TextOf("txtTCMean"), "0");
}

// One quote, two quotes, a comma, and CR LF, LF and CR on their own are the texts most likely to
// be taken for the end of a field or record. The run information and the output file name are the
// quoted values of the format.
TEST(ScenarioRoundTrip, QuotesAndLineBreaksInRunInformationSurvive) {
  ScratchFolder folder;
  const std::string path = folder.File("quotes.dat");
  Fields f = SmallScenarioFields();
  f.SetText("txtRunName", "The \"worst\" case");
  f.SetText("txtAuthors", "\"");
  f.SetText("txtDate", "\"\"");
  f.SetText("txtDescription", "Line one,\r\nline \"two\"\nline three\rend");
  f.SetText("txtOutputFile", "odd \"name\".csv");
  ASSERT_TRUE(SaveScenario(f, path).Ok());

  Fields loaded;
  ASSERT_TRUE(LoadScenario(path, loaded).Ok());
  for (const char* box : {"txtRunName", "txtAuthors", "txtDate", "txtDescription", "txtOutputFile"})
    EXPECT_EQ(loaded.TextOf(box), f.TextOf(box)) << box;
  // The number of lots is record 58, well after the four run information texts, so a quote or line
  // break there that ended a field too soon would move another value into its place.
  EXPECT_EQ(loaded.TextOf("txtNLots"), "1000") << "the fields after the texts must not shift";
}

// Values next to the largest double, whose 15-digit form would round beyond
// it, are saved with enough digits to read back exactly.
TEST(ScenarioRoundTrip, ValuesNextToTheLargestNumberReadBack) {
  ScratchFolder folder;
  const std::string path = folder.File("edge.dat");
  Fields f = SmallScenarioFields();
  // The largest double. Fifteen digits would give 1.79769313486232E+308, which is beyond it and
  // could not be read back as a finite number.
  f.SetText("txtGrowth", "1.7976931348623157E+308");
  // Just inside the negative limit. The digits after the fifteenth are 51, so rounding would also
  // go up to ...232 and out of range.
  f.SetText("txtCEAddMean", "-1.7976931348623151E+308");
  // Has exactly fifteen digits and is in range, so it needs no extra ones. It is the first value
  // of record 32, which is why the search below looks for it between a CR LF and a comma.
  f.SetText("txtTCMean", "1.79769313486231E+308");
  ASSERT_TRUE(SaveScenario(f, path).Ok());
  Fields loaded;
  const ScenarioLoad load = LoadScenario(path, loaded);
  ASSERT_TRUE(load.Ok()) << load.Error;
  ParameterSet expected, actual;
  ReadParameters(f, expected);
  ReadParameters(loaded, actual);
  EXPECT_EQ(actual.GrowthFactor, expected.GrowthFactor);
  EXPECT_EQ(actual.CEAddMean, expected.CEAddMean);
  EXPECT_EQ(actual.TCMean, expected.TCMean);
  const std::string saved = ReadWholeFile(path);
  EXPECT_NE(saved.find("\r\n1.79769313486231E+308,"), std::string::npos) << "other values keep 15 digits";
}

// Puts a line break after every field: commas outside quotes become CR LF.
std::string OneFieldPerLine(const std::string& text) {
  std::string out;
  bool quoted = false;
  for (char c : text) {
    // The quote is still copied, because the else below belongs to the comma test. A doubled quote
    // flips the flag twice and so leaves the state as it was.
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) out += "\r\n";
    else out.push_back(c);
  }
  return out;
}

// The layout of the lines carries no meaning for the reader: fields are taken one after another,
// whether a comma or any kind of line break parts them. Each variant must give the same scenario
// as the fields it was written from.
TEST(ScenarioReader, ReadsFieldsInSequenceWhateverTheLineBreaks) {
  ScenarioFile expected = ScenarioFromFields(DistinctScenarioFields());
  const std::string text = ScenarioText(expected);
  auto replaceAll = [](std::string s, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text. The blank lines variant inserts text that itself
    // contains CR LF, so searching again from the same place would never finish.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
      s.replace(at, from.size(), to);
    return s;
  };
  // The replacement also reaches inside quotes, so these variants rely on the distinct scenario's
  // texts having no CR LF of their own. In the comma variant the final line end turns into a
  // trailing comma, which must not count as one more field.
  const std::pair<const char*, std::string> variants[] = {
      {"line feeds only", replaceAll(text, "\r\n", "\n")},
      {"carriage returns only", replaceAll(text, "\r\n", "\r")},
      {"one line, commas between records", replaceAll(text, "\r\n", ",")},
      {"every field on its own line", OneFieldPerLine(text)},
      {"blank lines and blanks around fields", replaceAll(text, "\r\n", " \r\n\r\n  ")},
      {"no final line end", text.substr(0, text.size() - 2)},
  };
  for (const auto& [name, variant] : variants) {
    const ParsedScenario parsed = ParseScenarioText(variant, "variant.dat");
    ASSERT_TRUE(parsed.File.has_value()) << name << ": " << parsed.Error;
    EXPECT_EQ(*parsed.File, expected) << name;
  }
}

// The new label contains a comma inside its quotes, so the test also shows that it is read as a
// single field and that the 12 after it still lands in the growth factor.
TEST(ScenarioReader, IgnoresTheTextOfLabels) {
  std::string text = kSmallScenarioBytes;
  const std::string label = "\"Growth\"";
  text.replace(text.find(label), label.size(), "\"Growth, in log10 units\"");
  const ParsedScenario parsed = ParseScenarioText(text, "edited.dat");
  ASSERT_TRUE(parsed.File.has_value()) << parsed.Error;
  EXPECT_EQ(parsed.File->Params.GrowthFactor, 12);
}

// A damaged file: how to damage the small scenario's text, and the record the
// error must name.
struct DamageCase {
  const char* Name;
  // Gets the whole text of the small scenario and returns the text to write to disk.
  std::function<std::string(std::string)> Damage;
  // A part of the error message, not all of it. The file's path is checked separately.
  const char* Expected;
};

// Records count from 1: for record 3 the loop steps over two line ends and start is the first byte
// of the third line. The CR LF of the replaced line is kept. The record must exist and end in CR
// LF.
std::string ReplaceLine(std::string text, int record, const std::string& with) {
  size_t start = 0;
  for (int r = 1; r < record; ++r) start = text.find("\r\n", start) + 2;
  const size_t end = text.find("\r\n", start);
  return text.replace(start, end - start, with);
}

// Keeps the line end of the last record, so the result stops cleanly between two records; 0 gives
// an empty string.
std::string FirstRecords(const std::string& text, int records) {
  size_t end = 0;
  for (int r = 0; r < records; ++r) end = text.find("\r\n", end) + 2;
  return text.substr(0, end);
}

// GoogleTest finds this by argument-dependent lookup and prints the case by name; it must stay in
// the same namespace as the type. Without it a failure would show the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.Name; }

class DamagedScenario : public ::testing::TestWithParam<DamageCase> {};

// The fields start out full of distinct values, so a load that applied the good records before
// reaching the bad one would be noticed. This matters most for damage late in the file, such as
// record 60.
TEST_P(DamagedScenario, ChangesNothingAndNamesTheFileAndRecord) {
  ScratchFolder folder;
  const std::string path = folder.File("damaged.dat");
  WriteWholeFile(path, GetParam().Damage(kSmallScenarioBytes));

  Fields fields = DistinctScenarioFields();
  const Fields before = fields;
  const ScenarioLoad load = LoadScenario(path, fields);
  EXPECT_FALSE(load.Ok());
  EXPECT_NE(load.Error.find(path), std::string::npos) << load.Error;
  EXPECT_NE(load.Error.find(GetParam().Expected), std::string::npos) << load.Error;
  ExpectSameFields(fields, before);
}

// Cutting the text matters in two cases. EndsEarlyInsideARecord ends right after "4,3"; with more
// text behind it, the next label would be taken as field 3 and give another error. UnclosedQuote
// drops the records after 60, since the opening quote of the next label would otherwise close the
// text. The count cases lie just outside or well outside -32768 to 32767, and the state cases use
// 3 because check boxes go up to 2. Names become part of the test name, so they may hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedScenario,
    ::testing::Values(
        DamageCase{"EndsEarlyBetweenRecords", [](std::string t) { return FirstRecords(t, 30); },
                   "ends early, at record 31 (label)"},
        DamageCase{"EndsEarlyInsideARecord", [](std::string t) { return ReplaceLine(FirstRecords(t, 16), 16, "4,3"); },
                   "ends early, at record 16 (FCS tests per month), field 3"},
        DamageCase{"EmptyFile", [](std::string) { return std::string(); }, "ends early, at record 1 (run name)"},
        DamageCase{"WordForANumber", [](std::string t) { return ReplaceLine(t, 26, "1.2,often"); },
                   "record 26 (interval between events), field 2: expected a number, found \"often\""},
        DamageCase{"QuotedTextForANumber", [](std::string t) { return ReplaceLine(t, 56, "\"12\""); },
                   "record 56 (growth factor): expected a number"},
        DamageCase{"NumberForALogical", [](std::string t) { return ReplaceLine(t, 24, "1,0,0,1"); },
                   "record 24 (sampling schemes), field 1: expected #TRUE# or #FALSE#"},
        DamageCase{"FractionForAnInteger", [](std::string t) { return ReplaceLine(t, 58, "1000.5"); },
                   "record 58 (lots to simulate): "},
        DamageCase{"CountBeyondSixteenBits", [](std::string t) { return ReplaceLine(t, 16, "40000,3,1"); },
                   "record 16 (FCS tests per month), field 1"},
        DamageCase{"NegativeCountBeyondSixteenBits", [](std::string t) { return ReplaceLine(t, 22, "6,5,-32769"); },
                   "record 22 (product tests per month), field 3"},
        DamageCase{"CheckStateThree", [](std::string t) { return ReplaceLine(t, 20, "1,3,1"); },
                   "record 20 (positive-result actions), field 2"},
        DamageCase{"HoldStateThree", [](std::string t) { return ReplaceLine(t, 18, "0,0,3"); },
                   "record 18 (test and hold), field 3"},
        DamageCase{"UnclosedQuote", [](std::string t) { return FirstRecords(t, 59) + "\"lots.csv\r\n"; },
                   "record 60 (output file name): the text has no closing quote"},
        DamageCase{"CharactersAfterTheClosingQuote", [](std::string t) { return ReplaceLine(t, 60, "\"lots\".csv"); },
                   "record 60 (output file name): the text \"lots\" is followed by other characters"},
        DamageCase{"LabelRecordDeleted",
                   [](std::string t) {
                     // Erases from the label up to the first value, line end included. Fields are
                     // then read one place early: 0.6 is taken as the label, 0.3 and 0.1 become
                     // fields 1 and 2 of record 6, and the next label arrives as field 3, where a
                     // number is expected.
                     return t.erase(t.find("\"Fraction of product"), t.find("0.6,") - t.find("\"Fraction of product"));
                   },
                   "record 6 (fraction of product), field 3: expected a number"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.Name); });

// Whatever a damaged field holds, the message quotes only its beginning.
TEST(DamagedScenario, LongFieldsAreQuotedShort) {
  const std::string huge(1000000, '7');
  // Each case reaches a different message that quotes the field. In the last one the leading zeros
  // make the field long while its value stays 40000, so it fails on range and not on form.
  const std::string cases[] = {
      ReplaceLine(kSmallScenarioBytes, 60, "\"" + huge + "\".csv"),  // text followed by other characters
      ReplaceLine(kSmallScenarioBytes, 56, "\"" + huge + "\""),      // quoted text for a number
      ReplaceLine(kSmallScenarioBytes, 26, "1.2," + huge + "x"),     // word for a number
      ReplaceLine(kSmallScenarioBytes, 16, std::string(100000, '0') + "40000,3,1"),  // count out of range
  };
  for (const std::string& text : cases) {
    const ParsedScenario parsed = ParseScenarioText(text, "long.dat");
    ASSERT_FALSE(parsed.File.has_value());
    // The limit covers the whole message, and the dots checked next show that the field was cut.
    // The failure output is shortened as well, so a broken limit does not flood the log with a
    // million digits.
    EXPECT_LT(parsed.Error.size(), 400u) << parsed.Error.substr(0, 400);
    EXPECT_NE(parsed.Error.find("..."), std::string::npos) << parsed.Error.substr(0, 400);
  }
}

// Both ends of the range are still accepted; the damage cases above cover -32769 and 40000.
TEST(DamagedScenario, CountAtTheSixteenBitLimitStillLoads) {
  const ParsedScenario parsed = ParseScenarioText(ReplaceLine(kSmallScenarioBytes, 16, "32767,-32768,0"), "edge.dat");
  ASSERT_TRUE(parsed.File.has_value()) << parsed.Error;
  EXPECT_EQ(parsed.File->Params.NFCSTests[Large], 32767);
  EXPECT_EQ(parsed.File->Params.NFCSTests[Small], -32768);
}

TEST(LoadScenario, MissingFileNamesTheFileAndTheReason) {
  ScratchFolder folder;
  const std::string path = folder.File("absent.dat");
  Fields fields = DistinctScenarioFields();
  const Fields before = fields;
  const ScenarioLoad load = LoadScenario(path, fields);
  EXPECT_EQ(load.Error, "Cannot open the scenario file \"" + path + "\": No such file or directory.");
  ExpectSameFields(fields, before);
}

// Anything that is not a scenario file-sized regular file is refused before a
// byte of it is read: a folder, a device that never ends, a pipe that would
// block, a file far too large (sparse, so it costs no disk).
struct NotAScenarioCase {
  const char* Name;
  // Creates the object inside the test's scratch folder where one is needed, so it goes by the
  // folder given and not by a fixed path.
  std::function<std::string(const ScratchFolder&)> Make;  // the path to open
  const char* Expected;
};

void PrintTo(const NotAScenarioCase& c, std::ostream* os) { *os << c.Name; }

class NotAScenario : public ::testing::TestWithParam<NotAScenarioCase> {};

// The empty file has to exist first, because resize_file changes the size of an existing file and
// does not create one. The added part reads as zeros.
std::string SparseFile(const ScratchFolder& folder, const char* name, long long bytes) {
  const std::string path = folder.File(name);
  WriteWholeFile(path, "");
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(bytes));
  return path;
}

TEST_P(NotAScenario, IsRefusedBeforeReadingNamingTheFile) {
  ScratchFolder folder;
  const std::string path = GetParam().Make(folder);
  Fields fields = DistinctScenarioFields();
  const Fields before = fields;
  const ScenarioLoad load = LoadScenario(path, fields);
  // rfind with position 0 can match only at the start, so this checks that the message begins with
  // the text and does not merely contain it.
  EXPECT_EQ(load.Error.rfind("Cannot open the scenario file \"" + path + "\": ", 0), 0u) << load.Error;
  EXPECT_NE(load.Error.find(GetParam().Expected), std::string::npos) << load.Error;
  ExpectSameFields(fields, before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotAScenario,
    ::testing::Values(
        NotAScenarioCase{"Folder", [](const ScratchFolder& f) { return f.Path().string(); }, "it is a folder"},
        NotAScenarioCase{"EndlessDevice", [](const ScratchFolder&) { return std::string("/dev/zero"); },
                         "it is a device"},
        NotAScenarioCase{"PipeWithNoWriter",
                         [](const ScratchFolder& f) {
                           const std::string path = f.File("pipe.dat");
                           // EXPECT and not ASSERT, because ASSERT returns without a value and
                           // cannot be used in a function that returns a string. Opening this pipe
                           // for reading would wait for a writer, so a load that opened it in the
                           // plain way would hang the test.
                           EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                           return path;
                         },
                         "it is a pipe"},
        NotAScenarioCase{"TwoGigabytes", [](const ScratchFolder& f) { return SparseFile(f, "huge.dat", 2LL << 30); },
                         "it holds 2147483648 bytes; a scenario file is at most 1048576 bytes"},
        NotAScenarioCase{"OneByteTooMany",
                         [](const ScratchFolder& f) { return SparseFile(f, "big.dat", kMaxScenarioFileBytes + 1); },
                         "at most 1048576 bytes"},
        NotAScenarioCase{"LinkToAFolder",
                         [](const ScratchFolder& f) {
                           const std::string path = f.File("link.dat");
                           // The link must be judged by what it points to, so it is reported as a
                           // folder.
                           std::filesystem::create_directory_symlink(f.Path(), path);
                           return path;
                         },
                         "it is a folder"}),
    [](const ::testing::TestParamInfo<NotAScenarioCase>& info) { return std::string(info.param.Name); });

// The counterpart of OneByteTooMany: the limit itself is allowed, and one byte more is refused.
TEST(LoadScenario, AFileOfExactlyTheLargestSizeLoads) {
  ScratchFolder folder;
  const std::string path = folder.File("padded.dat");
  std::string text = kSmallScenarioBytes;
  text.resize(static_cast<size_t>(kMaxScenarioFileBytes), ' ');  // blanks after the last record are ignored
  WriteWholeFile(path, text);
  Fields fields;
  const ScenarioLoad load = LoadScenario(path, fields);
  EXPECT_TRUE(load.Ok()) << load.Error;
}

TEST(SaveScenario, UnwritablePathNamesTheFileAndTheReason) {
  ScratchFolder folder;
  const std::string path = folder.File("no-such-folder/x.dat");
  const FileOutcome saved = SaveScenario(SmallScenarioFields(), path);
  EXPECT_EQ(saved.Error, "Cannot create the scenario file \"" + path + "\": No such file or directory.");
}

// A save that fails part way (a full disk) leaves the scenario it was to
// replace byte for byte, so the user's file is never lost.
TEST(SaveScenario, AWriteFailurePartWayKeepsTheOldFile) {
  ScratchFolder folder;
  const std::string path = folder.File("a.dat");
  WriteWholeFile(path, kSmallScenarioBytes);
  Fields fields = SmallScenarioFields();
  fields.SetText("txtDescription", std::string(20000, 'd'));
  FileOutcome saved;
  {
    // The new text needs over 20000 bytes, while the limit is the old size plus 100, so the write
    // starts and then fails. The block ends the limit's lifetime before the checks run; saved is
    // declared outside so that the result outlives it.
    testing_support::FileSizeLimit limit(std::string(kSmallScenarioBytes).size() + 100);
    saved = SaveScenario(fields, path);
  }
  EXPECT_EQ(ReadWholeFile(path), kSmallScenarioBytes);
  EXPECT_NE(saved.Error.find("Cannot write the scenario file \"" + path + "\""), std::string::npos) << saved.Error;
  // The iterator skips the dot entries, so a count of 1 means that a.dat is alone in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary file left";
}

// Values the reader would refuse are refused when saving, so that every saved
// file can be opened again.
struct UnreadableCase {
  const char* Control;
  // Null marks the case as a check box; Check is then used and is otherwise ignored.
  const char* Text;  // for a text box
  int Check;         // for a check box
  const char* Record;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.Control; }

class UnreadableSave : public ::testing::TestWithParam<UnreadableCase> {};

// The file must not exist afterwards, so the refusal has to come before anything is left at the
// path. The message names the control in brackets, which tells the user which box to correct.
TEST_P(UnreadableSave, IsRefusedNamingTheRecordAndControl) {
  ScratchFolder folder;
  const std::string path = folder.File("refused.dat");
  Fields f = SmallScenarioFields();
  const UnreadableCase& c = GetParam();
  if (c.Text) f.SetText(c.Control, c.Text);
  else f.SetCheck(c.Control, c.Check);
  const FileOutcome saved = SaveScenario(f, path);
  EXPECT_NE(saved.Error.find(c.Record), std::string::npos) << saved.Error;
  EXPECT_NE(saved.Error.find(std::string("(") + c.Control + ")"), std::string::npos) << saved.Error;
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Two counts outside the sixteen-bit range, a check state above 2, and a real too large for a
// double.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableSave,
                         ::testing::Values(UnreadableCase{"txtNFCSLarge", "40000", 0, "record 16"},
                                           UnreadableCase{"txtNLotSmall", "-40000", 0, "record 22"},
                                           UnreadableCase{"chkFCSPositiveActionClean", nullptr, 3, "record 20"},
                                           UnreadableCase{"txtCEMean", "1E999", 0, "record 26"}));

}  // namespace
}  // namespace torv
