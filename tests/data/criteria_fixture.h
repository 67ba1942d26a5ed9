// A small report to select records of: an ORDERS table with a column of every type, and codes of
// selections written byte by byte.

#pragma once

#include <string>

#include "base/collation.h"
#include "data/criteria/criteria_rows.h"
#include "expr/udf_library.h"
#include "model/criteria_code.h"
#include "tests/support/report_builder.h"
#include "zdk/bytes.h"

namespace zdk::testing {

enum Column : int { kAmount, kName, kShipped, kPaid, kCity, kNotes };

// A selection's stored code, a token at a time.
struct Criteria {
  std::string bytes;

  Criteria& Byte(CriteriaToken token) {
    ByteWriter(bytes).U8(static_cast<std::uint8_t>(token));
    return *this;
  }
  Criteria& Open() { return Byte(CriteriaToken::Open); }
  Criteria& Close() { return Byte(CriteriaToken::Close); }
  Criteria& And() { return Byte(CriteriaToken::And); }
  Criteria& Or() { return Byte(CriteriaToken::Or); }
  Criteria& Field(int index) {
    // Byte appends the token first and returns this object, so the 16-bit index lands right after
    // it in the same string. The value methods below work the same way.
    ByteWriter(Byte(CriteriaToken::Field).bytes).U16(index);
    return *this;
  }
  // The field and the operator that a condition starts with.
  Criteria& If(int field, SelectionOperator op) {
    ByteWriter(Field(field).bytes).U8(static_cast<std::uint8_t>(op));
    return *this;
  }
  Criteria& Number(double value) {
    ByteWriter(Byte(CriteriaToken::Number).bytes).F64(value);
    return *this;
  }
  Criteria& Text(std::string_view text) {
    ByteWriter(Byte(CriteriaToken::Text).bytes).Text(text);
    return *this;
  }
  Criteria& Memo(std::string_view text) {
    ByteWriter(Byte(CriteriaToken::Memo).bytes).Text(text);
    return *this;
  }
  Criteria& Date(DayNumber day) {
    // Takes packed partial dates as well as plain day numbers; both go into the same 32 bits.
    ByteWriter(Byte(CriteriaToken::Date).bytes).U32(day);
    return *this;
  }
  Criteria& Logical(bool value) {
    ByteWriter(Byte(CriteriaToken::Logical).bytes).U8(value);
    return *this;
  }
  // A blank test still carries one value, a logical true, ahead of its EndValues.
  Criteria& Blank() { return Logical(true); }
  Criteria& EndValues() { return Byte(CriteriaToken::EndOfValues); }
  // Returns a copy with the closing zero byte and leaves bytes as it was, so more tokens can still
  // be added.
  std::string End() const { return bytes + '\0'; }
};

// Member order matters: compile is built from functions, and context from compile and collation,
// so they must stay declared after those.
struct OrdersReport : test::ReportBuilder {
  UdfLibrary functions;
  Collation collation;
  CompileContext compile;
  CriteriaContext context{compile, collation};

  OrdersReport() : compile(MakeContext(*this)) {}

  FieldRecord& Field(int index) { return report.fields[index]; }

 private:
  // Static because it runs while compile is still being initialised. It adds the columns before it
  // makes the context from the report.
  static CompileContext MakeContext(OrdersReport& self) {
    self.Column("AMOUNT");
    self.Column("NAME", kMasterSlot, ValueType::Text);
    self.Column("SHIPPED", kMasterSlot, ValueType::Date);
    self.Column("PAID", kMasterSlot, ValueType::Logical);
    self.Column("CITY", kMasterSlot, ValueType::Text);
    self.Column("NOTES", kMasterSlot, ValueType::Memo);
    self.report.tables[kMasterSlot]->alias = "ORDERS";
    return CompileContext::ForReport(FormulaScope{self.report, self.functions, nullptr});
  }
};

}  // namespace zdk::testing
