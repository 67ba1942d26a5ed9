/*
 * Checks which fields of a report are marked as needed, on reports put together field by field and
 * never run. Marking goes in two stages: MarkPrintedFieldsNeeded starts from what is printed,
 * grouped or decides a line, then MarkTotalSourcesNeeded is repeated until it returns false, as
 * one call can give the next more to do. The fixture reads the marks back as names in field order,
 * so the expected lists follow the order of creation, not of marking. The last test asks instead
 * whether the selection reaches totals through other formulas.
 */
#include "engine/format/needed_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/report_builder.h"

namespace zdk {
namespace {

struct NeededFixture : ::testing::Test {
  test::ReportBuilder builder;
  Report& report = builder.report;

  FieldRecord& Unplaced(std::string name, ValueType type = ValueType::Number) {
    FieldRecord& field = builder.Column(std::move(name), kMasterSlot, type);
    // Replaces the whole state byte, so the field is a column that is not placed; it becomes
    // needed only through something else in the report.
    field.stateByte = StateBit::ColumnOnly;
    return field;
  }

  FieldRecord& DerivedOf(std::string name, const FieldRecord& source) {
    FieldRecord& field = report.fields.CreateField();
    field.name = std::move(name);
    field.typeWord = TypeWord(TypeBit::Number) | TypeBit::Derived;
    field.sourceIndex = source.index;
    return field;
  }

  std::vector<std::string> Needed() const {
    std::vector<std::string> names;
    for (const FieldRecord& field : report.fields) {
      if (field.IsNeeded()) names.push_back(field.name);
    }
    return names;
  }
};

TEST_F(NeededFixture, WhatIsPrintedGroupedOrDecidesALineIsNeeded) {
  builder.Column("PRINTED");
  Unplaced("UNUSED");
  report.groups[0].field = Unplaced("GROUPED").index;
  report.lines[0] = {.bandCode = Band::Detail, .conditionField = Unplaced("CONDITION").index};
  report.lines[1] = {.bandCode = Band::Detail};
  report.labelCountField = Unplaced("LABELS").index;
  FieldRecord& hidden = builder.Column("HIDDEN");
  hidden.objectFlags.Set(ObjectFlag::Hidden);
  // The argument is evaluated before DerivedOf creates its own field, so SOURCE comes before COPY
  // in the field list and in the names expected.
  DerivedOf("COPY", Unplaced("SOURCE"));
  FieldRecord& far = Unplaced("FAR");
  FieldRecord& middle = DerivedOf("MIDDLE", far);
  // Of the three only NEAR is printed. The mark has to travel from NEAR over MIDDLE to FAR, though
  // neither of these is placed.
  middle.stateByte = StateBit::ColumnOnly;
  DerivedOf("NEAR", middle);

  MarkPrintedFieldsNeeded(report);
  EXPECT_EQ(Needed(), (std::vector<std::string>{"PRINTED", "GROUPED", "CONDITION", "LABELS",
                                                "SOURCE", "COPY", "FAR", "MIDDLE", "NEAR"}));
  EXPECT_FALSE(HasTextWindowFields(report));

  report.fields[0].previousWanted = 1;
  ClearNeededMarks(report);
  EXPECT_TRUE(Needed().empty());
  EXPECT_EQ(report.fields[0].previousWanted, 0);
}

TEST_F(NeededFixture, TextWindowsNeedEveryColumnAndWithTotalsEveryTotal) {
  Unplaced("UNUSED");
  Unplaced("NOTES", ValueType::Memo);
  EXPECT_FALSE(HasTextWindowFields(report));  // an unplaced memo is never read
  builder.Column("MEMO", kMasterSlot, ValueType::Memo);
  EXPECT_TRUE(HasTextWindowFields(report));
  FieldRecord& calculated = builder.Calculated("CALC", "\x08");
  calculated.stateByte = StateBit::ColumnOnly;
  FieldRecord& amount = builder.Calculated("AMOUNT", "\x08");
  amount.stateByte = StateBit::ColumnOnly;
  FieldRecord& total = builder.Total("SUM", amount, kReportLevel);
  // Set adds the bit; assigning, as for the columns above, would replace whatever state the
  // builder gave the total.
  total.stateByte.Set(StateBit::ColumnOnly);

  MarkPrintedFieldsNeeded(report);
  EXPECT_EQ(Needed(), (std::vector<std::string>{"UNUSED", "NOTES", "MEMO"}));

  EXPECT_FALSE(MarkTotalSourcesNeeded(report, false));  // no needed total yet
  // One step a call: the first marks SUM, the second AMOUNT and the third finds nothing more.
  EXPECT_TRUE(MarkTotalSourcesNeeded(report, true));
  EXPECT_TRUE(MarkTotalSourcesNeeded(report, true));  // now its source
  EXPECT_FALSE(MarkTotalSourcesNeeded(report, true));
  EXPECT_EQ(Needed(), (std::vector<std::string>{"UNUSED", "NOTES", "MEMO", "AMOUNT", "SUM"}));
}

TEST_F(NeededFixture, APrintedTotalNeedsItsSource) {
  FieldRecord& amount = Unplaced("AMOUNT");
  builder.Total("SUM", amount, kReportLevel);
  Unplaced("OTHER");
  MarkPrintedFieldsNeeded(report);
  EXPECT_EQ(Needed(), (std::vector<std::string>{"SUM"}));
  EXPECT_TRUE(MarkTotalSourcesNeeded(report, false));
  EXPECT_FALSE(MarkTotalSourcesNeeded(report, false));
  EXPECT_EQ(Needed(), (std::vector<std::string>{"AMOUNT", "SUM"}));
}

// Code that reads one field and ends.
CompiledCode ReadsField(int index) { return {'\x0A', static_cast<char>(index), '\x00', '\x08'}; }

TEST_F(NeededFixture, TheSelectionDependsOnTotalsThroughItsFormulas) {
  FieldRecord& amount = builder.Column("AMOUNT");
  FieldRecord& sum = builder.Total("SUM", amount, kReportLevel);
  FieldRecord& groupSum = builder.Total("GROUP_SUM", amount, 0);
  // The selection reads SHARE and SHARE reads SUM, so the total is found only by following the
  // formulas.
  FieldRecord& share = builder.Calculated("SHARE", ReadsField(sum.index));
  FieldRecord& selection = builder.Calculated("SELECTED", ReadsField(share.index));
  EXPECT_FALSE(SelectionUsesLookAhead(report));  // no selection
  report.selectionField = &selection;
  EXPECT_TRUE(SelectionUsesLookAhead(report));
  EXPECT_FALSE(SelectionUsesOtherLevel(report));

  sum.stateByte.Set(StateBit::LookAhead);
  groupSum.stateByte.Set(StateBit::LookAhead);
  EXPECT_FALSE(SelectionUsesLookAhead(report));
  EXPECT_FALSE(SelectionUsesOtherLevel(report));  // the report level is the outermost

  // GROUP_SUM already has its look-ahead mark, so what counts here is its level, inside that of
  // the report.
  share.code = ReadsField(groupSum.index);
  EXPECT_TRUE(SelectionUsesOtherLevel(report));
}

}  // namespace
}  // namespace zdk
