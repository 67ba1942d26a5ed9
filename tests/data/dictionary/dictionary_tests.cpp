// The data dictionary applied to a table as it opens: a real xBase table with its memo file and an
// index of several kinds, written here byte by byte.

#include "data/dictionary/dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "data/dictionary/xbase_table.h"
#include "expr/udf_library.h"
#include "tests/support/dictionary_writer.h"
#include "tests/support/report_builder.h"
#include "tests/support/scratch_directory.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

using dictionary::MemoKind;
using testing::DictionaryFiles;
using testing::DictionaryMemo;
using testing::DictionaryRow;

// Translates the reader's memo kind into the writer's own enumeration. Whatever is neither Fpt nor
// Dbt4 is written as Dbt3, so a new kind needs its own case here.
DictionaryMemo WriterMemo(MemoKind kind) {
  switch (kind) {
    case MemoKind::Fpt:
      return DictionaryMemo::Fpt;
    case MemoKind::Dbt4:
      return DictionaryMemo::Dbt4;
    default:
      return DictionaryMemo::Dbt3;
  }
}

// The two paths point into the directory, which is held beside them so that it lives as long as
// they are used.
struct Dictionary {
  ScratchDirectory directory;
  std::string table;
  std::string index;
};

// Writes the table, memo and index into a fresh directory. The result is handed out by pointer, so
// the directory object itself is never copied or moved. A flag of 1 gives a table that
// XbaseTable::Open refuses.
std::unique_ptr<Dictionary> WriteDictionary(const std::vector<DictionaryRow>& rows, MemoKind memo,
                                            int indexKind, std::uint8_t encryptedFlag = 0) {
  auto made = std::make_unique<Dictionary>();
  const DictionaryFiles files = testing::WriteDictionary(
      made->directory.Path().string(), rows, WriterMemo(memo), indexKind, encryptedFlag);
  made->table = files.table;
  made->index = files.index;
  return made;
}

// The rows cover the cases the tests tell apart: an entry for the table itself, described, hidden
// and deleted fields, a formula for this table, a formula without a table, and a field of another
// table. Of the four marks, SECRET has only the second set and leaves the run, CODE has only the
// fourth and is hidden from lists, and QTY has the first and third and is hidden from selection.
// The order matters too, since QTY is read back as record 2.
const std::vector<DictionaryRow> kRows = {
    {.table = "ORDERS", .comment = "Orders of the shop"},
    {.table = "ORDERS",
     .field = "QTY",
     .comment = "Quantity ordered",
     .security = 500,
     .marks = "TFYF"},
    {.table = "ORDERS", .field = "SECRET", .comment = "Not for the run", .marks = "FTFF"},
    {.table = "ORDERS", .field = "PRICE", .comment = "Gone", .deleted = true},
    {.table = "ORDERS", .field = "DOUBLEQTY", .comment = "Twice the quantity", .formula = "QTY*2"},
    {.table = "ORDERS", .field = "CODE", .comment = "Code of the line", .marks = "FFFT"},
    {.field = "TAXRATE", .comment = "Rate of tax", .formula = "0.25"},
    {.table = "CUSTOMERS", .field = "NAME", .comment = "Customer name"},
};

// A report with one master table and four columns, ready for the dictionary. The scope refers to
// the report and the functions, so both must be declared before it. The kept field pointers are
// used after ApplyDictionary has added and removed fields, which holds only while the report's
// container leaves the other fields where they are.
struct DictionaryRun {
  explicit DictionaryRun(const Dictionary& made) {
    settings.table = made.table;
    settings.index = made.index;
    // The dictionary is applied under this inclusion; Stored, Everything and Filter leave the
    // report untouched.
    builder.job.inclusion = Inclusion::AskAfresh;
    builder.report.tables[kMasterSlot].emplace();
    // The table's entries are looked up by the file name in this path, which matches ORDERS in
    // spite of its lower case. The alias does not decide it: the test of national names changes
    // the path alone and gets other entries.
    builder.report.tables[kMasterSlot]->path = "/srv/shop/orders.dbf";
    builder.report.tables[kMasterSlot]->alias = "ORDERS";
    qty = &builder.Column("QTY");
    builder.Column("SECRET");
    price = &builder.Column("PRICE");
    code = &builder.Column("CODE", kMasterSlot, ValueType::Text);
  }

  // Searches afresh on each call, for fields that the dictionary may add or take away. The name
  // must match exactly, and null means that the field is not in the report.
  FieldRecord* Find(std::string_view name) {
    for (FieldRecord& field : builder.report.fields) {
      if (field.name == name) return &field;
    }
    return nullptr;
  }

  DictionarySettings settings;
  test::ReportBuilder builder;
  UdfLibrary functions;
  FormulaScope scope{builder.report, functions};
  FieldRecord* qty = nullptr;
  FieldRecord* price = nullptr;
  FieldRecord* code = nullptr;
};

TEST(Dictionary, DescribesHidesAndAddsFieldsWithEveryMemoAndIndexKind) {
  struct Case {
    MemoKind memo;
    int index;
  };
  // Each index kind from 0 to 8 comes once and each memo kind three times; the pairs are not tried
  // in every combination.
  for (const Case test :
       {Case{MemoKind::Dbt3, 0}, Case{MemoKind::Dbt4, 1}, Case{MemoKind::Fpt, 2},
        Case{MemoKind::Dbt3, 3}, Case{MemoKind::Dbt4, 4}, Case{MemoKind::Fpt, 5},
        Case{MemoKind::Fpt, 6}, Case{MemoKind::Dbt3, 7}, Case{MemoKind::Dbt4, 8}}) {
    const auto made = WriteDictionary(kRows, test.memo, test.index);
    DictionaryRun run(*made);
    DataDictionary dictionary(run.settings);
    ASSERT_TRUE(dictionary.ApplyDictionary(run.scope, kMasterSlot)) << "index kind " << test.index;

    EXPECT_EQ(run.qty->description, "Quantity ordered") << test.index;
    // The stored level is offset by the letters of the field's name: 49 + 52 + 57 = 158 for QTY,
    // so 500 is read as 342.
    EXPECT_EQ(run.qty->securityLevel, 500 - (('Q' - 32) + ('T' - 32) + ('Y' - 32)));
    EXPECT_TRUE(run.qty->extendedMark);
    EXPECT_TRUE(run.qty->formatWord.Has(FormatBit::HiddenFromSelection));
    EXPECT_FALSE(run.qty->formatWord.Has(FormatBit::HiddenFromLists));
    EXPECT_TRUE(run.code->formatWord.Has(FormatBit::HiddenFromLists));
    EXPECT_EQ(run.Find("SECRET"), nullptr) << "a hidden field leaves the run";
    // A deleted record describes nothing.
    EXPECT_EQ(run.price->description, "");
    // PRICE has no live entry, so these are the values a field has when the dictionary says
    // nothing about it.
    EXPECT_TRUE(run.price->extendedMark);
    EXPECT_EQ(run.price->securityLevel, 0);

    const FieldRecord* doubled = run.Find("DOUBLEQTY");
    ASSERT_NE(doubled, nullptr) << "memo kind " << static_cast<int>(test.memo);
    EXPECT_TRUE(doubled->fromDictionary);
    EXPECT_TRUE(doubled->IsCalculated());
    // The formula text has already been compiled into code when ApplyDictionary returns.
    EXPECT_FALSE(doubled->code.empty());
    EXPECT_EQ(doubled->tableSlot, kMasterSlot);
    EXPECT_EQ(doubled->description, "Twice the quantity");
    const FieldRecord* tax = run.Find("TAXRATE");
    ASSERT_NE(tax, nullptr);
    // An entry without a table belongs to no slot of the report and goes to the constants.
    EXPECT_EQ(tax->tableSlot, kConstantSlot);
    EXPECT_EQ(run.Find("NAME"), nullptr) << "another table's entries stay out";
    EXPECT_TRUE(dictionary.IsOn());
  }
}

TEST(Dictionary, OnlyAJobThatAsksForItUsesTheDictionary) {
  const auto made = WriteDictionary(kRows, MemoKind::Dbt3, 0);
  for (const Inclusion inclusion : {Inclusion::Stored, Inclusion::Everything, Inclusion::Filter}) {
    DictionaryRun run(*made);
    run.builder.job.inclusion = inclusion;
    DataDictionary dictionary(run.settings);
    // Not being asked for is no failure: the call succeeds, and SECRET stays because no entry was
    // applied.
    EXPECT_TRUE(dictionary.ApplyDictionary(run.scope, kMasterSlot));
    EXPECT_EQ(run.qty->description, "");
    EXPECT_NE(run.Find("SECRET"), nullptr);
  }
}

TEST(Dictionary, ADictionaryThatCannotBeUsedTurnsItselfOff) {
  struct Case {
    const char* what;
    std::uint8_t encrypted;
    bool dropIndex;
  };
  for (const Case test : {Case{"enciphered table", 1, false}, Case{"no index", 0, true}}) {
    const auto made = WriteDictionary(kRows, MemoKind::Dbt3, 0, test.encrypted);
    // The index goes after both files were written, so the table is still good and the missing
    // index alone causes the failure.
    if (test.dropIndex) std::filesystem::remove(made->index);
    DictionaryRun run(*made);
    // An old description must not outlive the failed call, which is expected to leave it empty.
    run.qty->description = "kept from before";
    DataDictionary dictionary(run.settings);
    EXPECT_FALSE(dictionary.ApplyDictionary(run.scope, kMasterSlot)) << test.what;
    EXPECT_FALSE(dictionary.IsOn()) << test.what;
    EXPECT_EQ(run.qty->description, "") << test.what;
    EXPECT_NE(run.Find("SECRET"), nullptr) << test.what;
    // Off for good: a later table is left alone without looking again.
    EXPECT_TRUE(dictionary.ApplyDictionary(run.scope, kMasterSlot)) << test.what;
  }
}

// With the collation file saying that database texts are ANSI, the table, its index and its
// descriptions are taken as they stand, even in a report that keeps its own texts in OEM; and a
// key that differs from another only in an equivalent character is still a key of its own.
TEST(Dictionary, NationalNamesFindTheirOwnEntries) {
  const std::vector<DictionaryRow> rows = {
      {.table = "KASE", .field = "QTY", .comment = "Plain"},
      {.table = "K\xC4SE", .field = "QTY", .comment = "K\xE4se, accented"},
  };
  for (const int kind : {0, 2, 6}) {
    const auto made = WriteDictionary(rows, MemoKind::Dbt3, kind);
    DictionaryRun run(*made);
    // The collation makes a equivalent to \xE4 and A to \xC4, so a lookup that compared by it
    // would take KASE for the accented name and bring back the description Plain.
    run.builder.settings.collation =
        ParseCollation("SRTCHARS = ANSI\nDBCHARS = ANSI\na = \xE4\nA = \xC4\n");
    run.builder.report.ansiMemos = false;
    // The name is in lower case here and in upper case in the table, so \xE4 has to be raised to
    // \xC4 as an ANSI character before the key can match.
    run.builder.report.tables[kMasterSlot]->path = "/srv/shop/k\xE4se.dbf";
    DataDictionary dictionary(run.settings);
    ASSERT_TRUE(dictionary.ApplyDictionary(run.scope, kMasterSlot)) << "index kind " << kind;
    EXPECT_EQ(run.qty->description, "K\xE4se, accented") << "index kind " << kind;
  }
}

TEST(Dictionary, TableNamesAndSecurityLevels) {
  struct Case {
    const char* path;
    char quote;
    const char* name;
  };
  // The name starts after the last slash, backslash or drive colon and ends before the extension,
  // and its case is kept. The dot in the folder a.b must not cut it short, and surrounding quotes
  // are dropped.
  for (const Case test :
       {Case{"C:\\DATA\\ORDERS.DBF", '"', "ORDERS"}, Case{"/srv/a.b/items.dbf", '"', "items"},
        Case{"\"Order Lines\"", '"', "Order Lines"}, Case{"D:ledger", '"', "ledger"},
        Case{"plain", '\0', "plain"}}) {
    EXPECT_EQ(DictionaryTableName(test.path, test.quote), test.name) << test.path;
  }
  // A level of 0 stays 0; taking off the letters would give -158.
  EXPECT_EQ(DictionarySecurityLevel(0, "QTY"), 0);
  EXPECT_EQ(DictionarySecurityLevel(100, "AB"), 100 - 33 - 34);
}

TEST(XbaseTable, ReadsColumnsRecordsAndRefusesUnfinishedTables) {
  const auto made = WriteDictionary(kRows, MemoKind::Dbt4, 0);
  const auto table = dictionary::XbaseTable::Open(made->table);
  ASSERT_NE(table, nullptr);
  // The count of 8 includes the deleted record, which still takes up a place in the table.
  EXPECT_EQ(table->RecordCount(), kRows.size());
  ASSERT_NE(table->FindColumn("comment"), nullptr);
  // Offsets count from the start of the record, whose first byte is the deletion flag, so 20 bytes
  // of other columns lie before this one.
  EXPECT_EQ(table->FindColumn("comment")->offset, 21);
  ASSERT_NE(table->Memo(), nullptr);
  EXPECT_EQ(table->Memo()->Kind(), MemoKind::Dbt4);
  EXPECT_EQ(table->Memo()->BlockSize(), 64);
  // Records are numbered from 1, so record 2 is the second row, QTY. Asking for 99, past the last
  // of the 8, gives no record.
  const auto record = table->ReadRecord(2);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->substr(21, 16), "Quantity ordered");
  EXPECT_FALSE(table->ReadRecord(99));

  const auto encrypted = WriteDictionary(kRows, MemoKind::Dbt3, 0, 1);
  EXPECT_EQ(dictionary::XbaseTable::Open(encrypted->table), nullptr);
}

}  // namespace
}  // namespace zdk
