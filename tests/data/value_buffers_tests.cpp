/*
 * Checks the sizes that FieldValueSize and FieldBufferSize give to fields, and how a value is
 * carried over as the previous one. Sizes follow from a field's type, width and flags and, for a
 * text that describes the criteria, from the report's filter. The second test allocates the
 * buffers, sets current values by hand, saves them and then looks at the copies.
 */
#include <gtest/gtest.h>

#include "data/records/value_buffers.h"
#include "tests/support/report_builder.h"

namespace zdk::test {
namespace {

TEST(ValueBuffers, ValuesTakeTheSizeOfTheirTypeAndTextsTheirWidth) {
  ReportBuilder builder;
  Report& report = builder.report;
  FieldRecord& name = builder.Column("NAME", kMasterSlot, ValueType::Text);
  name.source.columnLength = 10;
  FieldRecord& when = builder.Column("WHEN", kMasterSlot, ValueType::Date);
  FieldRecord& flag = builder.Column("FLAG", kMasterSlot, ValueType::Logical);
  FieldRecord& notes = builder.Column("NOTES", kMasterSlot, ValueType::Memo);
  FieldRecord& amount = builder.Column("AMOUNT");
  FieldRecord& open = builder.Calculated("OPEN", {}, ValueType::Text);
  FieldRecord& narrow = builder.Calculated("NARROW", {}, ValueType::Text);
  narrow.declaredWidth = 20;
  FieldRecord& again = builder.Calculated("AGAIN", {}, ValueType::Text);
  // A derived text takes its width from the field that sourceIndex names, here the 10 of NAME.
  again.typeWord.Set(TypeBit::Derived);
  again.sourceIndex = name.index;
  FieldRecord& latest = builder.Total("LATEST", when, kReportLevel);
  latest.typeWord = TypeWordOf(ValueType::Date) | TypeBit::FromRecord;
  FieldRecord& words = builder.Calculated("WORDS", {}, ValueType::Text);
  words.optionWord.Set(OptionBit::DescribesCriteria);

  // Texts take one byte more than their width, so 10 becomes 11 and 20 becomes 21; a calculated
  // text without a declared width gets 8001.
  const std::vector<std::pair<FieldRecord*, std::size_t>> cases = {
      {&name, 11},   {&when, 8},
      {&flag, 2},    {&notes, 255},
      {&amount, 8},  {&open, 8001},
      {&narrow, 21}, {&again, 11},
      {&latest, 8},  {&words, std::string_view("Include all records").size() + 1},
  };
  for (const auto& [field, size] : cases)
    EXPECT_EQ(FieldValueSize(report, *field), size) << field->name;

  // The size is worked out anew at each call, so the filter's 10 characters now count along with
  // the longer wording.
  report.job.inclusion = Inclusion::Filter;
  report.job.filter = "AMOUNT > 1";
  EXPECT_EQ(FieldValueSize(report, words),
            10 + std::string_view("Include all records where ").size() + 1);
  amount.typeWord.Set(TypeBit::KeepsPrevious);
  // Two values of 8 bytes, the current and the previous one.
  EXPECT_EQ(FieldBufferSize(report, amount), 16u);
}

TEST(ValueBuffers, PreviousValuesAreCopiesAndAMemoCopiesOnlyWhereItReads) {
  ReportBuilder builder;
  Report& report = builder.report;
  FieldRecord& amount = builder.Column("AMOUNT");
  FieldRecord& notes = builder.Column("NOTES", kMasterSlot, ValueType::Memo);
  // Set before the buffers are allocated, since the test relies on that call to provide for a
  // previous value.
  for (FieldRecord* field : {&amount, &notes}) {
    field->typeWord.Set(TypeBit::Needed);
    field->typeWord.Set(TypeBit::KeepsPrevious);
    field->previousWanted = 1;
  }
  AllocFieldValueBuffers(report);
  ASSERT_TRUE(amount.hasPreviousValue);
  EXPECT_TRUE(IsMissingNumber(amount.current.value.number));

  amount.current.value.number = 4;
  amount.current.value.attributeBits = NoValue::Unavailable;
  // The copy lands in the current buffer's before part, attribute bits included; previous.value is
  // looked at after SaveAllPreviousValues below.
  SavePreviousValue(report, amount);
  EXPECT_EQ(amount.current.before.number, 4);
  EXPECT_EQ(amount.current.before.attributeBits, NoValueBits(NoValue::Unavailable));

  notes.current.window.readPosition = 17;
  notes.current.window.textStart = 3;
  const std::size_t sideBlock = notes.previous.window.sideBlock.size();
  // The block keeps its size and is filled with sevens, so that copying the whole window would be
  // noticed.
  notes.previous.window.sideBlock.assign(sideBlock, 7);
  SaveAllPreviousValues(report, LookAheadTotals::Include);
  EXPECT_EQ(amount.previous.value.number, 4);
  // The position travels; the attributes of the previous window's characters stay its own.
  EXPECT_EQ(notes.previous.window.readPosition, 17);
  EXPECT_EQ(notes.previous.window.textStart, 3);
  EXPECT_EQ(notes.previous.window.sideBlock, std::vector<std::uint32_t>(sideBlock, 7));

  ResetValueCounters(report);
  // The reset goes back to textStart, which the save has copied, and not to zero.
  EXPECT_EQ(notes.previous.window.readPosition, 3);
}

}  // namespace
}  // namespace zdk::test
