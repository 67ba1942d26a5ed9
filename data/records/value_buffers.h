// The values that fields keep across records: their sizes, their empty state, and the copies of
// the current value that serve as the previous record's value.
//
// A field may keep its previous value in two ways. With TypeBit::KeepsPrevious the buffer has a
// second half (ValueBuffer::before) that takes the value of the record before, for PREVIOUS. With
// hasPreviousValue it has a whole second buffer (FieldRecord::previous) that holds the last
// selected record's value for the bands that print after that record.

#pragma once

#include <cstddef>

#include "model/report.h"

namespace zdk {

// The text room of a window over a memo or text block.
constexpr std::size_t kShortWindowLength = 255;
constexpr std::size_t kLongWindowLength = 510;

// Bytes of one value in a work file: the longest text with its terminating zero, or the width of
// the binary value.
std::size_t FieldValueSize(const Report& report, const FieldRecord& field);
std::size_t FieldBufferSize(const Report& report, const FieldRecord& field);
// 0 for no field, or one without a current value.
std::size_t FieldValueSizeIfAllocated(const Report& report, const FieldRecord* field);

// Gives every needed field a current value, and a separate previous value where it wants one, all
// empty. A derived field shares its base's values.
void AllocFieldValueBuffers(Report& report);
void FreeAllValueBuffers(Report& report);

// The empty value of the field's type; a memo window also forgets where it stood.
void ResetFieldValue(FieldRecord& field);

// Copies the state of a memo window except what belongs to the buffer itself.
void CopyValueHeader(const TextWindowState& source, TextWindowState& target);

// Starts every memo window of the record afresh.
void ResetValueCounters(Report& report);

// Whether the value is kept twice inside the current buffer.
bool KeepsInBufferPrevious(const Report& report, const FieldRecord& field);

// The current value moves into the buffer's second half, and its attribute bits with it.
void SavePreviousValue(const Report& report, FieldRecord& field);
// The same for every field, and for memos only with `memos`.
void SaveAllPreviousInBuffers(Report& report, bool memos);

// Which fields the copies to the separate previous value leave alone: in an output pass that
// sorts or selects on totals computed ahead, those totals are taken from the level file instead.
enum class LookAheadTotals { Include, Exclude, Only };

// The current value of every field with a separate previous value becomes its previous value.
void SaveAllPreviousValues(Report& report, LookAheadTotals which);

// Copies one field's current value to its separate previous value.
void CopyCurrentToPrevious(FieldRecord& field);

}  // namespace zdk
