// Formulas that call functions of an outside library, built beside these tests and loaded for real.

#include "tests/expr/formula_fixture.h"

namespace zdk::testing {
namespace {

using OutsideFunctions = FormulaTest;

const std::string kLibrary = ZDK_EXPR_TEST_LIBRARY;

TEST_F(OutsideFunctions, CallsANamedFunctionWithTheText) {
  ExpectTexts({{Call("CDLL", {Str(kLibrary), Str("ReverseText"), Str("stressed")}), "desserts"},
               {Call("CDLL", {Str(kLibrary + "  "), Str("ReverseText "), Str("ab  ")}), "ba"},
               {Call("CDLL", {Str(kLibrary), Str("ReverseText"), Str("")}), ""}});
}

TEST_F(OutsideFunctions, AFailureGivesTheEmptyTextWithTheErrorBit) {
  ExpectTexts({// The function wrote into the buffer but said that it failed.
               {Call("CDLL", {Str(kLibrary), Str("RefuseText"), Str("x")}), "", true},
               {Call("CDLL", {Str(kLibrary), Str("NoSuchFunction"), Str("x")}), "", true},
               {Call("CDLL", {Str("/nowhere/missing.so"), Str("ReverseText"), Str("x")}), "", true},
               {Call("CDLL", {Str("MISSING.DLL"), Str("ReverseText"), Str("x")}), "", true},
               {Call("CDLL", {Str(""), Str("ReverseText"), Str("x")}), "", true},
               {Call("CDLL", {Str(kLibrary), Str(""), Str("x")}), "", true}});
}

TEST_F(OutsideFunctions, AFunctionThatWritesTooFarIsCutAtTheLongestText) {
  ExpectTexts(
      {{Call("CDLL", {Str(kLibrary), Str("FillBuffer"), Str("x")}), std::string(8000, 'z')},
       {Call("CDLL", {Str(kLibrary), Str("OverrunBuffer"), Str("x")}), std::string(8000, 'o')},
       {Call("CDLL", {Str(kLibrary), Str("ThrowInstead"), Str("x")}), "", true}});
}

}  // namespace
}  // namespace zdk::testing
