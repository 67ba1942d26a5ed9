// A report, a scripted database library with one connection, and the statement layer over them.

#pragma once

#include <gtest/gtest.h>

#include "base/messages.h"
#include "data/sql/statement.h"
#include "tests/support/report_builder.h"
#include "tests/support/scripted_library.h"

namespace zdk::test {

using Column = ScriptedLibrary::Column;
using ResultSet = ScriptedLibrary::ResultSet;

inline Column ColumnOf(db::ColumnClass type, std::int32_t length = 20,
                       db::SqlType sqlType = db::SqlType::VarChar) {
  return {.name = "C", .columnClass = type, .sqlType = sqlType, .length = length};
}

class StatementFixture : public testing::Test {
 protected:
  StatementFixture() {
    connections.ConnectDataSource("Test", {}, false, true);
    connections.SetCurrentConnection("Test");
  }

  // The platform settings of the connection, for a test to change.
  Capabilities& Platform() { return connections.GetCurrentConnection()->capabilities; }

  // A column that the run needs, described as opening its table would.
  FieldRecord& Needed(std::string name, int type, std::int32_t length, int slot = kMasterSlot,
                      ValueType valueType = ValueType::Text) {
    FieldRecord& field = builder.Column(std::move(name), slot, valueType);
    field.typeWord.Set(TypeBit::Needed);
    field.hasCurrentValue = true;
    field.source.columnClass = type;
    field.source.columnLength = length;
    return field;
  }

  bool Run(std::string_view text, StatementPlan plan = {}) {
    return statement.ExecuteStatement(builder.report, text, plan);
  }

  // Runs `text`, fetches its next row and converts it.
  void FetchFrom(std::string_view text) {
    ASSERT_TRUE(Run(text));
    ASSERT_EQ(statement.FetchNext(), FetchResult::Row);
    statement.ConvertFetchedRow();
  }

  // The text that ended the run.
  static std::string Failure(auto action) {
    try {
      action();
    } catch (const RunEnded& ended) {
      return ended.text;
    }
    return "no failure";
  }

  ReportBuilder builder;
  ScriptedLibrary library;
  Connections connections{library, "ZDKSQL.INI"};  // none there: every setting its default
  Statement statement{connections, builder.settings};
};

}  // namespace zdk::test
