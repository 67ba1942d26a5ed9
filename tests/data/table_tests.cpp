// Opening a report's tables: slots and their links, aliases, and the records that name tables,
// against the scripted library.

#include <gtest/gtest.h>

#include "data/tables/relation_slots.h"
#include "data/tables/table_loader.h"
#include "data/tables/table_names.h"
#include "tests/data/statement_fixture.h"

namespace zdk {
namespace {

using db::ColumnClass;
using test::ColumnOf;

// An alias is the bare file name, cut to eight characters, so the nine letters of CUSTOMERS become
// CUSTOMER. With file traits the folder and extension go and the letters are raised. With owner
// names the part after the last dot counts and its case stays: "sales.dbo.order_lines" gives
// "order_li".
TEST(TableNames, AliasesComeFromTheFileName) {
  const SourceTraits files;
  SourceTraits owners;
  owners.ownerNames = true;
  struct Case {
    const char* path;
    // A reference is enough here, because both traits objects are locals that outlive the table of
    // cases.
    const SourceTraits& traits;
    const char* alias;
  };
  const Case cases[] = {
      {"C:\\DATA\\CUSTOMERS.DBF", files, "CUSTOMER"},
      {"/srv/data/orders.dbf", files, "ORDERS"},
      {"items", files, "ITEMS"},
      {"MY TABLE.DB", files, "MY_TABLE"},
      {"A-B.DBF", files, "A_B"},
      {"dbo.orders", owners, "orders"},
      {"sales.dbo.order_lines", owners, "order_li"},
      {"plain", owners, "plain"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(AliasFromFileName(test.path, test.traits), test.alias) << test.path;
  }
}

TEST(TableNames, AliasesLoseEveryOperatorCharacter) {
  // Each forbidden character is replaced one for one, so the nineteen signs between d and e leave
  // nineteen underscores and the length stays the same. The function edits the string in place and
  // does not change the case of the letters.
  std::string alias = "a:b c&d+-/*^%(),=#<>$!'[{\"e";
  SanitizeAlias(alias);
  EXPECT_EQ(alias, "a_b_c_d___________________e");
}

TEST(TableNames, MultiTableFileNamesBecomeTheQuotedTable) {
  struct Case {
    const char* name;
    const char* quote;
    bool marked;
    const char* expected;
  };
  // The folder up to the last backslash is kept, and the file name with its marker gives way to
  // the table name in the quote passed in. The unterminated case returns true but leaves the name
  // as it was, so true says that the marker was seen, not that the name changed.
  const Case cases[] = {
      {"C:\\DATA\\FILE.DDF(TABLENAME='Orders')", "\"", true, "C:\\DATA\\\"Orders\""},
      {"C:\\DATA\\FILE.DDF(TABLENAME='Orders')", "", true, "C:\\DATA\\Orders"},
      {"FILE.DDF(TABLENAME='Orders')", "\"", true, "\"Orders\""},
      {"C:\\DATA\\FILE.DDF(TABLENAME='Orders", "\"", true, "C:\\DATA\\FILE.DDF(TABLENAME='Orders"},
      {"C:\\DATA\\ORDERS.DAT", "\"", false, "C:\\DATA\\ORDERS.DAT"},
  };
  for (const Case& test : cases) {
    std::string name = test.name;
    // This call has to come before the comparison below, since it rewrites the name in place.
    EXPECT_EQ(RewriteMultiTableName(name, test.quote), test.marked) << test.name;
    EXPECT_EQ(name, test.expected);
  }
}

TEST(TableNames, ExtensionsAndBaseNames) {
  EXPECT_EQ(ChangeExtension("C:\\DATA\\ORDERS.DBF", "NDX"), "C:\\DATA\\ORDERS.NDX");
  // A dot in a folder name is not the start of an extension. Here the new extension is added after
  // ORDERS, and DATA.OLD is left whole.
  EXPECT_EQ(ChangeExtension("C:\\DATA.OLD\\ORDERS", "DBF"), "C:\\DATA.OLD\\ORDERS.DBF");
  EXPECT_EQ(UpperBaseName("C:\\data\\orders.dbf"), "ORDERS");
}

// Three tables and the fields that link them: the master M, A linked to M, B linked to A.
class RelationSlotsTest : public testing::Test {
 protected:
  // The builder must stay the first member. The references below are bound into it, and members
  // are initialised in the order they are declared.
  test::ReportBuilder builder;
  Report& report = builder.report;
  // These references are used after further columns have been added, in the fixture and in the
  // tests, so the report must not move its field records when the list grows.
  FieldRecord& masterId = builder.Column("ID", kMasterSlot);
  FieldRecord& aParent = builder.Column("MID", 1);
  FieldRecord& aId = builder.Column("AID", 1);
  FieldRecord& bParent = builder.Column("AID", 2);

  // Each link is a pair of field indexes, the parent table's field first and the slot's own field
  // second. The slot number names the child table.
  void Link(int slot, std::initializer_list<RelationLink> links) {
    AttachRelationLinks(report, slot, JoinKind::Exact, LinkType::Inner, links);
  }
  // The slot is dereferenced without a check, so ask only for tables that the builder has already
  // set up.
  int Level(int slot) const { return report.tables[slot]->level; }
};

TEST_F(RelationSlotsTest, LevelsFollowTheChainOfLinks) {
  Link(2, {{aId.index, bParent.index}});
  EXPECT_EQ(Level(2), 1);  // A is not linked yet, so it stands at the top
  // Linking A also moves B from level 1 to 2, although B's own links are not touched. Attaching
  // links therefore has to work out the levels of the other tables again, and the order in which
  // links arrive does not matter.
  Link(1, {{masterId.index, aParent.index}});
  EXPECT_EQ(Level(0), 0);
  EXPECT_EQ(Level(1), 1);
  EXPECT_EQ(Level(2), 2);
  // The order leaves out the master in slot 0 and lists the related tables with parents before
  // children.
  EXPECT_EQ(JoinLevelOrder(report), (std::vector<int>{1, 2}));

  // Two tables linked only to each other never get a level.
  FieldRecord& c = builder.Column("C", 3);
  FieldRecord& d = builder.Column("D", 4);
  Link(3, {{d.index, c.index}});
  Link(4, {{c.index, d.index}});
  // Neither table has a parent of known level, so there is nothing to count from, and the search
  // for levels has to end without going round the loop for good.
  EXPECT_EQ(Level(3), RelationSlot::kUnknownLevel);
  EXPECT_EQ(Level(4), RelationSlot::kUnknownLevel);
  // Tables of unknown level are still listed, after those with a level and here in slot order, so
  // they are not lost from the join.
  EXPECT_EQ(JoinLevelOrder(report), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RelationSlotsTest, LinkFieldsCountTheirUses) {
  FieldRecord& second = builder.Column("MID2", 2);
  Link(1, {{masterId.index, aParent.index}});
  // One table may have links to several parents. The second pair uses the master's ID again, which
  // brings its count to 2.
  Link(2, {{aId.index, bParent.index}, {masterId.index, second.index}});
  EXPECT_TRUE(masterId.typeWord.Has(TypeBit::LinkField));
  EXPECT_EQ(masterId.linkUseCount, 2);
  ASSERT_EQ(report.tables[2]->links.size(), 2u);
  EXPECT_TRUE(report.tables[2]->linked);

  DetachRelationLinks(report, 2);
  // Detaching gives back one use for each link removed. The master's ID falls from 2 to 1 and
  // keeps its flag because slot 1 still uses it, while AID falls from 1 to 0 and loses the flag.
  EXPECT_EQ(masterId.linkUseCount, 1);
  EXPECT_TRUE(masterId.typeWord.Has(TypeBit::LinkField));
  EXPECT_FALSE(aId.typeWord.Has(TypeBit::LinkField));
  EXPECT_TRUE(report.tables[2]->links.empty());
  // A table with no links goes back to level 0, not to the unknown level that a closed loop gets.
  EXPECT_EQ(Level(2), 0);
}

TEST_F(RelationSlotsTest, APlaceholderThatNoLinkUsesGoes) {
  FieldRecord& placeholder = builder.Column("?_GONE", 1);
  placeholder.optionWord.Set(OptionBit::Placeholder);
  Link(2, {{placeholder.index, bParent.index}});
  const int before = report.fields.Count();
  // Removing the last link deletes the placeholder record itself, so the reference taken above
  // must not be used after this call.
  DetachRelationLinks(report, 2);
  EXPECT_EQ(report.fields.Count(), before - 1);
  // The count alone would not tell which field went, so the names are checked too.
  for (const FieldRecord& field : report.fields) EXPECT_NE(field.name, "?_GONE");
}

TEST(RelationSlots, AHundredTablesAreTheMost) {
  test::ReportBuilder builder;
  // Slots are handed out from 0 upwards, the lowest free one first.
  for (int slot = 0; slot < kMaxTables; ++slot) {
    EXPECT_EQ(AllocRelationSlot(builder.report), slot);
  }
  EXPECT_EQ(AllocRelationSlot(builder.report), std::nullopt);
  // A freed slot is the only gap in the full table, so the next request must get number 42 back
  // rather than fail.
  FreeRelationSlot(builder.report, 42);
  EXPECT_EQ(AllocRelationSlot(builder.report), 42);
}

// Stands in for the lookup of data sources. It notes the names it was asked for and keeps the
// login database, so a test can see what the loader passed on.
class FakeSources final : public DataSourceLookup {
 public:
  std::optional<std::string> DatabaseOf(std::string_view source) override {
    // The name is copied into a string because a view need not outlive the call.
    asked.emplace_back(source);
    return "/srv/" + std::string(source);
  }
  int IndexOf(std::string_view) override { return 7; }
  std::string LoginDatabase() const override { return login; }
  void SetLoginDatabase(std::string_view database) override { login = database; }

  std::vector<std::string> asked;
  std::string login;
};

class TableLoaderTest : public test::StatementFixture {
 protected:
  FakeSources sources;
  // The loader works on the members it is given, so it is declared after the sources. The builder
  // and the statement belong to the base class and exist already.
  TableLoader loader{builder.report, statement, sources};

  static test::ResultSet Columns(std::vector<test::Column> columns) { return {.columns = columns}; }

  // Feeds one record to the loader as if read from a report, and expects the loader to claim it.
  // The header carries the body's size in 16 bits, so a body must stay under 65536 bytes.
  void Record(RecordType type, const std::string& body) {
    const ReportRecordHeader header{static_cast<std::uint16_t>(type),
                                    static_cast<std::uint16_t>(body.size())};
    EXPECT_TRUE(loader.HandleRecord(header, ByteReader(body)));
  }

  // Builds a text with its length in one leading byte, which limits it to 255 characters.
  static std::string Counted(std::string_view text) {
    return std::string(1, static_cast<char>(text.size())) + std::string(text);
  }

  // A relation record of table `path` tied by its `own` field to field `parent` of file 0.
  static std::string Relation(int fileId, std::uint8_t bits, std::string_view parent,
                              std::string_view path, std::string_view alias) {
    std::string body;
    body += static_cast<char>(fileId);
    body += static_cast<char>(bits);
    body += '\0';                        // the master's file id
    // The length 2 must be given. Without it the string would end at the zero byte and the
    // following parts would move up by one.
    body += std::string("\x04\x00", 2);  // a numeric field
    // Three texts carry their own lengths, but the alias has none and runs to the end of the
    // record, so nothing may be added after it.
    body += Counted(parent) + Counted(path) + Counted("unused") + std::string(alias);
    return body;
  }
  // Builds the key record that goes before a relation: a two-byte field type, then the name of the
  // child's link field closed by a zero byte.
  static std::string RelationKey(std::string_view own) {
    return std::string("\x04\x00", 2) + std::string(own) + '\0';
  }

  // Finds numeric fields alone. A character column such as Label has to be looked up with an empty
  // type word instead.
  const FieldRecord* Field(std::string_view name, int slot) const {
    return FindFieldByName(builder.report, TypeBit::Number, name, slot);
  }
};

TEST_F(TableLoaderTest, OpensATableIntoFieldsOfEachColumn) {
  test::Column blob = ColumnOf(ColumnClass::VarText, 10, db::SqlType::LongBinary);
  // The scripted library picks its answer by a piece of the statement's text, so the key need not
  // be the whole statement.
  library.Answer(
      "CUSTOMERS.DBF",
      Columns(
          {{.name = "NAME", .columnClass = ColumnClass::Text, .length = 30},
           {.name = "NOTE",
            .columnClass = ColumnClass::VarText,
            .sqlType = db::SqlType::LongText,
            .length = 300},
           {.name = "PICTURE", .columnClass = blob.columnClass, .sqlType = blob.sqlType},
           {.name = "SINCE", .columnClass = ColumnClass::Date, .sqlType = db::SqlType::Date},
           {.name = "ACTIVE", .columnClass = ColumnClass::Int16, .sqlType = db::SqlType::Boolean},
           {.name = "BALANCE",
            .columnClass = ColumnClass::Decimal,
            .sqlType = db::SqlType::Numeric,
            .precision = 10,
            .scale = 2}}));
  // An empty slot asks the loader to choose one. It takes the first free slot, here the master's,
  // and writes the number back.
  std::optional<int> slot;
  EXPECT_EQ(loader.OpenTableSlot("C:\\DATA\\CUSTOMERS.DBF", slot), Status::Ok);
  ASSERT_EQ(slot, kMasterSlot);
  // The condition 1 = 2 is never true, so the source describes its columns without sending rows.
  EXPECT_EQ(library.statements.back(), "SELECT * FROM C:\\DATA\\CUSTOMERS.DBF WHERE 1 = 2");
  const RelationSlot& table = *builder.report.tables[kMasterSlot];
  EXPECT_EQ(table.alias, "CUSTOMER");
  EXPECT_EQ(builder.report.masterPath, "C:\\DATA\\CUSTOMERS.DBF");
  ASSERT_EQ(table.fieldCount, 5);  // the binary column is left out

  struct Expected {
    const char* name;
    ValueType type;
    int width;
    int decimals;
    std::uint16_t format;
    bool fixedLength;
  };
  // The 300 characters of NOTE are held to a width of 254, and its long text type makes it wrap.
  // ACTIVE arrives as a 16-bit integer, but its SQL type of Boolean decides, so it becomes a
  // logical field one character wide.
  const Expected expected[] = {
      {"NAME", ValueType::Text, 30, 0, DisplayFormat::kText, true},
      {"NOTE", ValueType::Text, 254, 0, DisplayFormat::kWrappedText, false},
      {"SINCE", ValueType::Date, 8, 0, DisplayFormat::kDate, false},
      {"ACTIVE", ValueType::Logical, 1, 0, DisplayFormat::kText, true},
      {"BALANCE", ValueType::Number, 10, 2, DisplayFormat::kNumber, true},
  };
  for (int index = 0; index < table.fieldCount; ++index) {
    // A table's fields lie one after another from its first field, so an offset finds them. With
    // PICTURE left out, SINCE stands at offset 2 although it was the fourth column.
    const FieldRecord& field = builder.report.fields[table.firstField->index + index];
    const Expected& want = expected[index];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(field.name, want.name);
    EXPECT_EQ(field.Type(), want.type);
    EXPECT_EQ(field.displayWidth, want.width);
    EXPECT_EQ(field.decimals, want.decimals);
    EXPECT_EQ(field.displayFormat.word, want.format);
    EXPECT_EQ(field.optionWord.Has(OptionBit::FixedLength), want.fixedLength);
    EXPECT_EQ(field.tableSlot, kMasterSlot);
    EXPECT_TRUE(field.IsNeeded());
  }
  EXPECT_EQ(builder.report.fields[table.firstField->index].source.columnLength, 30);
  // BALANCE states no length of its own; its column length of 11 is one more than its precision of
  // 10. The text column above keeps its length of 30.
  EXPECT_EQ(builder.report.fields[table.firstField->index + 4].source.columnLength, 11);
}

TEST_F(TableLoaderTest, NamesTheTableAsTheSourceWantsIt) {
  // The platform's settings shape the statement, so they must be set before the table is opened.
  // One drops the extension from the name, the other drops the condition that returns no rows.
  Platform().useFileExt = false;
  Platform().addWhereFalse = false;
  library.Answer("ORDERS", Columns({ColumnOf(ColumnClass::Int32, 4)}));
  std::optional<int> slot;
  EXPECT_EQ(loader.OpenTableSlot("ORDERS.DBF", slot), Status::Ok);
  EXPECT_EQ(library.statements.back(), "SELECT * FROM ORDERS");
}

TEST_F(TableLoaderTest, AFailedTableLeavesNeitherFieldsNorSlot) {
  std::optional<int> slot;
  // A scripted failure is used up by one call, so the openings further down succeed in running
  // their statements.
  library.Fail(ScriptedLibrary::Call::Execute, "no such table");
  EXPECT_EQ(loader.OpenTableSlot("MISSING", slot), Status::CannotOpenTable);
  EXPECT_FALSE(slot);
  EXPECT_FALSE(builder.report.tables[kMasterSlot]);

  library.Answer("EMPTY", Columns({}));
  EXPECT_EQ(loader.OpenTableSlot("EMPTY", slot), Status::TableWithoutFields);
  EXPECT_EQ(builder.report.fields.Count(), 0);

  // The last argument gives names that replace those of the result. They are compared without
  // regard to case, which makes "Amount" and "amount" duplicates, and an empty name is refused
  // with a status of its own.
  library.Answer("TWICE", Columns({{.name = "A"}, {.name = "B"}}));
  EXPECT_EQ(loader.OpenTableSlot("TWICE", slot, "SELECT * FROM TWICE", {"Amount", "amount"}),
            Status::DuplicateColumn);
  EXPECT_EQ(loader.OpenTableSlot("TWICE", slot, "SELECT * FROM TWICE", {"Amount", ""}),
            Status::UnnamedColumn);
  // The refused openings leave no fields behind, not even the first column whose name was good.
  // The next attempt with the same table can therefore succeed.
  EXPECT_EQ(builder.report.fields.Count(), 0);
  EXPECT_EQ(loader.OpenTableSlot("TWICE", slot, "SELECT * FROM TWICE", {"Name", "Amount"}),
            Status::Ok);
  EXPECT_NE(FindFieldByName(builder.report, {}, "Amount", *slot), nullptr);
}

// A binary column is passed over when a table is opened by name, but in a statement given by the
// caller it stops the run.
TEST_F(TableLoaderTest, AStatementColumnOfNoUsableTypeEndsTheRun) {
  library.Answer("FROM PICTURES",
                 Columns({ColumnOf(ColumnClass::VarText, 10, db::SqlType::VarBinary)}));
  std::optional<int> slot;
  EXPECT_EQ(Failure([&] { loader.OpenTableSlot("RESULT", slot, "SELECT * FROM PICTURES"); }),
            LoadMessageText(Message::UnusableColumn));
}

TEST_F(TableLoaderTest, OpensTheReportsOwnStatementAsItsDefinitionSays) {
  builder.job.replacement = "<<7>>";
  library.Answer("from items",
                 Columns({{.name = "X", .columnClass = ColumnClass::Int32}, {.name = "Y"}}));
  const std::string own =
      "define reportview Stock (Code, Label) as select x, y from items "
      "where k > <<5>>";
  // The statement record has to come before the master is opened, because the master is then built
  // from this statement and its view name.
  Record(RecordType::UserSql, own + '\0');
  loader.OpenMaster("");

  // The view names the master and its columns; the job's value replaces the marker, and the
  // columns are learnt from a run that returns no rows.
  EXPECT_EQ(builder.report.masterPath, "Stock");
  // The stored text has lost the view definition but keeps its marker. The value 7 goes into the
  // statement that is run, not into this copy.
  EXPECT_EQ(loader.UserStatementText(), "select x, y from items where k > <<5>>");
  ASSERT_NE(Field("Code", kMasterSlot), nullptr);
  EXPECT_EQ(Field("Code", kMasterSlot)->Type(), ValueType::Number);
  // Y was given no numeric class and becomes a character field, hence the empty type word.
  EXPECT_NE(FindFieldByName(builder.report, TypeWord{}, "Label", kMasterSlot), nullptr);
  // The old condition is put in brackets behind the false one, so that an "or" inside it could not
  // let rows through. The doubled and trailing spaces are part of the expected text.
  EXPECT_EQ(library.statements.back(), "select x, y from items where  ( 1 = 2 ) and ( k > 7 ) ");
}

TEST_F(TableLoaderTest, OpensTheMasterAndARelatedTableWithItsLinks) {
  library.Answer("FROM ORDERS", Columns({{.name = "ORDERNO", .columnClass = ColumnClass::Int32},
                                         {.name = "CUSTNO", .columnClass = ColumnClass::Int32}}));
  library.Answer("FROM CUSTOMERS", Columns({{.name = "CUSTNO", .columnClass = ColumnClass::Int32},
                                            {.name = "NAME"}}));
  // The order of these records matters. The master must be open for its CUSTNO to be found, and
  // the key must be known when the relation ties its table to that field.
  Record(RecordType::Master, "ORDERS");
  Record(RecordType::RelationKey, RelationKey("CUSTNO"));
  Record(RecordType::Relation, Relation(3, 0x20, "CUSTNO", "CUSTOMERS", "CUST"));

  const RelationSlot& related = *builder.report.tables[1];
  EXPECT_EQ(related.path, "CUSTOMERS");
  // The alias comes from the record. Taken from the path it would have been CUSTOMER.
  EXPECT_EQ(related.alias, "CUST");
  EXPECT_EQ(related.fileId, 3);
  // Bit 0x20 of the record's second byte selects this link type.
  EXPECT_EQ(related.linkType, LinkType::RelatedOptional);
  EXPECT_EQ(related.level, 1);
  EXPECT_EQ(loader.CurrentTableSlot(), 1);
  ASSERT_EQ(related.links.size(), 1u);
  // Both tables have a CUSTNO, so the slot is what tells the parent's field from the child's.
  EXPECT_EQ(related.links[0].parentField, Field("CUSTNO", kMasterSlot)->index);
  EXPECT_EQ(related.links[0].ownField, Field("CUSTNO", 1)->index);
  EXPECT_TRUE(Field("CUSTNO", kMasterSlot)->typeWord.Has(TypeBit::LinkField));
  // File ids belong to the report and slots to the loader, so id 3 may stand for slot 1. An
  // unknown id gives no slot, while the text-block number stands for itself without any such table
  // being opened.
  EXPECT_EQ(TableSlotForFileId(builder.report, 3), 1);
  EXPECT_EQ(TableSlotForFileId(builder.report, 9), std::nullopt);
  EXPECT_EQ(TableSlotForFileId(builder.report, kTextBlockSlot), kTextBlockSlot);
}

TEST_F(TableLoaderTest, AJobsAliasMovesARelatedTable) {
  // The job's alias is matched without regard to case, and its path takes the place of the
  // recorded one before the table is opened.
  builder.job.aliases.push_back({.number = 1, .alias = "cust", .path = "CUSTOMERS_2024"});
  library.Answer("FROM ORDERS", Columns({{.name = "CUSTNO", .columnClass = ColumnClass::Int32}}));
  library.Answer("FROM CUSTOMERS_2024",
                 Columns({{.name = "CUSTNO", .columnClass = ColumnClass::Int32}}));
  Record(RecordType::Master, "ORDERS");
  Record(RecordType::RelationKey, RelationKey("CUSTNO"));
  Record(RecordType::Relation, Relation(3, 0, "CUSTNO", "CUSTOMERS", "CUST"));
  EXPECT_EQ(builder.report.tables[1]->path, "CUSTOMERS_2024");
  EXPECT_EQ(library.statements.back(), "SELECT * FROM CUSTOMERS_2024 WHERE 1 = 2");
}

TEST_F(TableLoaderTest, AMissingLinkFieldOrTableEndsTheRun) {
  library.Answer("FROM ORDERS", Columns({{.name = "CUSTNO", .columnClass = ColumnClass::Int32}}));
  // The table opens, but it has ID where the key asks for CUSTNO. The message takes the word
  // "numeric" from the field type in the key record.
  library.Answer("FROM CUSTOMERS", Columns({{.name = "ID", .columnClass = ColumnClass::Int32}}));
  Record(RecordType::Master, "ORDERS");
  Record(RecordType::RelationKey, RelationKey("CUSTNO"));
  EXPECT_EQ(
      Failure([&] { Record(RecordType::Relation, Relation(3, 0, "CUSTNO", "CUSTOMERS", "CUST")); }),
      "The numeric link field CUSTNO is missing from the table CUSTOMERS.");

  library.Fail(ScriptedLibrary::Call::Execute, "no such table");
  EXPECT_EQ(
      Failure([&] { Record(RecordType::Relation, Relation(4, 0, "CUSTNO", "VENDORS", "VEND")); }),
      "Cannot open the related table VENDORS.");
}

TEST_F(TableLoaderTest, LooksForAFileTableBesideTheMasterThenInTheDatabase) {
  Platform().platform = PlatformType::DBase;
  library.infoTexts[db::info::kDatabaseName] = "/srv/db";
  library.Answer("ORDERS.DBF", Columns({{.name = "CUSTNO", .columnClass = ColumnClass::Int32}}));
  library.Answer("CUST.DBF", Columns({{.name = "CUSTNO", .columnClass = ColumnClass::Int32}}));
  Record(RecordType::Master, "C:\\DATA\\ORDERS.DBF");
  Record(RecordType::RelationKey, RelationKey("CUSTNO"));
  // The failure is set only after the master has opened, since the next execution of any statement
  // would use it up.
  library.Fail(ScriptedLibrary::Call::Execute, "no such file");
  Record(RecordType::Relation, Relation(3, 0, "CUSTNO", "CUST.DBF", "CUST"));
  // The size is checked first because subtracting 2 from a smaller unsigned size would wrap round
  // to a huge index.
  ASSERT_GE(library.statements.size(), 2u);
  EXPECT_EQ(library.statements[library.statements.size() - 2],
            "SELECT * FROM C:\\DATA\\CUST.DBF WHERE 1 = 2");
  // The database folder is joined with a backslash even though it is written with forward slashes
  // itself.
  EXPECT_EQ(library.statements.back(), "SELECT * FROM /srv/db\\CUST.DBF WHERE 1 = 2");
  // The slot keeps the path that opened, not the bare name from the record.
  EXPECT_EQ(builder.report.tables[1]->path, "/srv/db\\CUST.DBF");
  EXPECT_EQ(builder.report.tables[1]->level, 1);
}

// A stored path that no longer fits is looked for where the master table is.
TEST_F(TableLoaderTest, LooksForAMovedFileTableBesideTheMaster) {
  Platform().platform = PlatformType::DBase;
  library.Answer("ORDERS.DBF", Columns({{.name = "CUSTNO", .columnClass = ColumnClass::Int32}}));
  library.Answer("CUST.DBF", Columns({{.name = "CUSTNO", .columnClass = ColumnClass::Int32}}));
  Record(RecordType::Master, "C:\\DATA\\ORDERS.DBF");
  Record(RecordType::RelationKey, RelationKey("CUSTNO"));
  library.Fail(ScriptedLibrary::Call::Execute, "no such file");
  // Dropping the master's statement lets the test compare the whole list and so prove the order
  // and number of attempts.
  library.statements.clear();
  Record(RecordType::Relation, Relation(3, 0, "CUSTNO", "D:\\OLD\\CUST.DBF", "CUST"));
  // The stored path is tried as it stands. When it fails, its folder is dropped and the file name
  // is put behind the master's folder.
  EXPECT_EQ(library.statements, (std::vector<std::string>{
                                    "SELECT * FROM D:\\OLD\\CUST.DBF WHERE 1 = 2",
                                    "SELECT * FROM C:\\DATA\\CUST.DBF WHERE 1 = 2",
                                }));
  EXPECT_EQ(builder.report.tables[1]->path, "C:\\DATA\\CUST.DBF");

  // A path from the root is on the master's drive.
  Record(RecordType::RelationKey, RelationKey("CUSTNO"));
  library.statements.clear();
  Record(RecordType::Relation, Relation(4, 0, "CUSTNO", "\\ARCHIVE\\CUST.DBF", "OLD"));
  // The drive C: is taken from the master's path, but its folder is not. This first attempt
  // succeeds, so there is just one statement.
  EXPECT_EQ(library.statements,
            std::vector<std::string>{"SELECT * FROM C:\\ARCHIVE\\CUST.DBF WHERE 1 = 2"});
}

TEST_F(TableLoaderTest, LooksForAFileMasterBesideTheLibraryFirst) {
  Platform().platform = PlatformType::DBase;
  builder.job.paths.library = "/reports/SALES.ZL6";
  library.Answer("ORDERS.DBF", Columns({{.name = "CUSTNO", .columnClass = ColumnClass::Int32}}));
  library.Fail(ScriptedLibrary::Call::Execute, "no such file");
  Record(RecordType::SearchedMaster, "ORDERS.DBF");
  // The folder is cut from the report library's path, and the bare name is the second choice. The
  // master path below records the name that worked.
  EXPECT_EQ(library.statements,
            (std::vector<std::string>{"SELECT * FROM /reports/ORDERS.DBF WHERE 1 = 2",
                                      "SELECT * FROM ORDERS.DBF WHERE 1 = 2"}));
  EXPECT_EQ(builder.report.masterPath, "ORDERS.DBF");
  EXPECT_EQ(builder.report.tables[kMasterSlot]->alias, "ORDERS");

  // A master record that names its file is taken as it stands.
  library.Fail(ScriptedLibrary::Call::Execute, "no such file");
  EXPECT_EQ(Failure([&] { Record(RecordType::Master, "STOCK.DBF"); }),
            "Cannot open the master table STOCK.DBF.");
}

TEST_F(TableLoaderTest, AFurtherTableAfterAHundredIsOutOfMemory) {
  for (int slot = 0; slot < kMaxTables; ++slot) AllocRelationSlot(builder.report);
  std::optional<int> slot;
  // The slot is claimed before the source is asked, so a full table is reported without running a
  // statement.
  EXPECT_EQ(loader.OpenTableSlot("ONE_TOO_MANY", slot), Status::OutOfMemory);
  EXPECT_TRUE(library.statements.empty());
  // A relation record reports the lack of a slot with the status text, not with the message that a
  // related table cannot be opened.
  EXPECT_EQ(
      Failure([&] { Record(RecordType::Relation, Relation(3, 0, "CUSTNO", "CUSTOMERS", "CUST")); }),
      StatusCodeText(Status::OutOfMemory));
}

TEST_F(TableLoaderTest, TakesTheDataSourceRecords) {
  // The count byte ends the name, so the bytes after it are ignored.
  Record(RecordType::CountedDataSource, Counted("Sales") + "rest");
  EXPECT_EQ(builder.report.dataSource, "Sales");
  EXPECT_EQ(sources.asked, std::vector<std::string>{"Sales"});

  Record(RecordType::LoginDatabase, std::string("archive") + '\0');
  // The record fills the login database here because none had been set.
  EXPECT_EQ(sources.login, "archive");
  sources.login = "given";
  Record(RecordType::LoginDatabase, std::string("archive") + '\0');
  EXPECT_EQ(sources.login, "given");  // the command line's wins

  // This text ends at its zero byte, and what follows in the record is ignored.
  Record(RecordType::UserSql, std::string("SELECT * FROM T") + '\0' + "junk");
  EXPECT_EQ(loader.UserSql(), "SELECT * FROM T");

  const ReportRecordHeader other{static_cast<std::uint16_t>(RecordType::SortKey), 0};
  // A record type the loader does not handle is answered with false, so a caller can tell that it
  // was not taken.
  EXPECT_FALSE(loader.HandleRecord(other, ByteReader()));
}

TEST(FieldKinds, NameTheKindOfAField) {
  EXPECT_EQ(FieldKindName(TypeBit::Number), "numeric");
  // Bits that say nothing about the kind, such as Needed, do not disturb the name.
  EXPECT_EQ(FieldKindName(TypeWord(TypeBit::Date) | TypeBit::Needed), "date");
  EXPECT_EQ(FieldKindName(TypeBit::Logical), "logical");
  EXPECT_EQ(FieldKindName(TypeBit::Memo), "memo");
  // Character is the kind without a type bit of its own, so an empty word stands for it.
  EXPECT_EQ(FieldKindName({}), "character");
}

TEST(FindFieldByName, FindsByKindSlotAndPlaceholder) {
  test::ReportBuilder builder;
  FieldRecord& amount = builder.Column("Amount", 1);
  FieldRecord& text = builder.Column("Code", 1, ValueType::Text);
  FieldRecord& placeholder = builder.Column("?_Region", 1, ValueType::Text);
  placeholder.optionWord.Set(OptionBit::Placeholder);
  const Report& report = builder.report;
  EXPECT_EQ(FindFieldByName(report, TypeBit::Number, "AMOUNT", 1), &amount);
  // The name and kind fit, but the field belongs to slot 1, so a search in slot 0 finds nothing.
  EXPECT_EQ(FindFieldByName(report, TypeBit::Number, "Amount", 0), nullptr);
  EXPECT_EQ(FindFieldByName(report, TypeBit::Number, "Code", 1), nullptr);
  EXPECT_EQ(FindFieldByName(report, {}, "code", 1), &text);
  // A placeholder is stored with "?_" before its name. The search uses the plain name and finds it
  // only when the last argument asks for placeholders.
  EXPECT_EQ(FindFieldByName(report, {}, "Region", 1), nullptr);
  EXPECT_EQ(FindFieldByName(report, {}, "Region", 1, true), &placeholder);
  EXPECT_EQ(FindFieldByName(report, TypeWord(TypeBit::Number) | TypeBit::Calculated, "Amount", 5),
            nullptr);  // a calculated kind looks in every slot, for calculated fields
}

}  // namespace
}  // namespace zdk

namespace zdk {
namespace {

TEST(TextBlockFields, AreMemosOfTheTextBlockTable) {
  test::ReportBuilder builder;
  FieldRecord& field = CreateTextBlockField(builder.report, "intro: part 1.a#b&c", 5, -1);
  // Unlike an alias, a block's name keeps its "&".
  EXPECT_EQ(field.name, "intro__part_1_a_b&c");
  EXPECT_EQ(field.tableSlot, kTextBlockSlot);
  EXPECT_EQ(field.Type(), ValueType::Memo);
  EXPECT_EQ(field.displayWidth, 254);
  EXPECT_EQ(field.displayFormat.word, DisplayFormat::kWrappedText);
  // The offsets are kept as given, including the -1, which is not turned into a real position.
  EXPECT_EQ(field.blockFirstOffset, 5);
  EXPECT_EQ(field.blockLastOffset, -1);
}

TEST(RelationSlots, AreFoundByAliasInLevelOrder) {
  test::ReportBuilder builder;
  Report& report = builder.report;
  for (const char* alias : {"MASTER", "Deep", "flat"}) {
    const int slot = *AllocRelationSlot(report);
    report.tables[slot]->alias = alias;
  }
  report.tables[1]->level = 2;
  report.tables[2]->level = 1;
  // The result is a position in level order, not a slot. "flat" is in slot 2 but has the lowest
  // level, so it comes at position 0, and "Deep" in slot 1 follows at position 1.
  EXPECT_EQ(FindRelationByAlias(report, "FLAT"), 0);
  EXPECT_EQ(FindRelationByAlias(report, "deep"), 1);
  EXPECT_EQ(FindRelationByAlias(report, "MASTER"), std::nullopt);  // not a related table
}

}  // namespace
}  // namespace zdk
