/*
 * Answers the formulas from whichever parts of the run are connected, and with a neutral value
 * where one is not: page 1, copy 1, no records, an empty memo.
 */
#include "engine/run/formula_run.h"

#include "base/text.h"

namespace zdk {

int FormulaRun::PageNumber() const {
  const OutputRun* output = bands == nullptr ? nullptr : bands->Run();
  // StartRunPages sets kNoPageNumber, which stands until SetPageNumber is called.
  if (output == nullptr || output->state.pageNumber == kNoPageNumber) return 1;
  return output->state.pageNumber;
}

int FormulaRun::CopyNumber() const {
  const OutputRun* output = bands == nullptr ? nullptr : bands->Run();
  return output == nullptr || output->state.copyNumber < 1 ? 1 : output->state.copyNumber;
}

std::int64_t FormulaRun::RecordCounter() const {
  return records == nullptr ? 0 : records->state.recordsRead;
}

std::string_view FormulaRun::MemoText(const FieldRecord& block) {
  return memos == nullptr ? std::string_view() : memos->MemoText(block);
}

std::optional<std::string_view> FormulaRun::JobParameter(std::string_view name) const {
  for (const ParameterNode& parameter : job_.parameters) {
    // Case is ignored, and the first of several equal names wins.
    if (CompareNoCaseAt(parameter.name, name) == 0) return parameter.value;
  }
  return std::nullopt;
}

}  // namespace zdk
