// What a formula may ask of the run that evaluates it. The engine implements this.

#pragma once

#include <cstdint>
#include <string_view>

#include "model/field.h"

namespace zdk {

class RunContext {
 public:
  virtual int PageNumber() const = 0;
  virtual int CopyNumber() const = 0;
  virtual std::int64_t RecordsSelected() const = 0;

  // The text of a block with its fields inserted and its markup removed. Valid until the next call.
  virtual std::string_view MemoText(const FieldRecord& block) = 0;

  // The stored criteria in words; empty when there are none.
  virtual std::string_view CriteriaDescription() = 0;

 protected:
  ~RunContext() = default;
};

}  // namespace zdk
