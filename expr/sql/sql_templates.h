// The SQL forms of the operators and built-in functions, as ZDKSQL.INI gives them for one data
// source. A template is SQL with placeholders: %1 to %9 stand for the operands, %% for a percent
// sign, %0 ends the template, and a percent sign before anything else is dropped with it.

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expr/builtin_table.h"
#include "expr/opcodes.h"
#include "platform/os/profile.h"
#include "zdk/day_number.h"

namespace zdk {

// The answer of the driver to an information request about the scalar functions it supports.
using OdbcInfoQuery = std::function<std::uint32_t(int infoType)>;

// The ODBC scalar functions whose escapes a template of the ODBC section may use.
struct OdbcScalarFunction {
  std::string_view name;
  int infoType;  // the request whose answer holds the function's bit
  std::uint32_t mask;
};

inline constexpr int kOdbcScalarFunctionCount = 50;
extern const std::array<OdbcScalarFunction, kOdbcScalarFunctionCount> kOdbcScalarFunctions;

// Which of the functions the driver supports, in table order.
std::vector<bool> ProbeOdbcScalarFunctions(const OdbcInfoQuery& query);

// Writes every call of a supported scalar function as its escape. Empty when the text calls any
// function that is not one of them, or that the driver lacks.
std::string WrapOdbcScalarCalls(std::string_view text, const std::vector<bool>& supported);

// Fills a template. Nothing when a placeholder names an operand that is not there.
std::optional<std::string> ExpandTemplate(std::string_view pattern,
                                          const std::vector<std::string>& operands);

// Where the templates of a source are looked for: its platform's section first (the matched
// platform's name, or else the DBMS name), then "Common", then "ODBC".
struct SqlTemplateSource {
  std::string sourceName;
  std::string section;
  OdbcInfoQuery odbcInfo;  // may be empty: then the driver supports no scalar function
};

class SqlTemplates {
 public:
  // The text of one key, looked up as the source's templates are; empty when there is none.
  static std::string Lookup(const os::Profile& file, const SqlTemplateSource& source,
                            const std::vector<bool>& supported, std::string_view key);

  // Reads every template for `source`, unless they were read for a source of that name already.
  void Load(const os::Profile& file, const SqlTemplateSource& source);
  void Clear();

  bool IsLoadedFor(std::string_view sourceName) const {
    return loaded_ && loadedFor_ == sourceName;
  }

  // Null where there is no template.
  const std::string* Operator(Opcode opcode) const;
  const std::string* Function(int slot) const;

  // The SQL of a date constant: the DateFormat picture filled, or else the ODBC date escape.
  std::string FormatDate(DayNumber day) const;

 private:
  bool loaded_ = false;
  std::string loadedFor_;
  std::array<std::optional<std::string>, kOpcodeCount> operators_;
  std::array<std::optional<std::string>, kBuiltinSlots> functions_;
};

// The settings key of an operator or a function; empty for one that never translates.
std::string_view OperatorTemplateKey(Opcode opcode);
std::string_view FunctionTemplateKey(int slot);

// Fills a DateFormat picture: %yyyy, %yy, %mm and %dd in either case stand for the four-digit
// year, the year less 1900, the month and the day.
std::string FillDatePicture(std::string_view picture, DayNumber day);

}  // namespace zdk
