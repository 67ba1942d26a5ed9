/*
 * Follows the value buffers of a small report from allocation through a reset to their release. A
 * derived field gets no buffer of its own: it reads its source's values, so its needs have to be
 * passed on to the source before anything is allocated.
 */
#include "engine/format/value_buffers.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/report_builder.h"

namespace zdk {
namespace {

TEST(ValueBuffers, DerivedFieldsShareTheirSourcesValue) {
  test::ReportBuilder builder;
  Report& report = builder.report;
  FieldRecord& source = builder.Column("NAME", kMasterSlot, ValueType::Text);
  FieldRecord& derived = report.fields.CreateField();
  derived.typeWord = TypeWord(TypeBit::Derived) | TypeBit::Needed;
  derived.sourceIndex = source.index;
  derived.previousWanted = 1;
  FieldRecord& unused = builder.Column("UNUSED");
  FieldRecord& amount = builder.Column("AMOUNT");
  amount.typeWord.Set(TypeBit::Needed);
  int rebuilt = 0;
  report.hooks.rebuildEvaluationLists = [&rebuilt](Report&) {
    ++rebuilt;
    return nullptr;
  };

  AllocFieldValueBuffers(report);
  // The source was never marked as needed itself; both this and its previous value come from the
  // derived field.
  EXPECT_TRUE(source.IsNeeded());
  EXPECT_TRUE(source.hasCurrentValue);
  EXPECT_TRUE(source.hasPreviousValue);  // wanted by the derived field
  EXPECT_FALSE(derived.hasCurrentValue);
  EXPECT_FALSE(unused.hasCurrentValue);
  EXPECT_FALSE(amount.hasPreviousValue);
  EXPECT_EQ(rebuilt, 1);
  EXPECT_GE(source.current.value.text.capacity(), FieldValueSize(report, source) - 1);

  source.current.value.text = "Smith";
  source.previous.value.text = "Jones";
  source.hasPreviousValue = true;
  EXPECT_EQ(derived.CurrentValue().text, "Smith");
  EXPECT_EQ(derived.PreviousValue().text, "Jones");

  amount.current.value.number = 12;
  // Empties current and previous values but keeps the buffers. Texts become empty and numbers
  // become missing, not 0.
  ResetNeededValues(report);
  EXPECT_EQ(source.current.value.text, "");
  EXPECT_EQ(source.previous.value.text, "");
  EXPECT_TRUE(IsMissingNumber(amount.current.value.number));

  FreeFieldValueBuffers(report);
  EXPECT_FALSE(source.hasCurrentValue);
  EXPECT_EQ(derived.base, nullptr);
}

}  // namespace
}  // namespace zdk
