// The user-defined functions: formulas with parameters that any expression of any report can call
// by name. They are read once from zdk.udf and serve every report of the run.

#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "base/settings.h"
#include "expr/builtin_table.h"
#include "expr/udf_bodies.h"
#include "model/field_list.h"

namespace zdk {

struct Report;

enum class UdfFileResult {
  Ok = 0,
  WrongType = 1,
  Unreadable = 3,
  CannotOpen = 5,
  InUse = 8,
  OpenFailed = -1,
};

// The value type of a function, as a call's result and in the kinds of its parameters.
enum class UdfValueType : std::uint8_t {
  Number = 1,
  Text = 4,
  Date = 7,
  Memo = 9,  // only while a body is compiled
  Logical = 0x41,
};

// The kind of a parameter whose previous value the body reads: the caller must pass a field.
constexpr std::uint8_t kPreviousParameterBit = 0x20;

// Bits of a function's result word besides its value type and dependence bits.
constexpr TypeWord kUdfKeptBit = TypeBit::LinkField;  // the file's own, kept through compiling
constexpr TypeWord kUdfUsedBit = TypeBit::Needed;     // called by a needed field

struct UdfRecord {
  int number = 0;  // what a call's code names it by
  TypeWord resultWord;
  UdfValueType valueType = UdfValueType::Text;
  int argumentCount = 0;  // at least 1: a function without parameters takes one omitted
  int fileWord = -1;      // the record's own word in the file; -1 when it has none
  std::string name;
  std::string declaration;
  // A count byte, then a kind for each parameter. Without parameters: count 1 and kind None.
  std::basic_string<std::uint8_t> arguments;
  std::string body;   // blank-padded, so that names can later be written in full
  CompiledCode code;  // empty until the body has compiled

  ArgumentTypeList ArgumentList() const { return arguments; }
  bool HasCode() const { return !code.empty(); }
};

// Why a declaration is refused.
enum class DeclarationError {
  None = 0,
  NameTaken = 1,  // also by an abbreviation of another function's name
  NoParameterList = 2,
  BadParameterName = 3,
  NoClosingParenthesis = 4,
  BadName = 5,
  DuplicateParameter = 6,
  EmptyParameter = 8,
  AbbreviationTaken = 9,  // the first four letters name another function
};

// A declaration such as NAME(N_COUNT, C_TEXT), and the parameters it declares as the fields that
// the body refers to. A parameter's field index is its position.
struct UdfDeclaration {
  DeclarationError error = DeclarationError::None;
  int errorPosition = 0;
  std::string name;
  std::basic_string<std::uint8_t> arguments;
  FieldList parameters;
};

// The functions also serve the interpreter, which finds a body by the number that a call names.
class UdfLibrary final : public UdfBodies {
 public:
  // Reads zdk.udf from the link directory unless it is unchanged since it was read last. A missing
  // file is no error: there are no functions.
  UdfFileResult LoadUdfLibrary(const Settings& settings);

  // `ownNumber` is the number of the function declared, so that its own name does not count as
  // taken.
  UdfDeclaration ParseUdfDeclaration(std::string_view declaration, int ownNumber) const;

  // In the order of their creation.
  const std::list<UdfRecord>& Records() const { return records_; }

  const UdfRecord* FindUdfByNumber(int number) const;
  UdfRecord* FindUdfByNumber(int number);

  std::optional<UdfBody> FindUdfBody(int number) const override;

  // Sets kUdfUsedBit on exactly the functions that the needed fields of the report call, directly
  // or through other functions.
  void MarkUsedUdfs(const Report& report);

  // A record with a fresh number, appended to the list.
  UdfRecord& NewUdfRecord();
  void DeleteUdfRecord(int number);
  void Clear() { records_.clear(); }

 private:
  class Reader;

  std::list<UdfRecord> records_;
  std::int64_t loadedStamp_ = 0;
};

}  // namespace zdk
