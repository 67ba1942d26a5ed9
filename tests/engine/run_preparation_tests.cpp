// The settings a report takes before its first run.

#include <gtest/gtest.h>

#include "data/tables/relation_slots.h"
#include "engine/run/run_preparation.h"
#include "tests/support/report_builder.h"

namespace zdk {
namespace {

// MarkFieldsNeedingPreviousValue sets previousWanted on the needed fields of the group footer and
// page footer lines and leaves those of the report header and detail lines at 0. A footer is
// printed when the record after its group has already been read, so current values would belong to
// the wrong record.
TEST(RunPreparation, FieldsShownAfterTheirRecordKeepThePreviousValue) {
  test::ReportBuilder builder;
  Report& report = builder.report;
  report.lines[0].bandCode = Band::ReportHeader;
  report.lines[1].bandCode = Band::Detail;
  report.lines[2].bandCode = GroupFooter(0);
  report.lines[3].bandCode = Band::PageFooter;
  FieldRecord& title = builder.Column("title", kMasterSlot, ValueType::Text);
  FieldRecord& amount = builder.Column("amount");
  FieldRecord& sum = builder.Column("sum");
  FieldRecord& page = builder.Column("page");
  FieldRecord& unused = builder.Column("unused");
  FieldRecord& detailCondition = builder.Column("shown", kMasterSlot, ValueType::Logical);
  FieldRecord& footerCondition = builder.Column("closing", kMasterSlot, ValueType::Logical);
  // Text blocks pass the wish on to the fields that they insert.
  FieldRecord& region = builder.Column("region", kMasterSlot, ValueType::Text);
  FieldRecord& customer = builder.Column("customer", kMasterSlot, ValueType::Text);
  FieldRecord& closing = CreateTextBlockField(report, "closing", 0, -1);
  closing.blockReferences = {&region};
  FieldRecord& letter = CreateTextBlockField(report, "letter", 0, -1);
  letter.blockReferences = {&customer};
  // Only closing and letter are placed, not the fields they insert. region takes the wish through
  // closing on the group footer line and ends at 1, while customer is reached through letter on
  // the detail line and stays 0.
  const std::vector<std::pair<FieldRecord*, int>> placed = {
      {&title, 0}, {&amount, 1}, {&sum, 2}, {&page, 3}, {&unused, 2}, {&closing, 2}, {&letter, 1}};
  for (const auto& [field, line] : placed) {
    field->line = line;
    // unused stands on the group footer line like sum, but without the Needed bit it must stay at
    // 0: position alone is not enough.
    if (field != &unused) field->typeWord.Set(TypeBit::Needed);
    report.pageObjects.push_back(field);
  }
  // Condition fields are on no line themselves. Each follows the line it controls, so the one of
  // the detail line stays 0 and the one of the group footer becomes 1.
  report.lines[1].conditionField = detailCondition.index;
  report.lines[2].conditionField = footerCondition.index;

  MarkFieldsNeedingPreviousValue(report);
  for (const auto& [field, wanted] :
       std::vector<std::pair<FieldRecord*, int>>{{&title, 0},
                                                 {&amount, 0},
                                                 {&sum, 1},
                                                 {&page, 1},
                                                 {&unused, 0},
                                                 {&detailCondition, 0},
                                                 {&footerCondition, 1},
                                                 {&region, 1},
                                                 {&customer, 0}})
    EXPECT_EQ(field->previousWanted, wanted) << field->name;
}

// ApplyOldSummaryOption must look at the first report footer line alone. In the unflagged round
// both the detail line before it and the second footer line carry a page break, and the option
// must still come out false.
TEST(RunPreparation, OldReportsKeepTheOwnPagesOfTheReportFooterInItsFirstLine) {
  for (const bool flagged : {false, true}) {
    test::ReportBuilder builder;
    Report& report = builder.report;
    report.lines[0].bandCode = Band::Detail;
    report.lines[0].lineFlags = LineFlag::PageBreak;  // not the report footer's
    report.lines[1].bandCode = Band::ReportFooter;
    if (flagged) report.lines[1].lineFlags = LineFlag::PageBreak;
    report.lines[2].bandCode = Band::ReportFooter;
    report.lines[2].lineFlags = LineFlag::PageBreak;  // not the first
    ApplyOldSummaryOption(report);
    EXPECT_EQ(report.print.summaryOwnPages, flagged);
  }
}

TEST(RunPreparation, OldFontStylesBecomeStyleBitsAndBack) {
  // Style bits: 1 bold, 2 italic, 4 underline. Old codes: 1 bold, 2 underline, 3 italic, 4 bold and
  // underline, 5 bold and italic, 6 italic and underline, 7 all three.
  const std::vector<std::pair<int, int>> codes = {{0, 0}, {1, 1}, {2, 4}, {3, 2},
                                                  {4, 5}, {5, 3}, {6, 6}, {7, 7}};
  for (const auto& [old, style] : codes) {
    EXPECT_EQ(ConvertOldFontStyle(old), style) << old;
    EXPECT_EQ(FontStyleToOld(style), old) << style;
  }
  // 0x0A is binary 1010; its low three bits are 010, old code 2, which is underline and so style
  // bit 4.
  EXPECT_EQ(ConvertOldFontStyle(0x0A), 4) << "only the low three bits count";
  EXPECT_EQ(FontStyleToOld(9), 9) << "a code with the fourth bit stays";
}

}  // namespace
}  // namespace zdk
