#include "model/report_object.h"

#include "model/field.h"

namespace zdk {
namespace {

// Alignments are stored counting from 1.
constexpr int kStoredCentre = 2;
constexpr int kStoredEnd = 3;

int StoredAlignment(const FieldRecord& field) {
  const DisplayFormat format = field.displayFormat;
  if (field.Type() == ValueType::Number) return format.Nibble(3);
  if (field.Type() == ValueType::Date) return format.Nibble(2);
  if (!format.IsWordWrapped()) return format.Nibble(1);
  // For wrapped text the code of centring means justified, which starts at the left.
  return format.Nibble(2) == kStoredCentre ? 0 : format.Nibble(2);
}

}  // namespace

Alignment ObjectAlignment(const ReportObject& object) {
  const int stored = object.IsField() ? StoredAlignment(static_cast<const FieldRecord&>(object))
                                      : static_cast<const AlignedObject&>(object).format >> 4;
  if (stored == kStoredCentre) return Alignment::Centre;
  return stored == kStoredEnd ? Alignment::End : Alignment::Start;
}

}  // namespace zdk
