// The data dictionary applied to a table as it opens: a real xBase table with its memo file and an
// index of several kinds, written here byte by byte.

#include "data/dictionary/dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "data/dictionary/xbase_table.h"
#include "expr/udf_library.h"
#include "tests/data/dictionary/index_writer.h"
#include "tests/support/report_builder.h"
#include "tests/support/scratch_directory.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

using dictionary::MemoKind;

struct Column {
  const char* name;
  char type;
  int length;
  int decimals = 0;
};

const Column kColumns[] = {{"TABLE_NAME", 'C', 10}, {"FIELD_NAME", 'C', 10}, {"COMMENT", 'C', 30},
                           {"SECURITY", 'N', 5},    {"EXTENDED", 'L', 1},    {"FIELD_HIDE", 'L', 1},
                           {"FILTR_HIDE", 'L', 1},  {"INST_HIDE", 'L', 1},   {"FORMULA", 'M', 10}};

struct Row {
  std::string table;
  std::string field;
  std::string comment;
  int security = 0;
  std::string marks = "FFFF";  // extended, field hidden, hidden from selection, from lists
  std::string formula;         // kept in the memo file
  bool deleted = false;
};

std::string Padded(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

// The memo file's bytes for each kind, the formulas from block 1 on; the block numbers in order.
std::string MemoFile(MemoKind kind, const std::vector<std::string>& texts,
                     std::vector<int>& blocks) {
  const int blockSize = kind == MemoKind::Dbt3 ? 512 : 64;
  std::string file(blockSize, '\0');
  if (kind == MemoKind::Fpt) {
    file[6] = 0;
    file[7] = static_cast<char>(blockSize);
  }
  if (kind == MemoKind::Dbt4) file[20] = static_cast<char>(blockSize);
  for (const std::string& text : texts) {
    blocks.push_back(static_cast<int>(file.size() / blockSize));
    std::string block;
    ByteWriter writer(block);
    if (kind == MemoKind::Fpt) {
      writer.Bytes(std::string("\0\0\0\1", 4));
      const auto length = static_cast<std::uint32_t>(text.size());
      writer.U8(length >> 24).U8(length >> 16).U8(length >> 8).U8(length);
      writer.Bytes(text);
    } else if (kind == MemoKind::Dbt4) {
      writer.U16(0xFFFF).U16(8).U32(static_cast<std::uint32_t>(text.size() + 8)).Bytes(text);
    } else {
      writer.Bytes(text).U8(0x1A).U8(0x1A);
    }
    block.resize((block.size() + blockSize - 1) / blockSize * blockSize, '\0');
    file += block;
  }
  return file;
}

std::uint8_t VersionOf(MemoKind kind) {
  switch (kind) {
    case MemoKind::Fpt:
      return 0xF5;
    case MemoKind::Dbt4:
      return 0x8B;
    default:
      return 0x83;
  }
}

struct Dictionary {
  ScratchDirectory directory;
  std::string table;
  std::string index;
};

// The table DICT.DBF, its memo file and an index DICT.<ext> of the kind on UPPER(table + field).
std::unique_ptr<Dictionary> WriteDictionary(const std::vector<Row>& rows, MemoKind memo,
                                            int indexKind, std::uint8_t encryptedFlag = 0) {
  auto made = std::make_unique<Dictionary>();
  made->table = made->directory.File("DICT.DBF");
  std::vector<std::string> formulas;
  for (const Row& row : rows) {
    if (!row.formula.empty()) formulas.push_back(row.formula);
  }
  std::vector<int> blocks;
  const std::string memoBytes = MemoFile(memo, formulas, blocks);
  std::ofstream(made->directory.File(memo == MemoKind::Fpt ? "DICT.FPT" : "DICT.DBT"),
                std::ios::binary)
      << memoBytes;

  int recordLength = 1;
  for (const Column& column : kColumns) recordLength += column.length;
  const int headerLength = 32 + 32 * static_cast<int>(std::size(kColumns)) + 1;
  std::string file;
  ByteWriter writer(file);
  writer.U8(VersionOf(memo)).U8(126).U8(12).U8(29).U32(static_cast<std::uint32_t>(rows.size()));
  writer.U16(headerLength).U16(recordLength).Zeros(2).U8(0).U8(encryptedFlag).Zeros(16);
  for (const Column& column : kColumns) {
    std::string name(column.name);
    name.resize(11, '\0');
    writer.Bytes(name).U8(column.type).Zeros(4).U8(column.length).U8(column.decimals).Zeros(14);
  }
  writer.U8(0x0D);
  std::size_t nextBlock = 0;
  std::vector<testing::IndexWriterKey> keys;
  for (std::size_t number = 0; number < rows.size(); ++number) {
    const Row& row = rows[number];
    std::string record(row.deleted ? "*" : " ");
    record += Padded(row.table, 10) + Padded(row.field, 10) + Padded(row.comment, 30);
    std::string security = std::to_string(row.security);
    record += std::string(5 - security.size(), ' ') + security;
    record += row.marks;
    const std::string block = row.formula.empty() ? "" : std::to_string(blocks[nextBlock++]);
    record += std::string(10 - block.size(), ' ') + block;
    writer.Bytes(record);
    std::string key = Padded(row.table, 10) + Padded(row.field, 10);
    std::ranges::transform(key, key.begin(),
                           [](char c) { return static_cast<char>(std::toupper(c)); });
    keys.push_back({key, static_cast<std::uint32_t>(number + 1)});
  }
  writer.U8(0x1A);
  std::ofstream(made->table, std::ios::binary) << file;

  std::ranges::stable_sort(keys, {}, &testing::IndexWriterKey::key);
  testing::IndexWriterTag tag;
  tag.name = "DICT";
  tag.expression = "UPPER(TABLE_NAME+FIELD_NAME)";
  tag.keys = keys;
  tag.keyLength = 20;
  const char* extensions[] = {".NDX", ".NTX", ".IDX", ".MDX", ".NX",
                              ".IDX", ".CDX", ".WDX", ".NSX"};
  made->index = made->directory.File(std::string("DICT") + extensions[indexKind]);
  testing::WriteIndexFile(made->index, {tag}, {indexKind, 3, 3});
  return made;
}

const std::vector<Row> kRows = {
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

struct DictionaryRun {
  explicit DictionaryRun(const Dictionary& made) {
    settings.table = made.table;
    settings.index = made.index;
    builder.job.inclusion = Inclusion::AskAfresh;
    builder.report.tables[kMasterSlot].emplace();
    builder.report.tables[kMasterSlot]->path = "/srv/shop/orders.dbf";
    builder.report.tables[kMasterSlot]->alias = "ORDERS";
    qty = &builder.Column("QTY");
    builder.Column("SECRET");
    price = &builder.Column("PRICE");
    code = &builder.Column("CODE", kMasterSlot, ValueType::Text);
  }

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
  for (const Case test :
       {Case{MemoKind::Dbt3, 0}, Case{MemoKind::Dbt4, 1}, Case{MemoKind::Fpt, 2},
        Case{MemoKind::Dbt3, 3}, Case{MemoKind::Dbt4, 4}, Case{MemoKind::Fpt, 5},
        Case{MemoKind::Fpt, 6}, Case{MemoKind::Dbt3, 7}, Case{MemoKind::Dbt4, 8}}) {
    const auto made = WriteDictionary(kRows, test.memo, test.index);
    DictionaryRun run(*made);
    DataDictionary dictionary(run.settings);
    ASSERT_TRUE(dictionary.ApplyDictionary(run.scope, kMasterSlot)) << "index kind " << test.index;

    EXPECT_EQ(run.qty->description, "Quantity ordered") << test.index;
    EXPECT_EQ(run.qty->securityLevel, 500 - (('Q' - 32) + ('T' - 32) + ('Y' - 32)));
    EXPECT_TRUE(run.qty->extendedMark);
    EXPECT_TRUE(run.qty->formatWord.Has(FormatBit::HiddenFromSelection));
    EXPECT_FALSE(run.qty->formatWord.Has(FormatBit::HiddenFromLists));
    EXPECT_TRUE(run.code->formatWord.Has(FormatBit::HiddenFromLists));
    EXPECT_EQ(run.Find("SECRET"), nullptr) << "a hidden field leaves the run";
    // A deleted record describes nothing.
    EXPECT_EQ(run.price->description, "");
    EXPECT_TRUE(run.price->extendedMark);
    EXPECT_EQ(run.price->securityLevel, 0);

    const FieldRecord* doubled = run.Find("DOUBLEQTY");
    ASSERT_NE(doubled, nullptr) << "memo kind " << static_cast<int>(test.memo);
    EXPECT_TRUE(doubled->fromDictionary);
    EXPECT_TRUE(doubled->IsCalculated());
    EXPECT_FALSE(doubled->code.empty());
    EXPECT_EQ(doubled->tableSlot, kMasterSlot);
    EXPECT_EQ(doubled->description, "Twice the quantity");
    const FieldRecord* tax = run.Find("TAXRATE");
    ASSERT_NE(tax, nullptr);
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
    if (test.dropIndex) std::filesystem::remove(made->index);
    DictionaryRun run(*made);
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

TEST(Dictionary, LooksUpOneEntry) {
  const auto made = WriteDictionary(kRows, MemoKind::Fpt, 6);
  DictionarySettings settings;
  settings.table = made->table;
  settings.index = made->index;
  DataDictionary dictionary(settings);
  const auto entry = dictionary.LookupDictionaryEntry("customers", "name", true);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->description, "Customer name");
  EXPECT_FALSE(dictionary.LookupDictionaryEntry("customers", "city", true));
}

TEST(Dictionary, TableNamesAndSecurityLevels) {
  struct Case {
    const char* path;
    char quote;
    const char* name;
  };
  for (const Case test :
       {Case{"C:\\DATA\\ORDERS.DBF", '"', "ORDERS"}, Case{"/srv/a.b/items.dbf", '"', "items"},
        Case{"\"Order Lines\"", '"', "Order Lines"}, Case{"D:ledger", '"', "ledger"},
        Case{"plain", '\0', "plain"}}) {
    EXPECT_EQ(DictionaryTableName(test.path, test.quote), test.name) << test.path;
  }
  EXPECT_EQ(DictionarySecurityLevel(0, "QTY"), 0);
  EXPECT_EQ(DictionarySecurityLevel(100, "AB"), 100 - 33 - 34);
}

TEST(XbaseTable, ReadsColumnsRecordsAndRefusesUnfinishedTables) {
  const auto made = WriteDictionary(kRows, MemoKind::Dbt4, 0);
  const auto table = dictionary::XbaseTable::Open(made->table);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->RecordCount(), kRows.size());
  ASSERT_NE(table->FindColumn("comment"), nullptr);
  EXPECT_EQ(table->FindColumn("comment")->offset, 21);
  ASSERT_NE(table->Memo(), nullptr);
  EXPECT_EQ(table->Memo()->Kind(), MemoKind::Dbt4);
  EXPECT_EQ(table->Memo()->BlockSize(), 64);
  const auto record = table->ReadRecord(2);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->substr(21, 16), "Quantity ordered");
  EXPECT_FALSE(table->ReadRecord(99));

  const auto encrypted = WriteDictionary(kRows, MemoKind::Dbt3, 0, 1);
  EXPECT_EQ(dictionary::XbaseTable::Open(encrypted->table), nullptr);
}

}  // namespace
}  // namespace zdk
