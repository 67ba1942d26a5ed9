#include "engine/totals/totals.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/records/value_buffers.h"

namespace zdk {
namespace {

constexpr NoValueBits kAttributeBits{NoValue::Error, NoValue::Unavailable, NoValue::Invalid};

// A total that was never reset holds the missing number; it counts from 0.
double NumberOr0(double number) { return IsMissingNumber(number) ? 0 : number; }

// A number as a total takes it: logicals count as 0 or 1, other kinds of value as 0.
double AsNumber(ValueType type, const FieldValue& value) {
  switch (type) {
    case ValueType::Number:
      return value.number;
    case ValueType::Logical:
      return value.logical ? 1 : 0;
    default:
      return 0;
  }
}

// Adds `x` to `sum` and keeps what the addition rounds away in `compensation` (Neumaier's form
// of compensated summation): a plain double sum of ten million amounts with cents is off by
// several cents, the compensated one is right to the cent. The figure is sum + compensation.
void AddCompensated(double& sum, double& compensation, double x) {
  const double next = sum + x;
  // Beyond the range of a double there is nothing left to make up.
  if (std::isfinite(next)) {
    compensation += std::abs(sum) >= std::abs(x) ? (sum - next) + x : (x - next) + sum;
  }
  sum = next;
}

void TakeExtreme(const Report& report, FieldRecord& total, const FieldValue& value, double x,
                 bool zeroSkipped) {
  const bool minimum = total.total.kind == TotalKind::Minimum;
  FieldValue& result = total.current.value;
  switch (total.Type()) {
    case ValueType::Number:
      if (zeroSkipped) return;
      if (IsMissingNumber(result.number) || (minimum ? x < result.number : x > result.number))
        result.number = x;
      return;
    case ValueType::Logical:
      if (minimum && !value.logical) result.logical = false;
      if (!minimum && value.logical) result.logical = true;
      return;
    case ValueType::Date:
      if (result.date == kEmptyDate ||
          (minimum ? value.date < result.date : value.date > result.date))
        result.date = value.date;
      return;
    case ValueType::Text: {
      if (!IsEmptyValue(ValueType::Text, result)) {
        const int order = report.settings.collation.Compare(value.text, result.text);
        if (minimum ? order >= 0 : order <= 0) return;
      }
      result.text.assign(value.text);  // into the room reserved for the run
      return;
    }
    case ValueType::Memo:
      return;
  }
}

}  // namespace

void GroupBreaks::CountLevels(const Report& report) {
  levelCount = static_cast<int>(report.GroupsInUse().size());
}

void GroupBreaks::SetAll(bool all) {
  if (levelCount == 0) return;
  for (Saved& saved : saved_) saved.fill(kNeverAValue);
  savedLengths_.fill(std::tuple_size_v<Saved>);  // all of it, as no value holds that byte
  for (int level = 0; level < levelCount; ++level) {
    broke[level] = all;
    if (!all) repeating[level] = false;
  }
}

bool GroupBreaks::AnyBroke() const {
  return std::any_of(broke.begin(), broke.begin() + levelCount, [](bool b) { return b; });
}

bool GroupBreaks::Detect(const Report& report, const std::array<int, kMaxGroups>* levelsInUse) {
  for (int level = 0; level < levelCount; ++level) {
    if (levelsInUse && (*levelsInUse)[level] < 0) continue;
    const FieldRecord* field = report.fields.FieldByIndex(report.groups[level].field);
    if (!field || !Differs(report, *field, level)) continue;
    for (int deeper = level; deeper < levelCount; ++deeper) {
      broke[deeper] = true;
      repeating[deeper] = false;
      if (const FieldRecord* group = report.fields.FieldByIndex(report.groups[deeper].field))
        Save(*group, deeper);
    }
    return true;
  }
  return false;
}

bool GroupBreaks::Differs(const Report& report, const FieldRecord& field, int level) const {
  const Saved& saved = saved_[level];
  const FieldValue& value = field.CurrentValue();
  switch (field.Type()) {
    case ValueType::Number: {
      double before = 0;
      std::memcpy(&before, saved.data(), sizeof before);
      return value.number < before || value.number > before;  // unordered counts as equal
    }
    case ValueType::Date: {
      DayNumber before = 0;
      std::memcpy(&before, saved.data(), sizeof before);
      return value.date != before;
    }
    case ValueType::Logical:
      // The stored byte, which a run's first record meets as a byte that no logical holds.
      return saved[0] != static_cast<char>(value.logical ? 1 : 0);
    default: {
      const std::string_view before(saved.data(), savedLengths_[level]);
      // A text the same byte for byte compares equal under any collation, and most records
      // carry their group's very text.
      const std::string_view leading = std::string_view(value.text).substr(0, kComparedTextLength);
      if (leading == before) return false;
      return report.settings.collation.CompareLeading(value.text, before, kComparedTextLength) != 0;
    }
  }
}

void GroupBreaks::Save(const FieldRecord& field, int level) {
  Saved& saved = saved_[level];
  saved.fill(0);
  const FieldValue& value = field.CurrentValue();
  switch (field.Type()) {
    case ValueType::Number:
      std::memcpy(saved.data(), &value.number, sizeof value.number);
      break;
    case ValueType::Date:
      std::memcpy(saved.data(), &value.date, sizeof value.date);
      break;
    case ValueType::Logical:
      saved[0] = static_cast<char>(value.logical ? 1 : 0);
      break;
    default:
      value.text.copy(saved.data(), kComparedTextLength);
      break;
  }
  savedLengths_[level] = strnlen(saved.data(), saved.size());
}

void AccumulateTotal(const Report& report, FieldRecord& total, const GroupBreaks& breaks,
                     TotalPass pass) {
  if (pass == TotalPass::AfterLookAhead && total.IsLookAhead()) return;
  const FieldRecord* source = report.fields.FieldByIndex(total.sourceIndex);
  if (!source) return;
  const FieldValue& value = source->CurrentValue();
  FieldValue& result = total.current.value;
  TotalDefinition& sums = total.total;

  const NoValueBits marks = value.attributeBits & kAttributeBits;
  if (marks.Any() && sums.kind != TotalKind::Count) {
    result.attributeBits.Replace(kAttributeBits, marks);
    return;
  }
  const Level level = sums.accumulationLevel;
  if (level < kEveryRecord && !(IsGroupLevel(level) && breaks.broke[level])) return;
  if (IsEmptyValue(source->Type(), value)) return;

  const double x = AsNumber(source->Type(), value);
  const bool zeroSkipped =
      x == 0 && source->Type() == ValueType::Number && source->displayFormat.ZeroIsNoValue();
  switch (sums.kind) {
    case TotalKind::Count:
      if (marks.Any() || !zeroSkipped) result.number = NumberOr0(result.number) + 1;
      return;
    case TotalKind::Sum:
      // A figure that was set apart from the sums (a total never reset) is taken as it stands.
      if (result.number != sums.sum + sums.sumCompensation) {
        sums.sum = NumberOr0(result.number);
        sums.sumCompensation = 0;
      }
      AddCompensated(sums.sum, sums.sumCompensation, x);
      result.number = sums.sum + sums.sumCompensation;
      return;
    case TotalKind::Average:
      if (zeroSkipped) return;
      AddCompensated(sums.sum, sums.sumCompensation, x);
      ++sums.count;
      result.number = (sums.sum + sums.sumCompensation) / static_cast<double>(sums.count);
      return;
    case TotalKind::Minimum:
    case TotalKind::Maximum:
      TakeExtreme(report, total, value, x, zeroSkipped);
      return;
    case TotalKind::Deviation:
    case TotalKind::Variance: {
      if (zeroSkipped) return;
      AddCompensated(sums.sum, sums.sumCompensation, x);
      AddCompensated(sums.sumOfSquares, sums.squaresCompensation, x * x);
      ++sums.count;
      const double count = static_cast<double>(sums.count);
      const double mean = (sums.sum + sums.sumCompensation) / count;
      const double variance = (sums.sumOfSquares + sums.squaresCompensation) / count - mean * mean;
      if (sums.kind == TotalKind::Variance) {
        result.number = variance;
      } else {
        result.number = variance < 0 ? 0 : std::sqrt(variance);
      }
      return;
    }
  }
}

void ResetTotal(FieldRecord& total) {
  if (!total.hasCurrentValue) return;
  FieldValue& result = total.current.value;
  TotalDefinition& sums = total.total;
  sums.count = 0;
  sums.sum = 0;
  sums.sumOfSquares = 0;
  sums.sumCompensation = 0;
  sums.squaresCompensation = 0;
  const bool minimum = sums.kind == TotalKind::Minimum;
  if (minimum || sums.kind == TotalKind::Maximum) {
    switch (total.Type()) {
      case ValueType::Number:
        result.number = kMissingNumber;
        break;
      case ValueType::Logical:
        result.logical = minimum;
        break;
      case ValueType::Date:
        result.date = kEmptyDate;
        break;
      default:
        result.text.clear();
        break;
    }
  } else {
    result.number = 0.0;
  }
  result.attributeBits.Clear(kAttributeBits);
}

void ResetPageTotals(Report& report, PreviousValues previous) {
  for (FieldRecord& field : report.fields) {
    if (!field.IsTotal() || field.total.resetLevel != kPageLevel) continue;
    ResetTotal(field);
    if (previous == PreviousValues::Reset && field.hasPreviousValue) CopyCurrentToPrevious(field);
  }
}

void ResetAllTotals(Report& report) {
  for (FieldRecord& field : report.fields)
    if (field.IsTotal()) ResetTotal(field);
}

void ResetGroupTotals(Report& report, const GroupBreaks& breaks, TotalPass pass) {
  // Most records start no group.
  if (std::none_of(breaks.broke.begin(), breaks.broke.end(), [](bool broke) { return broke; }))
    return;
  for (FieldRecord& field : report.fields) {
    if (!field.IsTotal() || !IsGroupLevel(field.total.resetLevel)) continue;
    if (!breaks.broke[field.total.resetLevel]) continue;
    if (pass == TotalPass::AfterLookAhead && field.IsLookAhead()) continue;
    ResetTotal(field);
  }
}

}  // namespace zdk
