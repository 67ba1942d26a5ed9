#include "expr/dependencies.h"

#include <algorithm>

#include "expr/builtin_table.h"
#include "expr/opcodes.h"
#include "model/criteria_code.h"

namespace zdk {
namespace {

// The bits of a type word that say what an expression depends on.
constexpr TypeWord kDependence = kDependenceBits;
// What a derived field takes from its source's type word.
constexpr TypeWord kDerivedInherits = TypeWord::FromStored(0x2FCD);

// Calls `visit` for every instruction before the end of the code.
template <typename Visit>
void ForEachInstruction(std::string_view code, Visit visit) {
  InstructionDecoder decoder(code);
  while (const std::optional<Instruction> instruction = decoder.Next()) {
    if (instruction->opcode == Opcode::End) break;
    visit(*instruction);
  }
}

bool IsFieldReference(Opcode opcode) {
  return opcode == Opcode::Field || opcode == Opcode::PreviousField;
}

// Fields whose own code this part walks: calculated fields, and totals with their condition.
bool HasOwnCode(const FieldRecord& field) { return field.IsCalculated() || field.IsTotal(); }

// Rewrites the index of every field reference in place; `map` gives the new one.
template <typename Map>
void RewriteFieldReferences(CompiledCode& code, Map map) {
  std::vector<std::pair<std::size_t, int>> changes;
  ForEachInstruction(code, [&](const Instruction& instruction) {
    if (IsFieldReference(instruction.opcode)) {
      changes.emplace_back(instruction.position + 1, map(instruction.operand));
    }
  });
  for (const auto& [position, index] : changes) {
    std::string operand;
    ByteWriter(operand).U16(index);
    code.replace(position, operand.size(), operand);
  }
}

bool IsPlaced(const FieldRecord* field) { return field && field->typeWord.Has(kPlacedMark); }

// Which list a field goes to, when it goes to one of the lists that do not follow totals.
int FieldClass(const FieldRecord& field) {
  if (field.IsTotal() || field.IsAfterTotals() || IsTableSlot(field.tableSlot)) return kRunSlot;
  if (field.tableSlot == kConstantSlot) {
    return field.optionWord.Has(OptionBit::DependsOnSql) ? kRunSlot : kConstantSlot;
  }
  return field.tableSlot;
}

const FieldRecord* FirstPlainColumn(const Report& report, int slot) {
  const auto column = std::ranges::find_if(report.fields, [&](const FieldRecord& field) {
    return field.tableSlot == slot && field.IsPlainColumn();
  });
  return column == report.fields.end() ? nullptr : &*column;
}

// The total after whose accumulation a calculated field evaluated after totals is computed: its
// level field, or for a level field that itself follows totals, the first total behind it and, when
// that is a total of values computed after totals, the total behind that one.
const FieldRecord* LevelTotalOf(const Report& report, const FieldRecord& field) {
  const FieldRecord* source = report.fields.FieldByIndex(field.sourceIndex);
  if (!source || !source->IsAfterTotals()) return source && source->IsTotal() ? source : nullptr;
  const FieldRecord* total = report.fields.TotalBehind(*source);
  if (total && total->IsAfterTotals()) {
    if (const FieldRecord* below = report.fields.FieldByIndex(total->sourceIndex)) {
      total = report.fields.TotalBehind(*below);
    }
  }
  return total;
}

// What NextReadyField is asked for: the fields of one class, or those that follow the totals of
// one level.
struct Wanted {
  bool levelMode = false;
  int value = 0;
};

bool IsReadyTotal(const Report& report, const FieldRecord& total, Wanted wanted) {
  if (!DependenciesPlaced(report, total)) return false;
  const FieldRecord* source = report.fields.FieldByIndex(total.sourceIndex);
  if (!IsPlaced(source)) return false;
  if (!total.IsAfterTotals()) return true;
  if (!wanted.levelMode) return total.total.accumulationLevel == kNoLevel;
  if (total.total.accumulationLevel != wanted.value) return false;
  return IsPlaced(report.fields.TotalBehind(*source));
}

// A field that follows totals is computed after their level's break, except when its totals are
// all computed ahead: then their values are final at every record.
bool IsReadyCalculated(const Report& report, const FieldRecord& field, Wanted wanted) {
  if (!wanted.levelMode && field.IsAfterTotals() && !field.IsLookAhead()) return false;
  if (wanted.levelMode) {
    if (!field.IsAfterTotals()) return false;
    const FieldRecord* total = LevelTotalOf(report, field);
    if (!total || total->total.resetLevel != wanted.value) return false;
  }
  return DependenciesPlaced(report, field);
}

bool IsReady(const Report& report, const FieldRecord& field, Wanted wanted) {
  if (field.IsDerived()) return IsPlaced(report.fields.FieldByIndex(field.sourceIndex));
  if (field.IsTotal()) return IsReadyTotal(report, field, wanted);
  if (field.IsCalculated()) return IsReadyCalculated(report, field, wanted);
  return false;
}

// The first ready field. A derived field goes as soon as its source is placed, since it only
// shows the source's value; otherwise one that the selection uses comes before the others.
FieldRecord* NextReadyField(Report& report, Wanted wanted) {
  FieldRecord* first = nullptr;
  for (FieldRecord& field : report.fields) {
    if (field.tableSlot == kExcludedSlot || IsPlaced(&field)) continue;
    if (!wanted.levelMode) {
      const int fieldClass = FieldClass(field);
      const bool takes =
          fieldClass == wanted.value || (wanted.value == kRunSlot && fieldClass == kTextBlockSlot);
      if (!takes) continue;
    }
    if (!IsReady(report, field, wanted)) continue;
    if (field.IsDerived() || field.optionWord.Has(OptionBit::UsedByCriteria)) return &field;
    if (!first) first = &field;
  }
  return first;
}

void FillList(Report& report, EvaluationLists::List& list, Wanted wanted) {
  while (FieldRecord* field = NextReadyField(report, wanted)) {
    field->typeWord.Set(kPlacedMark);
    list.push_back(field);
  }
}

// What the settling of derived data compares.
struct Settled {
  int tableSlot;
  TypeWord typeWord;
  Flags<StateBit> stateByte;
  Flags<OptionBit> optionWord;
  int sourceIndex;
  int relationLevel;

  bool operator==(const Settled&) const = default;
};

Settled SettledOf(const Report& report, const FieldRecord& field) {
  const RelationSlot* table = report.Table(field.tableSlot);
  return {field.tableSlot,  field.typeWord,    field.stateByte,
          field.optionWord, field.sourceIndex, table ? table->level : -1};
}

void SettleDerived(Report& report, FieldRecord& field) {
  const FieldRecord* source = report.fields.FieldByIndex(field.sourceIndex);
  if (!source) return;
  if (source->tableSlot != kExcludedSlot) field.tableSlot = source->tableSlot;
  field.typeWord = (source->typeWord & kDerivedInherits) | TypeBit::Derived;
}

void SettleCalculated(FieldRecord& field, const CodeAnalyzer& analyze) {
  if (field.code.empty()) {
    field.typeWord.Clear(TypeBit::AfterTotals);
    return;
  }
  const CodeAnalysis analysis = analyze(field, field.code);
  field.sourceIndex = analysis.levelField;
  field.tableSlot = analysis.dataLevel;
  field.typeWord.Replace(kDependence, analysis.resultType);
}

// A total depends on what its source depends on, and is computed after totals when its source is
// a total. A condition adds what it depends on, and the table it reads when it reads one.
void SettleTotal(Report& report, FieldRecord& total, const CodeAnalyzer& analyze) {
  if (const FieldRecord* source = report.fields.FieldByIndex(total.sourceIndex)) {
    total.typeWord.Replace(kDependence, source->typeWord);
    if (source->IsTotal()) total.typeWord.Set(TypeBit::AfterTotals);
    if (source->tableSlot == kConstantSlot || source->tableSlot == kTextBlockSlot) {
      total.tableSlot = kRunSlot;
    } else {
      total.tableSlot = source->tableSlot == kExcludedSlot ? report.defaultSlot : source->tableSlot;
    }
  }
  if (total.code.empty()) return;
  const CodeAnalysis analysis = analyze(total, total.code);
  total.typeWord.Set(analysis.resultType & kDependence);
  if (analysis.dataLevel != kConstantSlot) total.tableSlot = analysis.dataLevel;
}

// Each pass carries what a field takes from those it depends on one step further along their
// chains, so a pass for every field settles the longest chain.
void SettleDerivedData(Report& report, const CodeAnalyzer& analyze) {
  for (int pass = 0; pass <= report.fields.Count(); ++pass) {
    bool changed = false;
    for (FieldRecord& field : report.fields) {
      if (field.tableSlot == kExcludedSlot) continue;
      const Settled before = SettledOf(report, field);
      const bool needed = field.IsNeeded();
      field.typeWord.Clear(TypeBit::Needed);
      if (field.IsDerived()) {
        SettleDerived(report, field);
      } else if (field.IsCalculated()) {
        SettleCalculated(field, analyze);
      } else if (field.IsTotal()) {
        SettleTotal(report, field, analyze);
      }
      field.typeWord.Set(TypeBit::Needed, needed);
      changed = changed || !(SettledOf(report, field) == before);
    }
    if (!changed) return;
  }
}

void PreparePlacement(Report& report) {
  const bool criteriaByIndex = !report.layoutHoldsFieldIds;
  for (FieldRecord& field : report.fields) {
    field.typeWord.Clear(kPlacedMark);
    field.optionWord.Set(OptionBit::UsedByCriteria,
                         criteriaByIndex && CriteriaReferencesField(report.criteria, field.index));
    // Columns are fetched, not evaluated, so they are ready from the start.
    if (field.tableSlot == kExcludedSlot || field.IsPlainColumn()) field.typeWord.Set(kPlacedMark);
  }
}

bool CanStayUnplaced(const FieldRecord& field) {
  return !field.IsFromRecord() || IsPlaced(&field) || field.tableSlot == kExcludedSlot ||
         (field.IsCalculated() && field.code.empty());
}

void MarkWhere(Report& report, TypeBit mark, const std::function<bool(const FieldRecord&)>& test) {
  for (FieldRecord& field : report.fields) field.typeWord.Set(mark, test(field));
}

void ClearMark(Report& report, TypeBit mark) {
  for (FieldRecord& field : report.fields) field.typeWord.Clear(mark);
}

}  // namespace

FieldRecord* BuildEvaluationLists(const FormulaScope& scope, const CodeAnalyzer& analyze) {
  Report& report = scope.report;
  EvaluationLists& lists = report.lists;
  lists.Clear();
  SettleDerivedData(report, analyze);
  PreparePlacement(report);
  FillList(report, lists.passConstant, {.levelMode = false, .value = kConstantSlot});
  FillList(report, lists.record, {.levelMode = false, .value = kRunSlot});
  for (int level = kMaxGroups - 1; level >= 0; --level) {
    FillList(report, lists.group[level], {.levelMode = true, .value = level});
  }
  FillList(report, lists.page, {.levelMode = true, .value = kPageLevel});
  FillList(report, lists.report, {.levelMode = true, .value = kReportLevel});
  for (FieldRecord& field : report.fields) {
    if (!CanStayUnplaced(field)) lists.unplaced.push_back(&field);
  }
  ClearMark(report, kPlacedMark);
  return lists.unplaced.empty() ? nullptr : lists.unplaced.front();
}

void InstallDependencyHooks(const FormulaScope& scope, CodeAnalyzer analyze) {
  FieldChangeHooks& hooks = scope.report.hooks;
  hooks.renumberCode = [](Report& report, int deleted) { RenumberFieldRefs(report, deleted); };
  hooks.rebuildEvaluationLists = [scope, analyze = std::move(analyze)](Report&) {
    return BuildEvaluationLists(scope, analyze);
  };
}

bool PropagateFieldNeeds(const FormulaScope& scope, bool throughSql) {
  Report& report = scope.report;
  bool changed = false;
  const auto needs = [&](FieldRecord* field) {
    if (!field || field->IsNeeded()) return;
    field->typeWord.Set(TypeBit::Needed);
    changed = true;
  };
  const auto wantPreviousOfMarked = [&] {
    for (FieldRecord& field : report.fields) {
      if (field.typeWord.Has(kDependencyMark)) field.previousWanted = 1;
    }
  };

  needs(report.selectionField);
  for (FieldRecord& field : report.fields) {
    if (field.IsNeeded() && field.IsDerived()) needs(report.fields.FieldByIndex(field.sourceIndex));
  }
  // A memo reads the fields that it inserts only as it prints, by then from their previous values.
  const bool memoNeeded = std::ranges::any_of(report.fields, [](const FieldRecord& field) {
    return field.IsNeeded() && field.IsMemo() && !field.IsDerived();
  });
  if (memoNeeded) {
    for (FieldRecord& field : report.fields) {
      if (field.typeWord.Has(TypeBit::KeepsPrevious) ||
          field.stateByte.Has(StateBit::SelfReferencing)) {
        needs(&field);
      }
    }
  }

  // What a field that uses the page number depends on is read again when the page ends.
  MarkWhere(report, kDependencyMark, [](const FieldRecord& field) {
    return field.IsNeeded() && !field.IsDerived() && field.typeWord.Has(TypeBit::UsesPageNumber);
  });
  MarkDependencies(scope, throughSql);
  wantPreviousOfMarked();

  MarkWhere(report, kDependencyMark, [](const FieldRecord& field) {
    return HasOwnCode(field) && (field.IsNeeded() || field.typeWord.Has(TypeBit::LinkField));
  });
  MarkDependencies(scope, throughSql);
  for (FieldRecord& field : report.fields) {
    if (field.typeWord.Has(kDependencyMark)) needs(&field);
  }
  ClearMark(report, kDependencyMark);

  // The fields that follow totals are computed at a break, when the record in hand is already the
  // next group's: what they read must be the previous record's.
  FindPreviousValueField(report);
  const auto markLevelList = [](const EvaluationLists::List& list) {
    for (FieldRecord* field : list) {
      if (field->IsNeeded() && HasOwnCode(*field)) field->typeWord.Set(kDependencyMark);
    }
  };
  for (const EvaluationLists::List& list : report.lists.group) markLevelList(list);
  markLevelList(report.lists.page);
  markLevelList(report.lists.report);
  MarkDependencies(scope, throughSql);
  wantPreviousOfMarked();
  ClearMark(report, kDependencyMark);
  return changed;
}

void MarkDependencies(const FormulaScope& scope, bool throughSql) {
  Report& report = scope.report;
  for (bool changed = true; changed;) {
    changed = false;
    for (FieldRecord& field : report.fields) {
      if (!field.typeWord.Has(kDependencyMark) || !HasOwnCode(field)) continue;
      if (!throughSql && field.IsCalculated() && scope.source &&
          scope.source->ComputesField(field)) {
        continue;
      }
      for (const int index : ReferencedFields(field.code)) {
        FieldRecord* referenced = report.fields.FieldByIndex(index);
        if (!referenced || referenced->typeWord.Has(kDependencyMark)) continue;
        referenced->typeWord.Set(kDependencyMark);
        changed = true;
      }
    }
  }
}

bool FindPreviousValueField(Report& report) {
  constexpr TypeWord kNeededMemoKeepingPrevious{TypeBit::Needed, TypeBit::KeepsPrevious,
                                                TypeBit::Memo};
  report.doubleBuffers = std::ranges::any_of(report.fields, [&](const FieldRecord& field) {
    return !field.IsDerived() && field.typeWord.HasAll(kNeededMemoKeepingPrevious);
  });
  return report.doubleBuffers;
}

bool MarkCalledUdfs(std::string_view code, std::span<UserFunctionUse> functions) {
  bool marked = false;
  ForEachInstruction(code, [&](const Instruction& instruction) {
    if (instruction.opcode != Opcode::UdfCall) return;
    for (UserFunctionUse& function : functions) {
      if (function.number != instruction.operand || function.used) continue;
      function.used = true;
      marked = true;
    }
  });
  return marked;
}

void MarkUsedUdfs(const Report& report, std::span<UserFunctionUse> functions) {
  for (UserFunctionUse& function : functions) function.used = false;
  for (const FieldRecord& field : report.fields) {
    if (field.IsNeeded() && HasOwnCode(field)) MarkCalledUdfs(field.code, functions);
  }
  for (bool marked = true; marked;) {
    marked = false;
    for (const UserFunctionUse& function : functions) {
      if (function.used && function.body) {
        marked = MarkCalledUdfs(*function.body, functions) || marked;
      }
    }
  }
}

bool CodeCallsFunction(std::string_view code, int number, bool builtin) {
  const Opcode call = builtin ? Opcode::Call : Opcode::UdfCall;
  bool calls = false;
  ForEachInstruction(code, [&](const Instruction& instruction) {
    calls = calls || (instruction.opcode == call && instruction.operand == number);
  });
  return calls;
}

bool UsesCopyFunction(const Report& report, std::span<const UserFunctionUse> functions) {
  constexpr int kCopy = static_cast<int>(BuiltinSlot::COPY);
  const bool fieldCopies = std::ranges::any_of(report.fields, [](const FieldRecord& field) {
    return field.IsNeeded() && HasOwnCode(field) && CodeCallsFunction(field.code, kCopy, true);
  });
  return fieldCopies || std::ranges::any_of(functions, [](const UserFunctionUse& function) {
           return function.used && function.body && CodeCallsFunction(*function.body, kCopy, true);
         });
}

std::optional<Level> LowestLookAheadTotalLevel(const Report& report) {
  std::optional<Level> lowest;
  for (const FieldRecord& field : report.fields) {
    if (!field.IsTotal() || !field.IsLookAhead()) continue;
    const Level level = field.total.resetLevel;
    // The report level is outermost; among the others the lower number is.
    if (!lowest || level == kReportLevel || (*lowest != kReportLevel && level < *lowest)) {
      lowest = level;
    }
  }
  return lowest;
}

Level FieldDataLevel(const Report& report, const FieldRecord& field) {
  if (field.IsTotal()) return field.total.resetLevel;
  if (field.IsAfterTotals() && !field.optionWord.Has(OptionBit::NoLookAheadEvaluation)) {
    if (const FieldRecord* total = report.fields.TotalBehind(field)) return total->total.resetLevel;
  }
  return kNoLevel;
}

std::vector<int> ReferencedFields(std::string_view code) {
  std::vector<int> fields;
  ForEachInstruction(code, [&](const Instruction& instruction) {
    if (IsFieldReference(instruction.opcode)) fields.push_back(instruction.operand);
  });
  return fields;
}

bool DependenciesPlaced(const Report& report, const FieldRecord& field) {
  bool placed = true;
  ForEachInstruction(field.code, [&](const Instruction& instruction) {
    if (instruction.opcode == Opcode::Field && instruction.operand != field.index) {
      placed = placed && IsPlaced(report.fields.FieldByIndex(instruction.operand));
    } else if (instruction.opcode == Opcode::Table) {
      const FieldRecord* column = FirstPlainColumn(report, instruction.operand);
      placed = placed && (!column || IsPlaced(column));
    }
  });
  return placed;
}

namespace {

// The first field with code of its own, not derived and without a scratch mark, that `refers`
// holds for.
template <typename Refers>
FieldRecord* FindReferencing(const Report& report, Refers refers) {
  constexpr TypeWord kScratch{TypeBit::ScratchMark, TypeBit::DeleteMark};
  for (FieldRecord& field : report.fields) {
    if (!HasOwnCode(field) || field.typeWord.HasAny(kScratch)) continue;
    bool found = false;
    ForEachInstruction(
        field.code, [&](const Instruction& instruction) { found = found || refers(instruction); });
    if (found) return &field;
  }
  return nullptr;
}

}  // namespace

FieldRecord* FindFieldReferencing(const Report& report, int index) {
  return FindReferencing(report, [&](const Instruction& instruction) {
    return IsFieldReference(instruction.opcode) && instruction.operand == index;
  });
}

FieldRecord* FindFieldUsingTable(const Report& report, int slot) {
  return FindReferencing(report, [&](const Instruction& instruction) {
    if (instruction.opcode == Opcode::Table) return instruction.operand == slot;
    if (!IsFieldReference(instruction.opcode)) return false;
    const FieldRecord* field = report.fields.FieldByIndex(instruction.operand);
    return field && field->tableSlot == slot && !field->IsCalculated();
  });
}

void RenumberFieldRefs(Report& report, int deleted) {
  for (FieldRecord& field : report.fields) {
    if (field.index == deleted || !HasOwnCode(field)) continue;
    const std::vector<int> referenced = ReferencedFields(field.code);
    if (std::ranges::find(referenced, deleted) != referenced.end()) {
      field.code.clear();
      continue;
    }
    RewriteFieldReferences(field.code,
                           [&](int index) { return index > deleted ? index - 1 : index; });
  }
}

void ReplaceFieldRef(Report& report, int from, int to) {
  for (FieldRecord& field : report.fields) {
    if (!HasOwnCode(field)) continue;
    RewriteFieldReferences(field.code, [&](int index) { return index == from ? to : index; });
  }
}

}  // namespace zdk
