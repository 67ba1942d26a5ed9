// Evaluation runs on the path of every record, so once an interpreter is made it allocates
// nothing. These count the calls of operator new around repeated evaluations.

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/expr/formula_fixture.h"
#include "tests/expr/language_fixture.h"

namespace {

// Counting is switched on only around the code under test, so that compiling formulas, warming up
// and the test framework itself do not show in the count.
std::atomic<bool> counting = false;
std::atomic<long> allocations = 0;

void* Allocate(std::size_t size) {
  if (counting) ++allocations;
  // malloc may return null for a size of 0, while operator new must give a valid pointer, so at
  // least one byte is asked for.
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}

}  // namespace

// The test program's own allocation functions, so that every allocation is seen.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The nothrow forms report failure by returning null, so they cannot go through Allocate, which
// throws.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size ? size : 1);
}
// Every block comes from malloc, in whichever form of new it was asked for, so each form of delete
// must give it back with free.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace zdk::testing {
namespace {

using Allocation = FormulaTest;

// The fields are made in the order 0 number, 1 text, 2 date, 3 memo, which is how FieldAt refers
// to them in the formulas.
TEST_F(Allocation, EvaluationAllocatesNothingOnceWarmed) {
  NumberField(12.5);
  TextField("Smith, John");
  DateField(DayOf(1994, 12, 25));
  MemoField("a memo");
  // Among the ordinary calls are a division by zero and a REPLICATE that asks for 10000
  // characters, so that errors and long texts are also held to the rule.
  const std::vector<CompiledCode> formulas = {
      Compile(Binary(Opcode::Plus, FieldAt(0), Binary(Opcode::Divide, Num(1), Num(0)))),
      Compile(Call("FLIP", {FieldAt(1), Str(",")})),
      Compile(Binary(Opcode::Concatenate, Call("UPPER", {FieldAt(1)}),
                     Call("REPLICATE", {Str("ab"), Num(5000)}))),
      Compile(Call("STRREP", {FieldAt(1), Str("h"), Str("HH")})),
      Compile(Call("TRANSFORM", {FieldAt(0), Str("@( 9,999.99")})),
      Compile(Call("SPELLNUM", {Num(-123456789)})),
      Compile(Call("DTOC", {Call("ADDMONS", {FieldAt(2), Num(14)})})),
      Compile(Call("CASE", {Num(2), Num(1), Str("a"), Num(2), Str("b"), Str("z")})),
      Compile(Call("INLIST", {Str("b"), Str("a"), Str("b")})),
      Compile(Iif(Binary(Opcode::Contains, Str("oh"), FieldAt(1)), Call("SOUNDEX", {FieldAt(1)}),
                  Call("STR", {FieldAt(0), Num(8), Num(3)}))),
      Compile(Call("LIKE", {Str("*memo"), FieldAt(3)})),
      Compile(Call("CTOD", {Str("12/25/94")})),
      Compile(Call("QUERY")),
  };
  FieldValue result;
  // The result is reused for every formula. With room for the longest text reserved beforehand,
  // storing a result never has to grow the string.
  result.text.reserve(kMaxTextLength + 1);
  // One uncounted round, in which buffers that are kept between evaluations may still grow to
  // their size.
  for (const CompiledCode& code : formulas) {
    interpreter->EvaluateExpression(code, ValueType::Text, result);
  }
  counting = true;
  for (int round = 0; round < 50; ++round) {
    for (const CompiledCode& code : formulas) {
      interpreter->EvaluateExpression(code, ValueType::Text, result);
    }
  }
  // Switched off before the check, as the framework may allocate when it compares and reports.
  counting = false;
  EXPECT_EQ(allocations, 0);
}

using CompiledAllocation = LanguageTest;

// The bodies of user functions come from the function file as the interpreter runs them.
TEST_F(CompiledAllocation, CallsOfUserFunctionsAllocateNothing) {
  std::vector<CompiledCode> formulas;
  for (std::string_view formula : {"QUAD(QTY) + CHANGE(AMOUNT)", "GREET(NAME) + CUSTOMER.CITY",
                                   "IIF(LATE(SHIPPED), TWICE(DISCOUNT), 0)"}) {
    // Compiling allocates, so all formulas are ready before the count starts.
    formulas.push_back(CompileText(formula).code);
  }
  FieldValue result;
  result.text.reserve(kMaxTextLength + 1);
  for (const CompiledCode& code : formulas) {
    interpreter->EvaluateExpression(code, ValueType::Text, result);
  }
  counting = true;
  for (int round = 0; round < 50; ++round) {
    for (const CompiledCode& code : formulas) {
      interpreter->EvaluateExpression(code, ValueType::Text, result);
    }
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
}

// Proves that the replaced operators are really in use; without it, a count of 0 in the other
// tests could mean that nothing was counted.
TEST_F(Allocation, TheCountSeesAnAllocation) {
  counting = true;
  auto block = std::make_unique<int>(1);
  counting = false;
  EXPECT_GE(allocations, 1);
  // The count is shared by the whole program and the other tests expect exactly 0, so the
  // allocation made here must not stay in it.
  allocations = 0;
}

}  // namespace
}  // namespace zdk::testing
