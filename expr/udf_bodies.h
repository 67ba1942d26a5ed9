// How the interpreter reaches the bodies of user-defined functions: by the number that a call
// names, and nothing more. Whoever keeps the functions implements this.

#pragma once

#include <optional>
#include <string_view>

#include "model/field_value.h"

namespace zdk {

// The compiled body of a user-defined function, as the interpreter runs it: parameters are read
// by number, not as fields.
struct UdfBody {
  std::string_view code;
  ValueType resultType = ValueType::Number;  // what a call gives when it cannot be entered
};

class UdfBodies {
 public:
  // Nothing for an unknown number, or for a function whose body has not compiled. The code lasts
  // as long as the function does.
  virtual std::optional<UdfBody> FindUdfBody(int number) const = 0;

 protected:
  ~UdfBodies() = default;
};

}  // namespace zdk
