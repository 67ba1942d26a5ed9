/*
 * Checks what must change in a report when fields are deleted, derived or freed, and when text
 * objects are removed. Fields refer to each other by index, so taking one out of the list shifts
 * the number of every later field, and each place that stores such a number has to follow. The
 * fixture fills those places with indexes above, at and below the deleted field, and the tests
 * then compare them one by one. Smaller tests cover marked deletion, derived fields and the errors
 * raised for objects the report does not own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/messages.h"
#include "model/criteria_code.h"
#include "model/field_editing.h"
#include "tests/support/report_builder.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

using test::ReportBuilder;

// Returns the unused keys as well, so the expected lists have eight entries, with -1 for each
// unused one.
std::vector<int> SortFields(const Report& report) {
  std::vector<int> fields;
  for (const SortKey& key : report.sortKeys) fields.push_back(key.field);
  return fields;
}

std::vector<int> GroupFields(const Report& report) {
  std::vector<int> fields;
  for (const GroupLevel& group : report.groups) fields.push_back(group.field);
  return fields;
}

// Two calls with different numbers differ only in the two references, so a second call serves as
// the expected result of a renumbering.
std::string CriteriaOn(int first, int second) {
  std::string code;
  ByteWriter(code).U8(32).U16(first).U8(1).U8(35).F64(32.0).U8(42);
  ByteWriter(code).U8(24).U8(32).U16(second).U8(13).U8(37).U8(1).U8(42).U8(0);
  return code;
}

// Nine fields of two tables; the tests delete the fourth, D, which the second table owns.
class DeleteFieldInTheMiddle : public testing::Test {
 protected:
  // The order of creation fixes the indexes that the tests rely on: A 0, B 1, K 2, D 3, E 4, T 5,
  // G 6, H 7, I 8. A field added in the middle would change nearly every expected number.
  DeleteFieldInTheMiddle() {
    FieldRecord& a = builder.Column("A", 0);
    builder.Column("B", 0);
    builder.Column("K", 1);
    builder.Column("D", 1);
    FieldRecord& e = builder.Column("E", 1);
    FieldRecord& t = builder.Total("T", e, kReportLevel);
    FieldRecord& g = builder.report.fields.CreateField();
    g.typeWord = TypeBit::Derived;
    g.sourceIndex = 4;
    FieldRecord& h = builder.Calculated("H", {});
    h.typeWord.Set(TypeBit::AfterTotals);
    h.sourceIndex = t.index;
    FieldRecord& i = builder.report.fields.CreateField();
    i.typeWord = TypeBit::Derived;
    i.sourceIndex = a.index;

    Report& report = builder.report;
    // Each pair is the parent's field, then the table's own field. The own fields are K, E and D:
    // one below the deleted field, one above it and the field itself.
    report.tables[1]->links = {{0, 2}, {1, 4}, {0, 3}};
    // Sort keys, groups, line conditions and criteria again mix indexes above, at and below 3, so
    // lowering, clearing and leaving alone each show up.
    report.sortKeys[0].field = 4;
    report.sortKeys[1].field = 3;
    report.sortKeys[2].field = 0;
    report.groups[0].field = 1;
    report.groups[1].field = 4;
    report.lines[0] = {.bandCode = Band::Detail, .conditionField = 4};
    report.lines[1] = {.bandCode = Band::Detail, .conditionField = 3};
    report.lines[2] = {.bandCode = Band::Detail, .conditionField = 1};
    report.labelCountField = 5;
    report.criteria = CriteriaOn(4, 3);
    // The hook records the index it is handed, which lets the tests see both how often it ran and
    // for which field.
    report.hooks.renumberCode = [this](Report&, int index) { codeRenumbered.push_back(index); };
  }

  // Looks the field up by position, so it means D only until a field at or before index 3 is
  // deleted. After D has gone, the same call gives E.
  FieldRecord& D() { return builder.report.fields[3]; }

  ReportBuilder builder;
  std::vector<int> codeRenumbered;
};

// An index above 3 drops by one, an index of 3 is removed or set to no field, and a lower one
// stays.
TEST_F(DeleteFieldInTheMiddle, LowersEveryIndexAboveIt) {
  Report& report = builder.report;
  DeleteField(report, D());

  ASSERT_EQ(report.fields.Count(), 8);
  EXPECT_EQ(report.fields[3].name, "E");
  for (int i = 0; i < report.fields.Count(); ++i) EXPECT_EQ(report.fields[i].index, i);

  // The link to D itself is gone; the one to E follows it down.
  ASSERT_EQ(report.tables[1]->links.size(), 2u);
  EXPECT_EQ(report.tables[1]->links[0].parentField, 0);
  EXPECT_EQ(report.tables[1]->links[0].ownField, 2);
  EXPECT_EQ(report.tables[1]->links[1].parentField, 1);
  EXPECT_EQ(report.tables[1]->links[1].ownField, 3);

  // T, the derived G and H, which follows T, were above D; the derived I is below.
  EXPECT_EQ(report.fields[4].sourceIndex, 3);
  // G pointed at E, index 4, and now holds 3. H pointed at T, index 5, and now holds 4.
  EXPECT_EQ(report.fields[5].sourceIndex, 3);
  EXPECT_EQ(report.fields[6].sourceIndex, 4);
  EXPECT_EQ(report.fields[7].sourceIndex, 0);

  // The sort key on D is dropped and the next moves up.
  EXPECT_EQ(SortFields(report), (std::vector<int>{3, 0, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(GroupFields(report), (std::vector<int>{1, 3, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(report.lines[0].conditionField, 3);
  EXPECT_EQ(report.lines[1].conditionField, kNoField);
  EXPECT_EQ(report.lines[2].conditionField, 1);
  EXPECT_EQ(report.labelCountField, 4);
  // The reference to E goes from 4 to 3, while the one to D becomes 0xFFFF, so the code keeps its
  // length.
  EXPECT_EQ(report.criteria, CriteriaOn(3, 0xFFFF));

  // The hook gets the index that D had, once for the whole deletion.
  EXPECT_EQ(codeRenumbered, std::vector<int>{3});
  // K, D and E belonged to the second table. K and E remain, and K, at index 2, is still the
  // first.
  EXPECT_EQ(report.tables[1]->fieldCount, 2);
  EXPECT_EQ(report.tables[1]->firstField, &report.fields[2]);
}

// KeepSources leaves source indexes as they were: T still holds 4 although E has moved to 3. Links
// and sort keys are renumbered all the same.
TEST_F(DeleteFieldInTheMiddle, OptionsLeaveReferencesOrSourcesToTheCaller) {
  Report& report = builder.report;
  DeleteField(report, D(), DeleteOption::KeepSources);
  EXPECT_EQ(report.fields[4].sourceIndex, 4);
  EXPECT_EQ(report.tables[1]->links.size(), 2u);
  EXPECT_EQ(report.sortKeys[0].field, 3);

  // B, at index 1, goes next. KeepReferences leaves the link to parent field 1 in place, where a
  // plain deletion would drop it, and the renumbering hook is not called a second time.
  DeleteField(report, report.fields[1], DeleteOption::KeepReferences);
  EXPECT_EQ(report.tables[1]->links[1].parentField, 1);
  EXPECT_EQ(report.sortKeys[1].field, 0);
  EXPECT_EQ(codeRenumbered, std::vector<int>{3});
}

// While layoutHoldsFieldIds is set, sort keys, line conditions and criteria hold stored ids, not
// indexes. Lowering them would make them name other fields, so even the 3 that equals D's index
// stays.
TEST_F(DeleteFieldInTheMiddle, LeavesStoredIdsAloneWhileTheReportLoads) {
  Report& report = builder.report;
  report.layoutHoldsFieldIds = true;
  DeleteField(report, D());
  EXPECT_EQ(SortFields(report)[1], 3);
  EXPECT_EQ(report.lines[0].conditionField, 4);
  EXPECT_EQ(report.criteria, CriteriaOn(4, 3));
  // Links and sources hold indexes all along.
  EXPECT_EQ(report.fields[4].sourceIndex, 3);
}

// Page objects and the record list lose their entry for D, while single pointers, such as the
// selection and another field's base, become null.
TEST_F(DeleteFieldInTheMiddle, LeavesNoPointerToTheField) {
  Report& report = builder.report;
  report.pageObjects = {&report.fields[0], &D()};
  report.lists.record = {&D(), &report.fields[5]};
  report.selectionField = &D();
  report.fields[6].base = &D();
  // Taken before the deletion, to show that E changes its index from 4 to 3 but not its address.
  // Pointers to the remaining fields therefore stay good.
  FieldRecord& e = report.fields[4];
  DeleteField(report, D());
  EXPECT_EQ(report.pageObjects, std::vector<ReportObject*>{&report.fields[0]});
  EXPECT_EQ(report.lists.record, std::vector<FieldRecord*>{&report.fields[4]});
  EXPECT_EQ(report.selectionField, nullptr);
  EXPECT_EQ(report.fields[5].base, nullptr);
  EXPECT_EQ(&report.fields[3], &e);  // the others stay where they were
}

// K, at index 2, is the first field of its table. Once it is deleted, D moves down to index 2 and
// takes over as the first.
TEST_F(DeleteFieldInTheMiddle, FirstFieldOfATableMovesToTheNext) {
  Report& report = builder.report;
  DeleteField(report, report.fields[2]);
  EXPECT_EQ(report.tables[1]->firstField, &report.fields[2]);
  EXPECT_EQ(report.tables[1]->firstField->name, "D");
  EXPECT_EQ(report.tables[1]->fieldCount, 2);
}

// The call throws before anything is removed, so the count is still 1.
TEST(DeleteField, OfAFieldNotInTheListIsAnInternalError) {
  ReportBuilder builder;
  builder.Column("A");
  FieldRecord stranger;
  EXPECT_THROW(DeleteField(builder.report, stranger), RunEnded);
  EXPECT_EQ(builder.report.fields.Count(), 1);
}

// A total with LookAhead alone leaves rebuildLevelFile false; with Captured set as well, its
// deletion turns the flag on.
TEST(DeleteField, OfACapturedLookAheadTotalAsksForTheLevelFileAgain) {
  ReportBuilder builder;
  FieldRecord& column = builder.Column("A");
  FieldRecord& total = builder.Total("T", column, 0);
  total.stateByte.Set(StateBit::LookAhead);
  DeleteField(builder.report, total);
  EXPECT_FALSE(builder.report.rebuildLevelFile);

  FieldRecord& captured = builder.Total("U", column, 0);
  captured.stateByte.Set(StateBit::LookAhead);
  captured.optionWord.Set(OptionBit::Captured);
  DeleteField(builder.report, captured);
  EXPECT_TRUE(builder.report.rebuildLevelFile);
}

TEST(DeleteMarkedFields, DeletesTheMarkedAndClearsTheMarksOfTheRest) {
  ReportBuilder builder;
  Report& report = builder.report;
  // A is a marked plain column, which the count skips until countAllMarkedFields is set. That
  // takes the count from 2 to 3.
  builder.Column("A").typeWord.Set(TypeBit::DeleteMark);
  builder.Column("B").typeWord.Set(kDependencyRoot);
  FieldRecord& calc = builder.Calculated("C", {});
  calc.typeWord.Set(TypeBit::DeleteMark);
  builder.Column("D").typeWord.Set({TypeBit::DeleteMark, TypeBit::Needed});

  EXPECT_EQ(CountMarkedFields(report), 2);  // C, which the report defines, and the needed D
  report.countAllMarkedFields = true;
  EXPECT_EQ(CountMarkedFields(report), 3);

  int rebuilds = 0;
  // Returning null reports that every field found its place. The counter shows that the lists are
  // rebuilt once after three deletions, not once for each field.
  report.hooks.rebuildEvaluationLists = [&](Report&) -> FieldRecord* {
    ++rebuilds;
    return nullptr;
  };
  DeleteMarkedFields(report);
  ASSERT_EQ(report.fields.Count(), 1);
  EXPECT_EQ(report.fields[0].name, "B");
  EXPECT_FALSE(report.fields[0].typeWord.Has(kDependencyRoot));
  EXPECT_EQ(rebuilds, 1);
}

// Here the hook returns a field that could not be placed, and the deletion must end the run
// instead of going on with it.
TEST(DeleteMarkedFields, AFieldLeftUnplacedAfterwardsIsAnInternalError) {
  ReportBuilder builder;
  Report& report = builder.report;
  FieldRecord& left = builder.Calculated("C", {});
  builder.Calculated("D", {}).typeWord.Set(TypeBit::DeleteMark);
  report.hooks.rebuildEvaluationLists = [&](Report&) { return &left; };
  EXPECT_THROW(DeleteMarkedFields(report), RunEnded);
}

// Needed, KeepsPrevious and LinkField are dropped, the other bits are copied and Derived is added.
TEST(CreateDerivedField, TakesTheTypeButNotTheRunMarksOfItsSource) {
  ReportBuilder builder;
  FieldRecord& source = builder.Calculated("Amount", {});
  source.tableSlot = 2;
  source.typeWord.Set({TypeBit::Needed, TypeBit::KeepsPrevious, TypeBit::LinkField,
                       TypeBit::UsesPageNumber, TypeBit::AfterTotals});
  source.optionWord = OptionBit::PageLevel;

  FieldRecord& derived = CreateDerivedField(builder.report, source);
  EXPECT_EQ(derived.typeWord,
            TypeWord({TypeBit::Derived, TypeBit::Number, TypeBit::Calculated, TypeBit::FromRecord,
                      TypeBit::UsesPageNumber, TypeBit::AfterTotals}));
  EXPECT_EQ(derived.optionWord, OptionBit::PageLevel);
  EXPECT_EQ(derived.sourceIndex, source.index);
  EXPECT_EQ(derived.tableSlot, 2);
  EXPECT_EQ(derived.name, "Amount");
  // The copied Calculated bit describes the source, so IsCalculated is false for the derived field
  // in spite of it.
  EXPECT_FALSE(derived.IsCalculated());

  // A placement of a placement shows the first field's value.
  source.current.value.number = 7;
  EXPECT_EQ(CreateDerivedField(builder.report, derived).CurrentValue().number, 7);
}

// Index 1 is B, so first derives from the column, and second from first. CopyBaseNames must go
// through both steps to give second the name B.
TEST(FieldQueries, FindTotalsDerivedFieldsAndBaseNames) {
  ReportBuilder builder;
  Report& report = builder.report;
  FieldRecord& a = builder.Column("A");
  builder.Column("B");
  builder.Total("T", a, kReportLevel);
  FieldRecord& first = CreateDerivedField(report, report.fields[1]);
  FieldRecord& second = CreateDerivedField(report, first);
  first.name = second.name = "renamed";

  EXPECT_TRUE(HasTotalOn(report, 0));
  EXPECT_FALSE(HasTotalOn(report, 1));
  EXPECT_TRUE(HasDerivedOn(report, 1));
  EXPECT_FALSE(HasDerivedOn(report, 0));
  CopyBaseNames(report);
  EXPECT_EQ(second.name, "B");
}

// The derived field is given a formula of its own, so that clearing it by mistake would be
// visible.
TEST(FreeFieldParts, DropsFormulaCodeAndSqlButNotADerivedFieldsShare) {
  ReportBuilder builder;
  FieldRecord& calc = builder.Calculated("C", "\x09", ValueType::Number);
  calc.formula = "1";
  calc.sqlText = "1";
  FieldRecord& derived = CreateDerivedField(builder.report, calc);
  derived.formula = "kept";
  FreeFieldParts(calc);
  FreeFieldParts(derived);
  EXPECT_TRUE(calc.formula.empty() && calc.code.empty() && calc.sqlText.empty());
  EXPECT_EQ(derived.formula, "kept");
}

// The reference to titled is used after empty, which was made before it, has been erased, so the
// texts must not move in memory.
TEST(TextObjects, AreFreedWithOrWithoutTextAndOnlyOnce) {
  ReportBuilder builder;
  Report& report = builder.report;
  TextObjectRecord& empty = CreateTextObject(report);
  TextObjectRecord& titled = CreateTextObject(report);
  titled.text = "Title";
  report.pageObjects = {&empty, &titled};
  DeleteTextObject(report, empty);
  EXPECT_EQ(report.texts.size(), 1u);
  EXPECT_EQ(report.pageObjects, std::vector<ReportObject*>{&titled});
  TextObjectRecord stranger;
  EXPECT_THROW(DeleteTextObject(report, stranger), RunEnded);
  DeleteTextObject(report, titled);
  EXPECT_TRUE(report.texts.empty());
}

}  // namespace
}  // namespace zdk
