// User-defined functions: their declarations, the file they are read from, and formulas that call
// them.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "compile_fixture.h"
#include "tests/support/library_writer.h"
#include "tests/support/scratch_directory.h"

namespace zdk::testing {
namespace {

using Bytes = std::basic_string<std::uint8_t>;

struct DeclarationCase {
  std::string_view declaration;
  DeclarationError error;
  Bytes arguments = {};
};

TEST(UdfDeclaration, ParametersAndTheirFaults) {
  const UdfLibrary library;
  const DeclarationCase cases[] = {
      {"TAX(N_AMOUNT, c_code)", DeclarationError::None, {2, 1, 4}},
      {"  WHEN (D_DAY,L_FLAG,M_TEXT) ", DeclarationError::None, {3, 7, 0x41, 9}},
      {"NOW()", DeclarationError::None, {1, 6}},
      {"NOW( )", DeclarationError::None, {1, 6}},
      {"F(N_A,)", DeclarationError::EmptyParameter},
      {"F N_A", DeclarationError::NoParameterList},
      {"F(N_A", DeclarationError::NoClosingParenthesis},
      {"F(X_A)", DeclarationError::BadParameterName},
      {"F(N_1)", DeclarationError::BadParameterName},
      {"F(NA)", DeclarationError::BadParameterName},
      {"F(N_A, C_A)", DeclarationError::DuplicateParameter},
      {"B AD(N_A)", DeclarationError::BadName},
      {"B-D(N_A)", DeclarationError::BadName},
      {"(N_A)", DeclarationError::BadName},
      // The name abbreviates SUBSTR, or its first four letters do.
      {"SUBS(N_A)", DeclarationError::NameTaken},
      {"subsx(N_A)", DeclarationError::AbbreviationTaken},
      {"UPPER(C_A)", DeclarationError::NameTaken},
  };
  for (const DeclarationCase& each : cases) {
    const UdfDeclaration declaration = library.ParseUdfDeclaration(each.declaration, 1);
    EXPECT_EQ(static_cast<int>(declaration.error), static_cast<int>(each.error))
        << each.declaration;
    if (each.error == DeclarationError::None) {
      EXPECT_EQ(declaration.arguments, each.arguments) << each.declaration;
      EXPECT_EQ(declaration.parameters.Count(), each.arguments[1] == 6 ? 0 : each.arguments[0]);
    }
  }
  const UdfDeclaration tax = library.ParseUdfDeclaration("TAX(N_AMOUNT, C_CODE)", 1);
  EXPECT_EQ(tax.name, "TAX");
  EXPECT_EQ(tax.parameters[1].name, "CODE");
  EXPECT_TRUE(tax.parameters[0].typeWord.Has(TypeBit::Number));
  EXPECT_EQ(library.ParseUdfDeclaration("B AD(N_A)", 1).errorPosition, 1);
}

// A file of user functions written byte for byte, and a report whose formulas call them.
class UdfFile : public CompileFixture {
 protected:
  UdfFile() { settings.linkDirectory = directory.Path().string() + "/"; }

  // One function's record, as the designer stores it.
  void Function(std::string_view name, std::string_view declaration, std::string_view body,
                TypeWord result = TypeBit::Number) {
    std::string header(9, '\0');
    header[0] = 1;
    header[8] = 1;  // the texts are ANSI
    std::string type;
    ByteWriter(type).U16(result.Stored());
    writer.Object(std::string(name))
        .Item(1, header)
        .Item(4, type)
        .Item(5, declaration)
        .Item(6, body)
        .Item(7, std::string("\x07\x00", 2))
        .Item(2);
  }

  UdfFileResult Load() {
    writer.Write(directory.File("zdk.udf"));
    return functions.LoadUdfLibrary(settings);
  }

  const UdfRecord* Named(std::string_view name) const {
    for (const UdfRecord& record : functions.Records()) {
      if (record.name == name) return &record;
    }
    return nullptr;
  }

  ScratchDirectory directory;
  LibraryWriter writer{LibraryType::Functions, 64};
};

TEST_F(UdfFile, FunctionsThatCallLaterOnesCompileInALaterPass) {
  Function("TWICE", "TWICE(N_X)", "DOUBLE(X) ");
  Function("DOUBLE", "DOUBLE(N_X)", "X * 2");
  Function("GREET", "GREET(C_WHO)", "'Hello ' + WHO", {});
  ASSERT_EQ(Load(), UdfFileResult::Ok);

  const UdfRecord* twice = Named("TWICE");
  const UdfRecord* twiceCalls = Named("DOUBLE");
  ASSERT_TRUE(twice && twiceCalls && Named("GREET"));
  EXPECT_EQ(twice->code, Code().Parameter(0).UdfCall(twiceCalls->number, 1).End().bytes);
  EXPECT_EQ(twice->valueType, UdfValueType::Number);
  EXPECT_EQ(twice->fileWord, 7);
  EXPECT_EQ(Named("GREET")->valueType, UdfValueType::Text);
  // Room for the call's name written in full: twenty characters less the six written.
  EXPECT_EQ(twice->body.size(), std::string("DOUBLE(X)").size() + 14);

  const CompileResult result = Compile("TWICE(QTY) + 1");
  ASSERT_TRUE(result);
  EXPECT_EQ(
      result.code,
      Code().Field(kQuantity).UdfCall(twice->number, 1).Number(1).Op(Opcode::Plus).End().bytes);
  // Abbreviated from four letters, like the built-in functions.
  EXPECT_TRUE(Compile("GREE(NAME)"));
  EXPECT_EQ(Compile("TWICE(NAME)").error, CompileError::ArgumentKind);
  EXPECT_EQ(Compile("TWICE(1, 2)").error, CompileError::TooManyArguments);
}

TEST_F(UdfFile, OfTwoFunctionsThatCallEachOtherTheFirstHasNoCode) {
  Function("PING", "PING(N_X)", "PONG(X) + 1");
  Function("PONG", "PONG(N_X)", "PING(X) - 1");
  ASSERT_EQ(Load(), UdfFileResult::Ok);
  ASSERT_TRUE(Named("PING") && Named("PONG"));
  EXPECT_FALSE(Named("PING")->HasCode());
  EXPECT_TRUE(Named("PONG")->HasCode());
  // Calls still compile; there is just no body to run.
  EXPECT_TRUE(Compile("PING(1)"));
}

TEST_F(UdfFile, RecordsThatDoNotFitAreDropped) {
  Function("GOOD", "GOOD()", "1");
  Function("OTHER", "NAMED(N_X)", "X");
  Function("TEXTY", "TEXTY(N_X)", "'a'");
  Function("SUBS", "SUBS(C_A)", "A");
  Function("UNSURE", "UNSURE(N_X)", "X +");
  // Neither the criteria nor the data source can serve a function.
  Function("ASKS", "ASKS()", "QUERY()", {});
  Function("SQL", "SQL()", "SQLEXP('1')");
  ASSERT_EQ(Load(), UdfFileResult::Ok);
  EXPECT_TRUE(Named("GOOD"));
  EXPECT_EQ(Named("GOOD")->arguments, Bytes({1, 6}));
  EXPECT_TRUE(Compile("GOOD()"));
  EXPECT_EQ(Compile("GOOD(1)").error, CompileError::TooManyArguments);
  // A body that does not compile, or not to the declared type, is kept without code in the last
  // try; a declaration that does not fit drops the function.
  for (std::string_view name : {"UNSURE", "TEXTY", "ASKS", "SQL"}) {
    ASSERT_TRUE(Named(name)) << name;
    EXPECT_FALSE(Named(name)->HasCode()) << name;
  }
  EXPECT_FALSE(Named("OTHER") || Named("SUBS"));
}

TEST_F(UdfFile, ParametersWhosePreviousValueIsReadMustBeFields) {
  Function("CHANGE", "CHANGE(N_X)", "X - PREVIOUS(X)");
  ASSERT_EQ(Load(), UdfFileResult::Ok);
  const UdfRecord* change = Named("CHANGE");
  ASSERT_TRUE(change);
  EXPECT_EQ(change->arguments, Bytes({1, 1 | kPreviousParameterBit}));
  EXPECT_EQ(change->code, Code()
                              .Parameter(0)
                              .PreviousParameter(0)
                              .Call(BuiltinSlot::PREVIOUS, 1)
                              .Op(Opcode::Minus)
                              .End()
                              .bytes);
  EXPECT_TRUE(change->resultWord.Has(TypeBit::UsesPrevious));

  EXPECT_EQ(Compile("CHANGE(QTY + 1)").error, CompileError::FieldRequired);
  EXPECT_TRUE(Compile("CHANGE(QTY)"));
  EXPECT_TRUE(report.fields[kQuantity].typeWord.Has(TypeBit::KeepsPrevious));
  FieldRecord& field = AddCalculated("DELTA", "CHANGE(AMOUNT)");
  EXPECT_TRUE(Compile(field.formula, &field).resultType.Has(TypeBit::UsesPrevious));
}

TEST_F(UdfFile, TheTypePassFollowsCallsIntoTheirBodies) {
  Function("DOUBLE", "DOUBLE(N_X)", "X * 2");
  // Calls itself without end: the pass stops entering it after 128 calls.
  Function("DEEP", "DEEP(N_X)", "IIF(X > 1, DEEP(X - 1), X)");
  // Each call holds fifteen operands while it waits for the next: the type stack overflows
  // before the calls reach 128, and the field is shown as any number is.
  std::string heavy;
  for (int i = 0; i < 15; ++i) heavy += "X+(";
  heavy += "HEAVY(X)" + std::string(15, ')');
  Function("HEAVY", "HEAVY(N_X)", heavy);
  ASSERT_EQ(Load(), UdfFileResult::Ok);
  struct Shown {
    std::string_view formula;
    int width;
    int decimals;
  };
  // AMOUNT has 8 digits and 2 decimals, QTY 5 digits.
  for (const Shown& each :
       {Shown{"DOUBLE(AMOUNT)", 11, 2}, Shown{"DEEP(QTY)", 5, 0}, Shown{"HEAVY(AMOUNT)", 1, 0}}) {
    FieldRecord& field = AddCalculated("F", each.formula);
    const CompileResult result = Compile(field.formula, &field);
    ASSERT_TRUE(result) << each.formula;
    field.code = result.code;
    InferExpressionType(scope, field);
    EXPECT_EQ(field.displayWidth, each.width) << each.formula;
    EXPECT_EQ(field.decimals, each.decimals) << each.formula;
  }
}

TEST_F(UdfFile, AnUnchangedFileIsNotReadAgain) {
  Function("ONE", "ONE()", "1");
  ASSERT_EQ(Load(), UdfFileResult::Ok);
  const std::string path = directory.File("zdk.udf");
  const auto stamp = std::filesystem::last_write_time(path);

  LibraryWriter other(LibraryType::Functions, 64);
  writer = other;
  Function("TWO", "TWO()", "2");
  writer.Write(path);
  std::filesystem::last_write_time(path, stamp);
  ASSERT_EQ(functions.LoadUdfLibrary(settings), UdfFileResult::Ok);
  EXPECT_TRUE(Named("ONE"));

  std::filesystem::last_write_time(path, stamp + std::chrono::seconds(5));
  ASSERT_EQ(functions.LoadUdfLibrary(settings), UdfFileResult::Ok);
  EXPECT_FALSE(Named("ONE"));
  EXPECT_TRUE(Named("TWO"));
}

TEST_F(UdfFile, FilesThatAreMissingOrOfAnotherKind) {
  EXPECT_EQ(functions.LoadUdfLibrary(settings), UdfFileResult::Ok);
  EXPECT_TRUE(functions.Records().empty());

  LibraryWriter reports(LibraryType::Reports, 64);
  reports.Object("R").Raw("x");
  reports.Write(directory.File("zdk.udf"));
  EXPECT_EQ(functions.LoadUdfLibrary(settings), UdfFileResult::WrongType);

  // A body that claims more bytes than the record holds.
  writer.Object("CUT")
      .Item(1, std::string(1, '\1'))
      .Item(5, "CUT()")
      .Raw(
          "\x06\xE8\x03"
          "1");
  EXPECT_EQ(Load(), UdfFileResult::Unreadable);
}

}  // namespace
}  // namespace zdk::testing
