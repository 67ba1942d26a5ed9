#include "expr/udf_library.h"

#include <algorithm>

namespace zdk {

const UdfRecord* UdfLibrary::FindUdfByNumber(int number) const {
  const auto found = std::ranges::find(records_, number, &UdfRecord::number);
  return found == records_.end() ? nullptr : &*found;
}

UdfRecord& UdfLibrary::NewUdfRecord() {
  int highest = 0;
  for (const UdfRecord& record : records_) highest = std::max(highest, record.number);
  UdfRecord& record = records_.emplace_back();
  record.number = highest + 1;
  return record;
}

void UdfLibrary::DeleteUdfRecord(int number) {
  std::erase_if(records_, [number](const UdfRecord& record) { return record.number == number; });
}

}  // namespace zdk
