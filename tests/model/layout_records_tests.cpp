/*
 * Checks how records of a stored layout are applied to a report's print and export settings. The
 * output record resets values that other records may have set, chooses between a printed file and
 * an export, and gives way to the output file of the job. The unit codes then convert seven page
 * measures into hundredths of an inch. For those tests SetPageSettings and PageSettings write and
 * read the measures in one shared order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/layout_records.h"
#include "tests/support/report_builder.h"

namespace zdk {
namespace {

using test::ReportBuilder;

// Each value starts out different from what is expected afterwards, so a reset that did not happen
// would be noticed.
TEST(OutputSettings, PutBackWhatLaterRecordsSet) {
  ReportBuilder builder;
  Report& report = builder.report;
  PrintSettingsBlock& print = report.print;
  print.landscape = true;  // as the orientation record before it left them
  report.verticalFlag = true;
  print.setting38 = true;
  print.setting36 = true;
  print.pageMeasure12 = 50;
  print.printDetails = false;

  ApplyOutputSettings(report, {.copies = 3, .options = 0x80, .outputKind = 1});
  EXPECT_EQ(print.copies, 3);
  EXPECT_TRUE(print.countBandLines);
  EXPECT_EQ(print.outputKind, OutputKind::Display);
  EXPECT_FALSE(print.landscape);
  EXPECT_FALSE(report.verticalFlag);
  EXPECT_FALSE(print.setting38);
  EXPECT_FALSE(print.setting36);
  EXPECT_EQ(print.pageMeasure12, 0);
  EXPECT_TRUE(print.printDetails);
  EXPECT_TRUE(print.setting48);
  EXPECT_EQ(print.setting50, 1);
}

// Version and subversion count as a pair. 7.5 does not collate although its subversion is above 1,
// and 9.0 does although its subversion is 0.
TEST(OutputSettings, CollateOnlyFromVersionEightPointOne) {
  struct Case {
    int version, subVersion;
    bool collates;
  };
  for (const Case c : {Case{7, 5, false}, Case{8, 0, false}, Case{8, 1, true}, Case{9, 0, true}}) {
    ReportBuilder builder;
    builder.report.version = c.version;
    builder.report.subVersion = c.subVersion;
    ApplyOutputSettings(builder.report, {.options = 0x08});
    EXPECT_EQ(builder.report.print.setting26, c.collates) << c.version << "." << c.subVersion;
    EXPECT_FALSE(builder.report.print.countBandLines);
  }
}

// Format 0 and the text format both end with the kind Text, so the kind alone does not tell a
// printed file from an export. What differs is where the name goes: to printFile or to the export
// target.
TEST(OutputSettings, TheStoredFileGoesWhereTheExportFormatSays) {
  struct Case {
    int format;
    ExportKind kind;
    bool printsToFile;
  };
  const Case cases[] = {
      {kTextFormat, ExportKind::Text, false},
      {kXbaseFormat, ExportKind::Xbase, false},
      {kWorksheetFormat, ExportKind::Worksheet, false},
      {0, ExportKind::Text, true},
  };
  for (const Case& c : cases) {
    ReportBuilder builder;
    Report& report = builder.report;
    // This is the one line that the test gives a band, so the band found in the Xbase and
    // worksheet targets has to come from it.
    report.lines[0].bandCode = GroupFooter(1);
    ApplyOutputSettings(report, {.outputKind = 2, .exportFormat = c.format, .outputFile = "OUT"});
    EXPECT_EQ(report.print.exportFormat, c.format);
    EXPECT_EQ(report.exports.kind, c.kind) << c.format;
    EXPECT_EQ(report.printFile, c.printsToFile ? "OUT" : "") << c.format;
    EXPECT_EQ(report.exports.Target(c.kind).file, c.printsToFile ? "" : "OUT") << c.format;
    // Only a printed report keeps printing to a file.
    EXPECT_EQ(report.print.outputKind, c.printsToFile ? OutputKind::File : OutputKind::Printer);
    if (c.kind != ExportKind::Text) {
      EXPECT_EQ(report.exports.Target(c.kind).band, GroupFooter(1)) << c.format;
    }
  }
}

TEST(OutputSettings, TheJobsOutputFileWins) {
  ReportBuilder builder;
  builder.job.paths.output = "/tmp/asked.pdf";
  // The builder's own report existed before the path was set, so the test makes another from the
  // same job.
  Report report(builder.settings, builder.job);
  ApplyOutputSettings(report, {.outputKind = 2, .exportFormat = kXbaseFormat, .outputFile = "X"});
  EXPECT_EQ(report.exports.xbase.file, "");
  EXPECT_EQ(report.printFile, "/tmp/asked.pdf");
  EXPECT_EQ(report.print.outputKind, OutputKind::File);
}

// The order must match PageSettings and the list of unit codes. At most seven values may be
// passed, and with fewer the remaining measures keep what they had.
void SetPageSettings(PrintSettingsBlock& print, std::vector<int> values) {
  int* fields[] = {&print.pageHeight,   &print.topMargin,  &print.bottomMargin, &print.leftMargin,
                   &print.pageMeasure6, &print.labelPitch, &print.pageMeasure12};
  for (std::size_t i = 0; i < values.size(); ++i) *fields[i] = values[i];
}

std::vector<int> PageSettings(const PrintSettingsBlock& print) {
  return {print.pageHeight,   print.topMargin,  print.bottomMargin, print.leftMargin,
          print.pageMeasure6, print.labelPitch, print.pageMeasure12};
}

// The same code means different units by position. In the first three places 0 is hundredths and 1
// is lines; in the next three 0 is characters and 1 is hundredths. So 3 lines become 50, and 2
// characters become 20.
TEST(PageSettingUnits, ConvertEachMeasureFromItsOwnUnit) {
  ReportBuilder builder;
  Report& report = builder.report;
  report.measureSystem = MeasureSystem::Inch;
  // Hundredths, lines, metric; characters, hundredths, metric; 1/720 inch.
  const std::vector<std::uint8_t> units = {0, 1, 2, 0, 1, 2, 10};
  SetPageSettings(report.print, {1100, 3, 254, 2, 50, 254, 720});
  ApplyPageSettingUnits(report, units, false);
  EXPECT_EQ(PageSettings(report.print), (std::vector<int>{1100, 50, 100, 20, 50, 100, 100}));
  EXPECT_EQ(report.paperSize, 1);

  // With the layout flag, all but lines and characters are stored ten times finer.
  SetPageSettings(report.print, {110, 3, 254, 2, 5, 254, 72});
  ApplyPageSettingUnits(report, units, true);
  EXPECT_EQ(PageSettings(report.print), (std::vector<int>{1100, 50, 1000, 20, 50, 1000, 100}));

  // A 4 in first place becomes the paper size, whereas the list that began with 0 left it at 1.
  ApplyPageSettingUnits(report, std::vector<std::uint8_t>{4, 1, 1}, false);
  EXPECT_EQ(report.paperSize, 4);
}

// One system code applies to the first six measures: 2794 becomes 1100 and 508 becomes 200. The
// seventh, 99, is not converted.
TEST(PageSettingUnits, OneOrTwoCodesNameTheSystemAndThePaper) {
  ReportBuilder builder;
  Report& report = builder.report;
  report.measureSystem = MeasureSystem::Inch;
  SetPageSettings(report.print, {2794, 254, 254, 254, 508, 254, 99});
  ApplyPageSettingUnits(report, std::vector<std::uint8_t>{2, 9}, false);
  EXPECT_EQ(PageSettings(report.print), (std::vector<int>{1100, 100, 100, 100, 200, 100, 99}));
  EXPECT_EQ(report.paperSize, 9);

  // Already in inches: nothing to convert.
  ApplyPageSettingUnits(report, std::vector<std::uint8_t>{1}, false);
  EXPECT_EQ(report.print.pageHeight, 1100);
}

}  // namespace
}  // namespace zdk
