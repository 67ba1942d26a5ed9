// Compiling against a context of names that need not be a report's: user functions are compiled
// against their parameters.

#pragma once

#include "expr/compile.h"
#include "expr/compile_context.h"

namespace zdk {

// Exactly one of `field` and `udf` may be given.
CompileResult CompileInContext(const CompileContext& context, std::string_view text,
                               FieldRecord* field, UdfRecord* udf, CompileMode mode);

}  // namespace zdk
