// The fixed sizes that compiling works within. They stand where a user can meet them: a formula
// longer than the compile buffer, or nested deeper than these allow, is refused with an error.

#pragma once

#include <cstddef>

#include "base/text.h"

namespace zdk {

// The evaluation memory that the compiler, the type pass and the interpreter take turns in.
constexpr std::size_t kEvaluationBlockSize = 50000;

// The prepared text of a formula, with its terminating zero.
constexpr std::size_t kCompileTextSize = 512;
constexpr std::size_t kMaxFormulaLength = kCompileTextSize - 1;

// The quoted ranges of one formula.
constexpr int kMaxQuotedRanges = 199;

// The parse stack and the code take the two halves of the block below its last kilobyte.
constexpr std::size_t kParseStackSize = (kEvaluationBlockSize - 1024) / 2;
constexpr std::size_t kCodeBufferSize = kEvaluationBlockSize - 1024 - kParseStackSize;

// IIF calls inside IIF calls.
constexpr int kMaxIifDepth = 100;

// The type pass shares the interpreter's value stack, below its two text work buffers.
constexpr std::size_t kTypeStackBytes = kEvaluationBlockSize - 2 * kMaxTextLength - 2;
constexpr std::size_t kTypeDescriptorBytes = 18;  // as the block counts one descriptor
constexpr std::size_t kTypeStackLimit = kTypeStackBytes / kTypeDescriptorBytes;

// Calls of user-defined functions open at once, and their arguments all together.
constexpr int kMaxUdfFrames = 128;
constexpr int kMaxUdfFrameArguments = 128;

}  // namespace zdk
