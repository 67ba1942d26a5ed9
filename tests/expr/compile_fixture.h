// A small report to compile formulas against: an ORDERS table in slot 0 and a CUSTOMER table in
// slot 1, with a column of every type, and a name that both tables have.

#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "expr/compile.h"
#include "expr/compile_limits.h"
#include "expr/opcodes.h"
#include "expr/udf_library.h"
#include "model/report.h"

namespace zdk::testing {

// Expected code, written an instruction at a time.
struct Code {
  // Each method opens a new writer on these bytes and adds to their end, then returns the object,
  // so that calls chain as in Code().Field(3).End().bytes.
  CompiledCode bytes;

  Code& Op(Opcode op) {
    CodeWriter(bytes).Op(op);
    return *this;
  }
  Code& Number(double value, int pointCount = 0) {
    CodeWriter(bytes).Number(value, pointCount);
    return *this;
  }
  Code& Field(int index) {
    CodeWriter(bytes).WithOperand(Opcode::Field, index);
    return *this;
  }
  Code& Previous(int index) {
    CodeWriter(bytes).WithOperand(Opcode::PreviousField, index);
    return *this;
  }
  Code& Parameter(int number) {
    CodeWriter(bytes).WithOperand(Opcode::Parameter, number);
    return *this;
  }
  Code& PreviousParameter(int number) {
    CodeWriter(bytes).WithOperand(Opcode::PreviousParameter, number);
    return *this;
  }
  Code& Text(std::string_view text) {
    CodeWriter(bytes).String(text);
    return *this;
  }
  Code& Date(DayNumber day) {
    CodeWriter(bytes).Date(day);
    return *this;
  }
  Code& Call(BuiltinSlot slot, int arguments, bool logical = false) {
    CodeWriter(bytes).Call(Opcode::Call, static_cast<int>(slot), logical, arguments);
    return *this;
  }
  Code& UdfCall(int number, int arguments) {
    CodeWriter(bytes).Call(Opcode::UdfCall, number, false, arguments);
    return *this;
  }
  // A jump whose distance, counted from its operand, is worked out by hand.
  Code& Jump(Opcode op, int distance) {
    CodeWriter writer(bytes);
    // The distance counts from where the operand begins, so with the operand at 10 and a distance
    // of 7 the target is 17. The caller must count the operand's own size and the code in between;
    // a target further on need not be written yet.
    const std::size_t operand = writer.Jump(op);
    writer.PatchJump(operand, operand + distance);
    return *this;
  }
  Code& End() { return Op(Opcode::End); }
};

// The columns, by their index in the field list.
enum Column : int {
  // The order must match the AddColumn calls in the constructor, since a field's index is its
  // place in the list: NAME is added third and has index 2. The first calculated field gets index
  // 9.
  kAmount,
  kQuantity,
  kName,
  kShipped,
  kPaid,
  kNotes,
  kOrderCity,
  kCustomerCity,
  kRate
};

class CompileFixture : public ::testing::Test {
 protected:
  CompileFixture() {
    report.tables[kMasterSlot].emplace().alias = "ORDERS";
    report.tables[1].emplace().alias = "CUSTOMER";
    AddColumn("AMOUNT", TypeBit::Number, 0, 10, 2);
    AddColumn("QTY", TypeBit::Number, 0, 5, 0);
    AddColumn("NAME", {}, 1, 30);
    AddColumn("SHIPPED", TypeBit::Date, 0, 8);
    AddColumn("PAID", TypeBit::Logical, 0, 1);
    AddColumn("NOTES", TypeBit::Memo, 0, 254);
    AddColumn("CITY", {}, 0, 20);
    // CITY now stands in both tables, so the name alone does not tell the two columns apart; the
    // slot does.
    AddColumn("CITY", {}, 1, 25);
    AddColumn("RATE", TypeBit::Number, 0, 8, 3);
  }

  FieldRecord& AddColumn(std::string_view name, TypeWord type, int slot, int width,
                         int decimals = 0) {
    FieldRecord& field = report.fields.CreateField();
    field.name = name;
    field.typeWord = type;
    field.tableSlot = slot;
    field.isColumn = true;
    field.displayWidth = width;
    field.decimals = decimals;
    // The first type that fits decides. A logical column has no case of its own and gets the text
    // format, as does one with an empty type word.
    field.displayFormat.word = type.Has(TypeBit::Number) ? DisplayFormat::kNumber
                               : type.Has(TypeBit::Date) ? DisplayFormat::kDate
                               : type.Has(TypeBit::Memo) ? DisplayFormat::kWrappedText
                                                         : DisplayFormat::kText;
    field.source.columnLength = width;
    return field;
  }

  // A calculated field of the report, not compiled yet.
  FieldRecord& AddCalculated(std::string_view name, std::string_view formula,
                             TypeWord type = TypeBit::Number) {
    // Tests go on using the returned reference after adding further fields, so CreateField must
    // not move earlier records.
    FieldRecord& field = report.fields.CreateField();
    field.name = name;
    field.typeWord = type | TypeWord{TypeBit::Calculated, TypeBit::FromRecord};
    field.tableSlot = kConstantSlot;
    field.formula = formula;
    return field;
  }

  CompileResult Compile(std::string_view formula, FieldRecord* field = nullptr,
                        CompileMode mode = CompileMode::Loaded) {
    return CompileExpression(scope, formula, field, mode);
  }

  Settings settings;
  Job job;
  // Members are built in the order declared: settings and job must come before the report that
  // takes them, and report and functions before scope.
  Report report{settings, job};
  UdfLibrary functions;
  // No data source is given here; the test of SQL expressions builds a scope of its own with one.
  FormulaScope scope{report, functions};
};

}  // namespace zdk::testing
