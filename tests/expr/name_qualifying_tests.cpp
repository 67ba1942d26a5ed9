/*
 * Puts table aliases in front of bare field names in formula texts and checks the resulting text
 * character by character. ScannerFor supplies the word reader that the renaming functions take as
 * an argument, so the tests run without the compiler. The plain tests pass a text straight to
 * QualifyFieldNames or EscapeDelimiters. The SharedNames tests build a report in which two tables
 * have a column of the same name, then let ResolveDuplicateNames or RenameInExpressions change the
 * stored formulas in place.
 */
#include "expr/name_qualifying.h"

#include <gtest/gtest.h>

#include <cctype>

#include "expr/opcodes.h"
#include "tests/support/report_builder.h"

namespace zdk {
namespace {

using test::ReportBuilder;

// Reads words as the compiler's scanner does for these tests: a word outside quotes is a field
// name, bare or behind an alias, and the first field of that name is the one it names.
FieldNameScanner ScannerFor(const Report& report) {
  // The scanner keeps a reference to the report, so the report must outlive it. Aliases and slots
  // are read at each call, which lets a test change them after the fixture is built.
  return [&report](std::string_view text) {
    std::vector<FieldNameToken> tokens;
    for (std::size_t i = 0; i < text.size();) {
      if (text[i] == '\'') {
        const std::size_t close = text.find('\'', i + 1);
        // A quote that is never closed swallows the rest of the text, so nothing behind it becomes
        // a name.
        i = close == std::string_view::npos ? text.size() : close + 1;
        continue;
      }
      const auto isNameCharacter = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
      };
      // A word has to start with a letter, so the 2 in "TAX * 2" gives no token. The cast matters
      // because the character functions are undefined for negative char values.
      if (!std::isalpha(static_cast<unsigned char>(text[i]))) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < text.size() && isNameCharacter(text[end])) ++end;
      const std::string_view word = text.substr(i, end - i);
      const std::size_t dot = word.find('.');
      const std::string_view name = dot == std::string_view::npos ? word : word.substr(dot + 1);
      for (const FieldRecord& field : report.fields) {
        const RelationSlot* table = report.Table(field.tableSlot);
        // A field whose slot has no table can still match a bare name, but never one behind an
        // alias.
        const bool aliasFits = dot == std::string_view::npos ||
                               (table && SameFieldName(table->alias, word.substr(0, dot)));
        if (!field.IsDerived() && aliasFits && SameFieldName(field.name, name)) {
          // The token spans the whole word with its alias, so "ORD.AMOUNT" has length 10, not 6.
          // The break keeps the first match: with two NAME columns a bare NAME means field 0.
          tokens.push_back({.offset = i, .length = word.size(), .field = field.index});
          break;
        }
      }
      i = end;
    }
    return tokens;
  };
}

// The compiled code of a formula that refers to one field by its index and then ends.
CompiledCode Naming(int field) {
  CompiledCode code;
  CodeWriter(code).WithOperand(Opcode::Field, field).Op(Opcode::End);
  return code;
}

TEST(NameQualifying, PutsTheAliasBeforeNamesThatHaveNone) {
  ReportBuilder builder;
  Report& report = builder.report;
  builder.Column("AMOUNT");
  builder.Column("TAX");
  struct Case {
    std::string text, expected;
  };
  // Blanks at the end are room to grow into. The first text is 16 characters plus 12 blanks; two
  // aliases of 4 characters each use 8 of them, so the length stays 28. The second has no blanks
  // and grows from 24 to 28.
  const Case cases[] = {
      {"AMOUNT + TAX * 2" + std::string(12, ' '), "ORD.AMOUNT + ORD.TAX * 2    "},
      {"ORD.AMOUNT + 'TAX' + tax", "ORD.AMOUNT + 'TAX' + ORD.tax"},  // grows past its room
      {"'AMOUNT'  ", "'AMOUNT'  "},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    QualifyFieldNames(text, "ORD", ScannerFor(report));
    EXPECT_EQ(text, c.expected);
  }
}

TEST(NameQualifying, EscapesWhatWouldEndAName) {
  EXPECT_EQ(EscapeDelimiters("UNIT PRICE"), "UNIT\\ PRICE");
  EXPECT_EQ(EscapeDelimiters("A+B(C)'D\"E[F{G!H$I"), "A\\+B\\(C\\)\\'D\\\"E\\[F\\{G\\!H\\$I");
  EXPECT_EQ(EscapeDelimiters("PLAIN_NAME"), "PLAIN_NAME");
}

// The orders table has NAME, and the customers table that opens after it has one too.
class SharedNames : public testing::Test {
 protected:
  // The tests depend on the order in which the fields are made: 0 is ORD's NAME, 1 is CUST's NAME,
  // 2 is CITY, 3 is Label, 4 is Town and 5 is Count.
  SharedNames() {
    builder.Column("NAME", 0);
    builder.Column("NAME", 1);
    builder.Column("CITY", 1);
    report.tables[0]->alias = "ORD";
    report.tables[1]->alias = "CUST";
    FieldRecord& label = builder.Calculated("Label", Naming(0));
    label.formula = "NAME + ', ' + CITY" + std::string(10, ' ');
    FieldRecord& unrelated = builder.Calculated("Town", Naming(2));
    unrelated.formula = "CITY";
    FieldRecord& count = builder.Total("Count", report.fields[0], kReportLevel);
    count.code = Naming(0);
    count.formula = "name <> ''";
  }

  ReportBuilder builder;
  Report& report = builder.report;
};

TEST_F(SharedNames, FormulasNameTheOtherTablesFieldWithItsAlias) {
  // Slot 1 is the table just opened. Its NAME collides with field 0, so formulas that mean field 0
  // get ORD in front. CITY has no twin and stays bare.
  ResolveDuplicateNames(report, 1, ScannerFor(report));
  EXPECT_EQ(report.fields[3].formula, "ORD.NAME + ', ' + CITY      ");
  EXPECT_EQ(report.fields[4].formula, "CITY");
  EXPECT_EQ(report.fields[5].formula, "ORD.NAME <> ''");

  // Once qualified, a name is left alone.
  ResolveDuplicateNames(report, 1, ScannerFor(report));
  EXPECT_EQ(report.fields[3].formula, "ORD.NAME + ', ' + CITY      ");
}

TEST_F(SharedNames, WithoutASlotTheColumnsOfTheOpenedMasterAreCompared) {
  // With no slot given, this mark tells which columns are the new ones, so both columns of CUST
  // need it.
  report.fields[1].previousWanted = FieldRecord::kColumnsOfOpenedMaster;
  report.fields[2].previousWanted = FieldRecord::kColumnsOfOpenedMaster;
  ResolveDuplicateNames(report, std::nullopt, ScannerFor(report));
  EXPECT_EQ(report.fields[3].formula, "ORD.NAME + ', ' + CITY      ");
}

TEST_F(SharedNames, AFieldOfNoTableKeepsItsName) {
  // This slot has no table and therefore no alias to put in front, so even a direct request to
  // rename field 0 leaves the formula as it was.
  report.fields[0].tableSlot = kTextBlockSlot;
  RenameInExpressions(report, 0, ScannerFor(report));
  EXPECT_EQ(report.fields[3].formula, "NAME + ', ' + CITY" + std::string(10, ' '));
}

}  // namespace
}  // namespace zdk
