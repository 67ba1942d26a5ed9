// The SELECT of a report on each platform, statement by statement, and the same statements run by
// a real SQLite.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "data/sql/select_text.h"
#include "expr/opcodes.h"
#include "tests/support/report_builder.h"
#include "tests/support/scratch_directory.h"

namespace zdk {
namespace {

// Orders in the master slot, customers, agents and rates in the slots after it.
struct Tables : test::ReportBuilder {
  // Three tables have a column called id, so a join of them needs qualified names. The fields are
  // kept as indexes, which is also how links and sort keys name them.
  Tables() {
    orderId = Column("id").index;
    orderCustomer = Column("cust").index;
    orderAgent = Column("agent").index;
    orderAmount = Column("amount").index;
    customerId = Column("id", 1).index;
    customerName = Column("name", 1, ValueType::Text).index;
    agentId = Column("id", 2).index;
    agentName = Column("aname", 2, ValueType::Text).index;
    rateLimit = Column("limit", 3).index;
    rateValue = Column("rate", 3).index;
    Table(0, "orders", "ORDERS");
    Table(1, "customer", "CUSTOMER");
    Table(2, "agent", "AGENT");
    Table(3, "rates", "RATES");
  }

  // Writes through the slot's pointer, so it may not be called for a slot that KeepTables has
  // dropped.
  void Table(int slot, std::string path, std::string alias) {
    report.tables[slot]->path = std::move(path);
    report.tables[slot]->alias = std::move(alias);
  }

  // Both fields are indexes into the report's fields, and ownField must belong to the table in
  // slot. A second call for the same slot adds another field pair, while its type and kind replace
  // the earlier ones.
  void Link(int slot, int parentField, int ownField, LinkType type = LinkType::Inner,
            JoinKind kind = JoinKind::Exact) {
    RelationSlot& table = *report.tables[slot];
    table.links.push_back({parentField, ownField});
    table.linked = true;
    table.linkType = type;
    table.joinKind = kind;
  }

  // The Needed bit is what brings a field into the select list. It is only ever added here, so a
  // test that wants fewer columns clears it itself.
  void Need(std::initializer_list<int> fields) {
    for (const int index : fields) report.fields[index].typeWord.Set(TypeBit::Needed);
  }

  // Keeps only the first `count` slots.
  void KeepTables(int count) {
    // Only the tables go. Their fields stay in the report, so a test must not ask for a field of a
    // dropped slot.
    for (int slot = count; slot < kMaxTables; ++slot) report.tables[slot].reset();
  }

  // Building can change the report, since it may mark a column as needed, so two calls in a row
  // need not start from the same state.
  SelectText Select(const SqlDialect& dialect, std::span<const SortKey> keys = {},
                    CollationSwitches collation = {}) {
    return BuildSelectText(
        {.report = report, .dialect = dialect, .collation = collation, .sortKeys = keys});
  }

  int orderId, orderCustomer, orderAgent, orderAmount, customerId, customerName, agentId, agentName,
      rateLimit, rateValue;
};

// The common starting point: quoted names and expressions allowed in ORDER BY. Tests then change
// single settings, so a difference in the text can be traced to one of them.
SqlDialect Dialect(OuterJoinStyle joins) {
  return {.outerJoins = joins, .identifierQuote = "\"", .expressionsInOrderBy = true};
}

TEST(SelectText, OneTableAndItsColumns) {
  Tables tables;
  tables.KeepTables(1);
  tables.Need({tables.orderId, tables.orderAmount});
  const SelectText select = tables.Select(Dialect(OuterJoinStyle::None));
  // With one table the columns need no qualifier. The blank at the end belongs to the expected
  // text.
  EXPECT_EQ(select.text, R"(SELECT "id","amount" FROM orders )");
  EXPECT_EQ(select.leadingSortColumns, 0);
  // No writer for the selection was given, so the engine has to apply it.
  EXPECT_TRUE(select.engineAppliesCriteria);

  SqlDialect qualified = Dialect(OuterJoinStyle::None);
  qualified.alwaysQualifyColumns = true;
  qualified.identifierCase = NameFolding::Upper;
  // Folding reaches the column names, but the table name in FROM keeps its case.
  EXPECT_EQ(tables.Select(qualified).text, R"(SELECT ORDERS."ID",ORDERS."AMOUNT" FROM orders )");

  // A report whose needed fields are all calculated still selects a column.
  tables.report.fields[tables.orderId].typeWord.Clear(TypeBit::Needed);
  tables.report.fields[tables.orderAmount].typeWord.Clear(TypeBit::Needed);
  EXPECT_EQ(tables.Select(Dialect(OuterJoinStyle::None)).text, R"(SELECT "id" FROM orders )");
  EXPECT_TRUE(tables.report.fields[tables.orderId].IsNeeded());
  EXPECT_EQ(tables.Select(qualified).text, R"(SELECT ORDERS."ID" FROM orders )");
}

TEST(SelectText, JoinsInTheDialectOfEachPlatform) {
  struct Case {
    OuterJoinStyle style;
    LinkType type;
    std::string_view text;
  };
  // Without an outer-join style the optional link falls back to a plain equality. The styles that
  // mark the condition put the mark on the table that may lack a row: (+) follows its column, and
  // *= has it on the right. For ParentOptional the two tables change places, so customer comes
  // first and orders is the one that may be missing. With the marks the select list follows that
  // new order; with the escape it does not.
  const Case cases[] = {
      {OuterJoinStyle::None, LinkType::Inner,
       R"(SELECT orders."id",customer."name" FROM orders,customer  WHERE  orders."cust" = customer."id" )"},
      {OuterJoinStyle::None, LinkType::RelatedOptional,
       R"(SELECT orders."id",customer."name" FROM orders,customer  WHERE  orders."cust" = customer."id" )"},
      {OuterJoinStyle::Escape, LinkType::Inner,
       R"(SELECT orders."id",customer."name" FROM orders,customer  WHERE  orders."cust" = customer."id" )"},
      {OuterJoinStyle::Escape, LinkType::RelatedOptional,
       R"(SELECT orders."id",customer."name" FROM {oj orders LEFT OUTER JOIN customer ON orders."cust" = customer."id" } )"},
      {OuterJoinStyle::Escape, LinkType::ParentOptional,
       R"(SELECT orders."id",customer."name" FROM {oj customer LEFT OUTER JOIN orders ON customer."id" = orders."cust" } )"},
      {OuterJoinStyle::ColumnMark, LinkType::RelatedOptional,
       R"(SELECT orders."id",customer."name" FROM orders,customer  WHERE  orders."cust" = customer."id"(+) )"},
      {OuterJoinStyle::ColumnMark, LinkType::ParentOptional,
       R"(SELECT customer."name",orders."id" FROM customer,orders  WHERE  customer."id" = orders."cust"(+) )"},
      {OuterJoinStyle::OperatorMark, LinkType::RelatedOptional,
       R"(SELECT orders."id",customer."name" FROM orders,customer  WHERE  orders."cust" *= customer."id" )"},
      {OuterJoinStyle::OperatorMark, LinkType::ParentOptional,
       R"(SELECT customer."name",orders."id" FROM customer,orders  WHERE  customer."id" *= orders."cust" )"},
  };
  for (const Case& each : cases) {
    // Link adds to a table's list, so each case needs tables without links from the one before.
    Tables tables;
    tables.KeepTables(2);
    tables.Link(1, tables.orderCustomer, tables.customerId, each.type);
    tables.Need({tables.orderId, tables.customerName});
    EXPECT_EQ(tables.Select(Dialect(each.style)).text, each.text)
        << static_cast<int>(each.style) << " " << static_cast<int>(each.type);
  }
}

TEST(SelectText, EveryOuterJoinKeepsItsLink) {
  Tables tables;
  tables.KeepTables(4);
  tables.Link(1, tables.orderCustomer, tables.customerId, LinkType::RelatedOptional);
  tables.Link(2, tables.orderAgent, tables.agentId, LinkType::RelatedOptional);
  // An inner link, unlike the two before it. It stays out of the nested escape: rates follows
  // after a comma and its condition goes into WHERE.
  tables.Link(3, tables.orderAmount, tables.rateLimit);
  tables.Need({tables.orderId, tables.customerName, tables.agentName});
  const SelectText select = tables.Select(Dialect(OuterJoinStyle::Escape));
  // The second outer join wraps the first as its left side, so both ON conditions survive.
  EXPECT_EQ(select.text,
            R"(SELECT orders."id",customer."name",agent."aname" FROM )"
            R"({oj {oj orders LEFT OUTER JOIN customer ON orders."cust" = customer."id" } )"
            R"(LEFT OUTER JOIN agent ON orders."agent" = agent."id" },rates  )"
            R"(WHERE  orders."amount" = rates."limit" )");
  // The entries are slot numbers, with the master slot first.
  EXPECT_EQ(select.joinOrder, (std::vector<int>{0, 1, 2, 3}));
}

TEST(SelectText, NearestMatchJoinsAndTheirSubqueries) {
  struct Case {
    JoinKind kind;
    std::string_view text;
  };
  // The subquery picks a single limit for each order. For an amount of 150 and limits 100, 200 and
  // 300, NearestAbove takes the smallest limit not below it, 200, and NearestBelow the largest not
  // above it, 100. The alias T1 keeps the inner rates apart from the outer one.
  const Case cases[] = {
      {JoinKind::NearestAbove,
       R"(SELECT orders."id",rates."rate" FROM orders,rates  WHERE rates."limit" = )"
       R"((SELECT MIN("limit") FROM rates T1 WHERE T1."limit" >= orders."amount"))"},
      {JoinKind::NearestBelow,
       R"(SELECT orders."id",rates."rate" FROM orders,rates  WHERE rates."limit" = )"
       R"((SELECT MAX("limit") FROM rates T1 WHERE T1."limit" <= orders."amount"))"},
  };
  for (const Case& each : cases) {
    Tables tables;
    tables.KeepTables(4);
    // Leaves slots 0 and 3, so the join must also cope with a gap between used slots.
    tables.report.tables[1].reset();
    tables.report.tables[2].reset();
    tables.Link(3, tables.orderAmount, tables.rateLimit, LinkType::Inner, each.kind);
    tables.Need({tables.orderId, tables.rateValue});
    EXPECT_EQ(tables.Select(Dialect(OuterJoinStyle::None)).text, each.text);
  }
}

TEST(SelectText, AliasesWhereNamesAreAmbiguousOrSpecial) {
  Tables tables;
  tables.KeepTables(2);
  // Both slots now have the same path, so the table name no longer tells them apart; the aliases
  // have to appear in FROM and before each column.
  tables.Table(1, "orders", "PREVIOUS");
  tables.Link(1, tables.orderCustomer, tables.customerId);
  tables.Need({tables.orderId, tables.customerName});
  EXPECT_EQ(tables.Select(Dialect(OuterJoinStyle::None)).text,
            R"(SELECT ORDERS."id",PREVIOUS."name" FROM orders ORDERS,orders PREVIOUS  )"
            R"(WHERE  ORDERS."cust" = PREVIOUS."id" )");

  // With aliases always, FROM and the columns agree.
  tables.Table(1, "customer", "CUSTOMER");
  SqlDialect aliases = Dialect(OuterJoinStyle::None);
  aliases.alwaysUseTableAlias = true;
  EXPECT_EQ(tables.Select(aliases).text,
            R"(SELECT ORDERS."id",CUSTOMER."name" FROM orders ORDERS,customer CUSTOMER  )"
            R"(WHERE  ORDERS."cust" = CUSTOMER."id" )");
  // The condition 1 = 2 is never true, so the probe yields no rows, and the join condition can be
  // left out. Its FROM must name the tables as the real statement does, with aliases or without.
  EXPECT_EQ(ProbeStatementText(tables.report, aliases, "1 + 2"),
            "SELECT 1 + 2 FROM orders ORDERS,customer CUSTOMER  where 1 = 2");
  EXPECT_EQ(ProbeStatementText(tables.report, Dialect(OuterJoinStyle::None), "1 + 2"),
            "SELECT 1 + 2 FROM orders,customer  where 1 = 2");

  // Files of a desktop source are named by their paths, and their columns by the alias.
  SqlDialect files = Dialect(OuterJoinStyle::None);
  // A path with a drive and backslashes cannot qualify a column, so the alias does, although this
  // dialect does not ask for aliases.
  files.platform = PlatformType::DBase;
  tables.Table(0, "C:\\DATA\\ORDERS.DBF", "ORDERS");
  tables.Table(1, "C:\\DATA\\CUST.DBF", "CUST");
  EXPECT_EQ(
      tables.Select(files).text,
      R"(SELECT ORDERS."id",CUST."name" FROM C:\DATA\ORDERS.DBF ORDERS,C:\DATA\CUST.DBF CUST  )"
      R"(WHERE  ORDERS."cust" = CUST."id" )");
}

TEST(SelectText, TableNamesOfEachPlatform) {
  struct Case {
    PlatformType platform;
    bool useFileExtension;
    std::string_view master;
    std::string_view path;
    std::string_view name;
  };
  // A leading database name is dropped on the plain platform. SQL Server drops it only when it
  // equals the master table's, ignoring case: SALES matches sales and goes, archive stays. Cutting
  // the extension keeps surrounding quotes, and for Btrieve quotes around the last part move out
  // to enclose the whole path.
  const Case cases[] = {
      {PlatformType::None, true, "m", "owner.orders", "owner.orders"},
      {PlatformType::None, true, "m", "db.owner.orders", "owner.orders"},
      {PlatformType::None, false, "m", "orders.dbf", "orders"},
      {PlatformType::None, false, "m", "\"orders.dbf\"", "\"orders\""},
      {PlatformType::Btrieve, true, "m", "F:\\DATA\\\"ORDERS\"", "\"F:\\DATA\\ORDERS\""},
      {PlatformType::SqlServer, true, "sales.dbo.orders", "archive.dbo.old", "archive.dbo.old"},
      {PlatformType::SqlServer, true, "sales.dbo.orders", "SALES.dbo.cust", "dbo.cust"},
      {PlatformType::Paradox, true, "m", "C:\\P\\PARTS.DB", "C:\\P\\PARTS.DB"},
  };
  for (const Case& each : cases) {
    Tables tables;
    tables.KeepTables(2);
    // The name under test sits in slot 1, because the SQL Server result depends on the database of
    // the table in slot 0.
    tables.Table(0, std::string(each.master), "M");
    tables.Table(1, std::string(each.path), "T");
    SqlDialect dialect = Dialect(OuterJoinStyle::None);
    dialect.platform = each.platform;
    dialect.useFileExtension = each.useFileExtension;
    EXPECT_EQ(SqlTableName(tables.report, dialect, 1, false), each.name) << each.path;
  }
  Tables tables;
  tables.Table(0, "sales.dbo.orders", "ORDERS");
  EXPECT_EQ(MasterDatabase(tables.report), "sales");
  tables.Table(0, "C:\\P\\PARTS.DB", "PARTS");
  SqlDialect paradox = Dialect(OuterJoinStyle::None);
  paradox.platform = PlatformType::Paradox;
  // With the last argument true the result is the short name, where the same path gave the full
  // path in the table above.
  EXPECT_EQ(SqlTableName(tables.report, paradox, 0, true), "PARTS");
}

TEST(SelectText, SortOrderByColumnOrByPlace) {
  Tables tables;
  tables.KeepTables(2);
  tables.Link(1, tables.orderCustomer, tables.customerId);
  // Only the order's id is selected. The sort keys still need customer and amount, so customer
  // must be joined even though none of its columns is asked for.
  tables.Need({tables.orderId});
  // The bool means ascending, so name sorts descending and amount ascending.
  const SortKey keys[] = {{tables.customerName, false}, {tables.orderAmount, true}};
  // Only the text column is wrapped in LOWER; the amount is sorted as it is.
  const CollationSwitches ignoreCase{.sortIgnoresCase = true};

  const SelectText byExpression = tables.Select(Dialect(OuterJoinStyle::None), keys, ignoreCase);
  EXPECT_EQ(byExpression.text,
            R"(SELECT orders."id" FROM orders,customer  WHERE  orders."cust" = customer."id"  )"
            R"(ORDER BY LOWER(customer."name") DESC,orders."amount")");
  EXPECT_EQ(byExpression.leadingSortColumns, 0);

  // A driver without expressions in ORDER BY sorts by a leading column of the select list.
  SqlDialect plain = Dialect(OuterJoinStyle::None);
  plain.expressionsInOrderBy = false;
  const SelectText byPlace = tables.Select(plain, keys, ignoreCase);
  EXPECT_EQ(byPlace.text,
            R"(SELECT LOWER(customer."name"),orders."id" FROM orders,customer  )"
            R"(WHERE  orders."cust" = customer."id"  ORDER BY 1 DESC,orders."amount")");
  // Tells how many columns stand before the report's own. Here LOWER(customer."name") is column 1
  // and the id comes second. The amount is a plain column and is still sorted by name, so it adds
  // none.
  EXPECT_EQ(byPlace.leadingSortColumns, 1);

  // Keys of one table stay unqualified unless the platform wants them qualified.
  tables.KeepTables(1);
  const SortKey amount[] = {{tables.orderAmount, true}};
  EXPECT_EQ(tables.Select(plain, amount).text, R"(SELECT "id" FROM orders  ORDER BY "amount")");
  plain.alwaysQualifySort = true;
  EXPECT_EQ(tables.Select(plain, amount).text,
            R"(SELECT "id" FROM orders  ORDER BY orders."amount")");
}

// Stands in for the selection: one condition, and whether something is left to the engine.
class OneCondition final : public CriteriaSqlWriter {
 public:
  // The keyword joins the condition to what is already in the statement, so it must be written
  // first and unchanged. The result says whether the engine still has something to check.
  bool AppendCriteriaSql(std::string& statement, std::string_view keyword) override {
    statement += keyword;
    statement += "(\"amount\" > 5)";
    return leftToEngine;
  }
  bool leftToEngine = false;
};

TEST(SelectText, ExtraConditionSelectionAndTheReportsOwnStatement) {
  Tables tables;
  tables.KeepTables(1);
  tables.Need({tables.orderId});
  OneCondition criteria;
  const SqlDialect dialect = Dialect(OuterJoinStyle::None);
  SelectRequest request{.report = tables.report,
                        .dialect = dialect,
                        .extraCondition = "\"cust\" <> 3",
                        .criteria = &criteria};
  SelectText select = BuildSelectText(request);
  // The extra condition gets its own parentheses, so an OR inside it could not reach across the
  // AND.
  EXPECT_EQ(select.text, R"(SELECT "id" FROM orders  WHERE ("cust" <> 3) AND ("amount" > 5))");
  EXPECT_FALSE(select.engineAppliesCriteria);

  // This platform's engine always checks the selection again.
  SqlDialect netWare = dialect;
  netWare.platform = PlatformType::NetWareSql;
  // Clears the condition for the later use of request, which compares the built text with the
  // statement to run.
  request.extraCondition = {};
  SelectRequest again{.report = tables.report, .dialect = netWare, .criteria = &criteria};
  select = BuildSelectText(again);
  EXPECT_EQ(select.text, R"(SELECT "id" FROM orders  WHERE ("amount" > 5))");
  // The writer reports nothing left over, yet the flag is set because of the platform.
  EXPECT_TRUE(select.engineAppliesCriteria);

  SelectRequest own{.report = tables.report,
                    .dialect = dialect,
                    .criteria = &criteria,
                    .userStatement = "select a from t where y = <<1994>>"};
  select = BuildSelectText(own);
  // The report's own statement is passed through with its marked value, and the selection is not
  // added to it. That is why the engine has to apply the selection, as checked below.
  EXPECT_EQ(select.text, "select a from t where y = <<1994>>");
  // The marked value is replaced when the statement is about to run, and the marks go with it:
  // <<1994>> becomes 2001.
  EXPECT_EQ(StatementToRun(own, select, "<<2001>>"), "select a from t where y = 2001");
  // A generated statement ignores the replacement text and runs as it was built.
  EXPECT_EQ(StatementToRun(request, BuildSelectText(request), "<<2001>>"),
            BuildSelectText(request).text);
  EXPECT_TRUE(select.engineAppliesCriteria);
  EXPECT_EQ(select.joinOrder, std::vector<int>{kMasterSlot});
}

TEST(SelectText, CalculatedAndSqlExpressionFieldsAsColumns) {
  Tables tables;
  tables.KeepTables(1);
  tables.Need({tables.orderId});
  // This field has SQL text but no code. The next one carries its SQL as a text in its code,
  // together with the FromDataSource option, so the two reach the select list by different ways.
  FieldRecord& doubled = tables.Calculated("DOUBLED", {});
  doubled.sqlText = "(\"amount\" * 2)";
  doubled.typeWord.Set(TypeBit::Needed);
  FieldRecord& computed = tables.Calculated("SQLF", {});
  // The literal is split because a hex escape takes in all hex digits that follow, so the 1 would
  // become part of it. The protected blanks turn into plain ones in the statement: amount + 1.
  CodeWriter(computed.code)
      .String(
          "amount\xB7+\xB7"
          "1")
      .Op(Opcode::End);
  computed.optionWord.Set(OptionBit::FromDataSource);
  computed.typeWord.Set(TypeBit::Needed);

  SqlDialect dialect = Dialect(OuterJoinStyle::None);
  EXPECT_EQ(tables.Select(dialect).text, R"(SELECT "id",amount + 1 FROM orders )");
  // The only change between the two statements, so this switch decides whether DOUBLED is sent as
  // a column. The field marked FromDataSource is selected either way.
  dialect.alwaysEngineEval = true;
  EXPECT_EQ(tables.Select(dialect).text, R"(SELECT "id",("amount" * 2),amount + 1 FROM orders )");
}

// A driver that keeps its names in one case gets them so; the texts of an expression stay data.
TEST(SelectText, NamesFollowTheDriversCaseAndTextLiteralsKeepTheirs) {
  Tables tables;
  tables.KeepTables(1);
  tables.Need({tables.orderId});
  FieldRecord& size = tables.Calculated("SIZE", {});
  // The formula keeps the blanks of its text protected.
  std::string text = "CASE WHEN Amount > 5 THEN 'Big' ELSE 'it''s Small' END";
  // After this no plain blank is left, not even inside the quoted texts, so the builder has to
  // restore them there too.
  std::replace(text.begin(), text.end(), ' ', '\xB7');
  CodeWriter(size.code).String(text).Op(Opcode::End);
  size.optionWord.Set(OptionBit::FromDataSource);
  size.typeWord.Set(TypeBit::Needed);

  SqlDialect dialect = Dialect(OuterJoinStyle::None);
  // Keywords and names outside the quotes are folded. A doubled quote does not end a text, so
  // 'it''s Small' keeps its capital S.
  dialect.identifierCase = NameFolding::Lower;
  EXPECT_EQ(tables.Select(dialect).text,
            R"(SELECT "id",case when amount > 5 then 'Big' else 'it''s Small' end FROM orders )");
  dialect.identifierCase = NameFolding::Upper;
  // Upper folding also changes the quoted column "id", while the texts in single quotes keep their
  // case.
  EXPECT_EQ(tables.Select(dialect).text,
            R"(SELECT "ID",CASE WHEN AMOUNT > 5 THEN 'Big' ELSE 'it''s Small' END FROM orders )");
}

// What SQLite prints for a statement, a row a line.
std::string RunSqlite(const std::string& database, const std::string& statement) {
  int out[2];
  if (pipe(out) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    // Errors go into the same pipe as the output, so a failing statement shows up in the compared
    // text.
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(out[0]);
    execlp("sqlite3", "sqlite3", "-batch", database.c_str(), statement.c_str(), nullptr);
    // Reached only if the program could not be started. _exit leaves without running the exit
    // handlers or flushing the buffers copied from the test process.
    _exit(127);
  }
  // The parent must give up its write end, or the read below would never see the end of the
  // output.
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(out[0]);
  // The wait comes after the output has been read to its end; waiting first could block for good
  // once the child had filled the pipe.
  waitpid(child, nullptr, 0);
  return text;
}

// As the driver does before the statement reaches the database: the outer-join escapes go.
std::string WithoutEscapes(std::string text) {
  // Removes the four characters of each opening, and then all closing braces. Nested joins need no
  // matching of pairs, provided that no other brace occurs in the statement.
  for (std::size_t at; (at = text.find("{oj ")) != std::string::npos;) text.erase(at, 4);
  std::erase(text, '}');
  return text;
}

TEST(SelectText, SqliteReturnsTheRowsOfTheJoins) {
  ScratchDirectory scratch;
  const std::string database = scratch.File("orders.db");
  // Statements that create and fill tables print nothing, so an empty result also shows that no
  // error was reported.
  ASSERT_EQ(
      RunSqlite(database,
                "CREATE TABLE orders(id, cust, agent, amount);"
                "CREATE TABLE customer(id, name);"
                "CREATE TABLE agent(id, aname);"
                "CREATE TABLE rates(\"limit\", rate);"
                "INSERT INTO orders VALUES (1, 10, 100, 50), (2, 11, 101, 150), (3, 12, 100, 250);"
                "INSERT INTO customer VALUES (10, 'Ann'), (12, 'Cy');"
                "INSERT INTO agent VALUES (100, 'Max');"
                "INSERT INTO rates VALUES (100, 1), (200, 2), (300, 3);"),
      "");

  // Orders 1 to 3 with their customers and agents where they have them, and the rate of the
  // first limit at or above the amount: 50 -> 100, 150 -> 200, 250 -> 300.
  Tables tables;
  // Orders 2 has customer 11 and agent 101, for which there are no rows. The outer joins must keep
  // that order with both names blank.
  tables.Link(1, tables.orderCustomer, tables.customerId, LinkType::RelatedOptional);
  tables.Link(2, tables.orderAgent, tables.agentId, LinkType::RelatedOptional);
  tables.Link(3, tables.orderAmount, tables.rateLimit, LinkType::Inner, JoinKind::NearestAbove);
  tables.Need({tables.orderId, tables.customerName, tables.agentName, tables.rateValue});
  // Descending, so the expected rows run from order 3 down to order 1.
  const SortKey byId[] = {{tables.orderId, false}};
  const SelectText select = tables.Select(Dialect(OuterJoinStyle::Escape), byId);
  // The last value is the rate and not the limit: amount 250 finds limit 300, whose rate is 3.
  EXPECT_EQ(RunSqlite(database, WithoutEscapes(select.text)),
            "3|Cy|Max|3\n"
            "2|||2\n"
            "1|Ann|Max|1\n");

  // The nearest limit at or below: 50 has none, 150 -> 100, 250 -> 200.
  tables.report.tables[3]->joinKind = JoinKind::NearestBelow;
  // Order 1 drops out: no limit is at or below 50, so MAX over no rows gives NULL and the equality
  // never holds. Order 3 now finds limit 200 with rate 2, and order 2 finds limit 100 with rate 1.
  EXPECT_EQ(RunSqlite(database,
                      WithoutEscapes(tables.Select(Dialect(OuterJoinStyle::Escape), byId).text)),
            "3|Cy|Max|2\n"
            "2|||1\n");
}

}  // namespace
}  // namespace zdk
