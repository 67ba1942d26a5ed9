// What a formula may ask of the run that evaluates it. The engine implements this.

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/field.h"

namespace zdk {

class RunContext {
 public:
  // The page being composed and the copy being printed, from 1.
  virtual int PageNumber() const = 0;
  virtual int CopyNumber() const = 0;
  // The record engine's counter: 0 while the first record is handled.
  virtual std::int64_t RecordCounter() const = 0;

  // The text of a block with its fields inserted and its markup removed. Valid until the next call.
  virtual std::string_view MemoText(const FieldRecord& block) = 0;

  // The stored criteria in words; empty when there are none.
  virtual std::string_view CriteriaDescription() = 0;

  // The value of the job parameter of that name, whatever its letter case; nothing when the job
  // has none of that name.
  virtual std::optional<std::string_view> JobParameter(std::string_view name) const = 0;

 protected:
  ~RunContext() = default;
};

}  // namespace zdk
