/*
 * Builds the small report and the file of user functions that the formula tests run against, then
 * carries formula text through compiling and evaluation and checks what comes out. The constructor
 * fills the fields, writes the function library to a scratch directory, loads it, and makes the
 * interpreter last. Text formulas are compiled first and run only if that worked; the four
 * checkers share this path and compare outcome, type, no-value flag and value. Calculated fields
 * are compiled the loader's way instead and keep their code, type and level in the report.
 */
#include "tests/expr/language_fixture.h"

#include "zdk/bytes.h"

namespace zdk::testing {
namespace {

// One function's record, as the designer stores it: a header saying the texts are ANSI, the
// result type, the declaration, the body and the file word.
void WriteFunction(LibraryWriter& writer, std::string_view name, std::string_view declaration,
                   std::string_view body, TypeWord result) {
  std::string header(9, '\0');
  header[0] = 1;
  header[8] = 1;
  std::string type;
  ByteWriter(type).U16(result.Stored());
  writer.Object(std::string(name))
      .Item(1, header)
      .Item(4, type)
      .Item(5, declaration)
      .Item(6, body)
      .Item(7, std::string("\x01\x00", 2))
      .Item(2);
}

// Stored ids are made one above the index, so code that confuses the two finds the wrong field:
// the field at index 0 has id 1.
FieldRecord& WithValue(FieldRecord& field) {
  field.hasCurrentValue = true;
  field.storedId = field.index + 1;
  return field;
}

}  // namespace

// Columns are created in the order of the Column enum, because tests use its values as indexes:
// report.fields[kAmount] has to be AMOUNT.
LanguageTest::LanguageTest() {
  builder.settings.linkDirectory = directory.Path().string() + "/";

  FieldRecord& amount = WithValue(builder.Column("AMOUNT"));
  amount.current.value.number = 12.5;
  // Of these columns AMOUNT alone has a previous value, so PREVIOUS(AMOUNT) is 10 while
  // PREVIOUS(QTY) falls back to the empty value.
  amount.hasPreviousValue = true;
  amount.previous.value.number = 10;
  amount.current.before.number = 10;
  WithValue(builder.Column("QTY")).current.value.number = 3;
  WithValue(builder.Column("NAME", kMasterSlot, ValueType::Text)).current.value.text = "Robot";
  WithValue(builder.Column("SHIPPED", kMasterSlot, ValueType::Date)).current.value.date =
      DayOf(1996, 3, 15);
  WithValue(builder.Column("PAID", kMasterSlot, ValueType::Logical)).current.value.logical = true;
  FieldRecord& discount = WithValue(builder.Column("DISCOUNT"));
  discount.stateByte.Set(StateBit::Null);
  discount.current.value.attributeBits = NoValue::Unavailable;
  WithValue(builder.Column("CITY", kMasterSlot, ValueType::Text)).current.value.text = "Bergen";
  WithValue(builder.Column("CITY", 1, ValueType::Text)).current.value.text = "Oslo";
  report.tables[kMasterSlot]->alias = "ORDERS";
  report.tables[1]->alias = "CUSTOMER";

  LibraryWriter writer(LibraryType::Functions, 64);
  // QUAD comes before TWICE, so it compiles only in the reader's second pass.
  WriteFunction(writer, "QUAD", "QUAD(N_X)", "TWICE(TWICE(X))", TypeBit::Number);
  WriteFunction(writer, "TWICE", "TWICE(N_X)", "X * 2", TypeBit::Number);
  WriteFunction(writer, "CHANGE", "CHANGE(N_X)", "X - PREVIOUS(X)", TypeBit::Number);
  // A text result is written as an empty type word; number and logical results each have a bit.
  WriteFunction(writer, "GREET", "GREET(C_WHO)", "'Hello ' + TRIM(WHO)", {});
  WriteFunction(writer, "LATE", "LATE(D_DAY)", "DAY > {1/1/1996}", TypeBit::Logical);
  WriteFunction(writer, "ANSWER", "ANSWER()", "6 * 7", TypeBit::Number);
  WriteFunction(writer, "FOREVER", "FOREVER(N_X)", "FOREVER(X + 1) * 2", TypeBit::Number);
  writer.Write(directory.File("zdk.udf"));
  // Loading finds the file through the settings, so the link directory must be set and the file
  // written by now.
  EXPECT_EQ(functions.LoadUdfLibrary(builder.settings), UdfFileResult::Ok);

  run.parameters["REGION"] = "North";
  // As the last member of the class, the interpreter is destroyed before the scope, run and
  // functions it was given.
  interpreter = std::make_unique<Interpreter>(scope, run, &functions);
}

CompileResult LanguageTest::CompileText(std::string_view formula) {
  CompileResult result = CompileExpression(scope, formula, nullptr, CompileMode::NewText);
  EXPECT_TRUE(result) << formula << ": error " << static_cast<int>(result.error) << " at "
                      << result.position;
  return result;
}

// A missing value is no failed evaluation: 1 / 0 ends with Ok and only sets noValue.
LanguageTest::Result LanguageTest::RunCode(const CompiledCode& code, ValueType type) {
  Result outcome;
  outcome.type = type;
  outcome.result = interpreter->EvaluateExpression(code, type, outcome.value);
  outcome.noValue = outcome.value.attributeBits.Any();
  return outcome;
}

LanguageTest::Result LanguageTest::Run(std::string_view formula) {
  const CompileResult compiled = CompileText(formula);
  // CompileText has already failed the test without ending it, so an outcome other than Ok is
  // returned in place of running unusable code.
  if (!compiled) return {.result = EvaluationResult::BadCode};
  return RunCode(compiled.code, ValueTypeOf(compiled.resultType));
}

void LanguageTest::ExpectNumbers(const std::vector<NumberCase>& cases) {
  for (const NumberCase& each : cases) {
    SCOPED_TRACE(each.formula);
    const Result outcome = Run(each.formula);
    EXPECT_EQ(outcome.result, EvaluationResult::Ok);
    EXPECT_EQ(outcome.type, ValueType::Number);
    EXPECT_EQ(outcome.noValue, each.noValue);
    // Without a value the number has to be 0, whatever the case lists; the other checkers still
    // compare with the listed value.
    EXPECT_DOUBLE_EQ(outcome.value.number, each.noValue ? 0.0 : each.expected);
  }
}

void LanguageTest::ExpectTexts(const std::vector<TextCase>& cases) {
  for (const TextCase& each : cases) {
    SCOPED_TRACE(each.formula);
    const Result outcome = Run(each.formula);
    EXPECT_EQ(outcome.result, EvaluationResult::Ok);
    EXPECT_EQ(outcome.type, ValueType::Text);
    EXPECT_EQ(outcome.noValue, each.noValue);
    EXPECT_EQ(outcome.value.text, each.expected);
  }
}

void LanguageTest::ExpectDates(const std::vector<DateCase>& cases) {
  for (const DateCase& each : cases) {
    SCOPED_TRACE(each.formula);
    const Result outcome = Run(each.formula);
    EXPECT_EQ(outcome.result, EvaluationResult::Ok);
    EXPECT_EQ(outcome.type, ValueType::Date);
    EXPECT_EQ(outcome.noValue, each.noValue);
    EXPECT_EQ(DateText(outcome.value.date), DateText(each.expected));
  }
}

void LanguageTest::ExpectLogicals(const std::vector<LogicalCase>& cases) {
  for (const LogicalCase& each : cases) {
    SCOPED_TRACE(each.formula);
    const Result outcome = Run(each.formula);
    EXPECT_EQ(outcome.result, EvaluationResult::Ok);
    EXPECT_EQ(outcome.type, ValueType::Logical);
    EXPECT_EQ(outcome.noValue, each.noValue);
    EXPECT_EQ(outcome.value.logical, each.expected);
  }
}

FieldRecord& LanguageTest::Calculated(std::string name, std::string formula) {
  FieldRecord& field = builder.Calculated(std::move(name), {});
  field.storedId = field.index + 1;
  field.tableSlot = kConstantSlot;
  field.formula = std::move(formula);
  // The field is passed along, so its formula must be stored in it first.
  const CompileResult result = CompileExpression(scope, field.formula, &field, CompileMode::Loaded);
  EXPECT_TRUE(result) << field.formula << ": error " << static_cast<int>(result.error);
  field.code = result.code;
  // This replaces the whole type word, so bits such as AfterTotals survive only because they come
  // in the compiler's result type.
  field.typeWord = result.resultType | TypeWord{TypeBit::Calculated, TypeBit::FromRecord};
  field.tableSlot = result.dataLevel;
  field.sourceIndex = result.levelField;
  return field;
}

const UdfRecord& LanguageTest::Function(std::string_view name) const {
  for (const UdfRecord& record : functions.Records()) {
    if (record.name == name) return record;
  }
  // A reference has to be returned even for an unknown name, so the first record stands in, which
  // needs a library that is not empty.
  ADD_FAILURE() << "no function " << name;
  return functions.Records().front();
}

}  // namespace zdk::testing
