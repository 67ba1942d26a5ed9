/*
 * Writes the job's sort keys and group fields over the report's own and checks the job's window
 * settings against the screen. An override text is split into direction, alias and name, looked up
 * among the fields that are not derived, tested for its use, and stored by field index in the
 * entry of the same number. The run setup is validated after each change, and a failure ends the
 * run through FatalError.
 */
#include "engine/job_overrides.h"

#include "base/messages.h"
#include "data/records/run_setup.h"

namespace zdk {
namespace {

constexpr TypeWord kUnsortableKinds{TypeBit::Memo, TypeBit::UsesPageNumber,
                                    TypeBit::UsesRecordNumber, TypeBit::Derived,
                                    TypeBit::UsesPrevious};
// A field that uses the record number cannot be a sort key but can start a group.
constexpr TypeWord kUngroupableKinds{TypeBit::Memo, TypeBit::UsesPageNumber, TypeBit::Derived,
                                     TypeBit::UsesPrevious};
constexpr int kMaxWindowBorder = 3;
constexpr int kWindowCaption = 42;  // the least height above the resolution: caption and frame

// Splits "-ALIAS.NAME" into its direction, alias and name.
struct KeyName {
  bool ascending = true;
  std::string_view alias;
  std::string_view name;
};

// With a direction, "-ORD.DATE" gives descending, alias ORD and name DATE; without one, a leading
// sign stays in the alias or name. Only the first dot splits. The parts are views into the text,
// which must outlive them.
KeyName ParseKeyName(std::string_view text, bool withDirection) {
  KeyName key;
  if (withDirection && !text.empty() && (text[0] == '-' || text[0] == '+')) {
    key.ascending = text[0] == '+';
    text.remove_prefix(1);
  }
  const std::size_t dot = text.find('.');
  if (dot != std::string_view::npos) {
    key.alias = text.substr(0, dot);
    text.remove_prefix(dot + 1);
  }
  key.name = text;
  return key;
}

const RelationSlot* TableOf(const Report& report, const FieldRecord& field) {
  return report.Table(IsTableSlot(field.tableSlot) ? field.tableSlot : kMasterSlot);
}

}  // namespace

FieldRecord* FindFieldByAlias(const Report& report, std::string_view alias, std::string_view name) {
  FieldRecord* found = nullptr;
  for (FieldRecord& field : report.fields) {
    if (field.IsDerived() || field.name != name) continue;
    if (!alias.empty()) {
      const RelationSlot* table = TableOf(report, field);
      if (table && table->alias == alias) return &field;
      continue;
    }
    if (!found) {
      found = &field;
    } else if (found->tableSlot != field.tableSlot) {
      // A bare name found in two table slots is ambiguous; a repeat within one slot keeps the
      // first field.
      return nullptr;
    }
  }
  return found;
}

bool IsSortableField(const FieldRecord& field) {
  // A total, or a field computed after totals, can be a key only when it looks ahead and that
  // evaluation is not switched off. IsGroupableField does not ask about the switch.
  const bool lookAheadAllowed =
      field.IsLookAhead() && !field.optionWord.Has(OptionBit::NoLookAheadEvaluation);
  if ((field.IsTotal() || field.IsAfterTotals()) && !lookAheadAllowed) return false;
  return !field.typeWord.HasAny(kUnsortableKinds) &&
         !field.formatWord.Has(FormatBit::HiddenFromLists);
}

bool IsGroupableField(const FieldRecord& field) {
  if ((field.IsTotal() || field.IsAfterTotals()) && !field.IsLookAhead()) return false;
  return !field.typeWord.HasAny(kUngroupableKinds) &&
         !field.formatWord.Has(FormatBit::HiddenFromLists);
}

void ApplySortOverrides(Report& report) {
  for (int entry = 0; entry < kMaxSortKeys; ++entry) {
    const std::string& text = report.job.sortOverrides[entry];
    if (text.empty()) break;
    const KeyName key = ParseKeyName(text, true);
    const FieldRecord* field = FindFieldByAlias(report, key.alias, key.name);
    if (!field || !IsSortableField(*field)) FatalError(Message::BadSortField, {key.name});
    report.sortKeys[entry] = {field->index, key.ascending};
    ValidateRunSetupOrFail(report, nullptr);
  }
  // Checked once the overrides are in, and against the keys that the report kept as well. The same
  // field twice is refused even when one key ascends and the other descends.
  const std::span<const SortKey> keys = report.SortKeysInUse();
  for (std::size_t first = 0; first < keys.size(); ++first) {
    for (std::size_t second = first + 1; second < keys.size(); ++second) {
      if (keys[first].field == keys[second].field) FatalError(Message::DuplicateSortField);
    }
  }
}

void ApplyGroupOverrides(Report& report) {
  for (int entry = 0; entry < kMaxGroups; ++entry) {
    const std::string& text = report.job.groupOverrides[entry];
    if (text.empty()) break;
    const KeyName key = ParseKeyName(text, false);
    const FieldRecord* field = FindFieldByAlias(report, key.alias, key.name);
    if (!field || !IsGroupableField(*field)) FatalError(Message::BadGroupField, {key.name});
    report.groups[entry].field = field->index;
    ValidateRunSetupOrFail(report, nullptr);
  }
}

// Zero or less leaves a size or position unchecked, and parent 0 names no window. With the default
// ScreenMetrics a set height must lie between 96 + 42 = 138 and 768, and left may be at most 1024
// - 6 = 1018.
void CheckWindowParams(const WindowSettings& window, const ScreenMetrics& screen,
                       bool (*isWindow)(int handle)) {
  if (window.border > kMaxWindowBorder) FatalError(Message::BadWindowBorder);
  if (window.height > 0 &&
      (window.height < screen.dpiY + kWindowCaption || window.height > screen.fullHeight)) {
    FatalError(Message::BadWindowHeight);
  }
  if (window.width > 0 && window.width > screen.fullWidth) FatalError(Message::BadWindowWidth);
  const int frames = 2 * screen.dialogFrame;
  if ((window.left > 0 && window.left > screen.fullWidth - frames) ||
      (window.top > 0 && window.top > screen.fullHeight - frames)) {
    FatalError(Message::BadWindowPosition);
  }
  if (window.parent != 0 && !isWindow(window.parent)) FatalError(Message::BadWindowParent);
}

}  // namespace zdk
