#include "expr/builtins/executors.h"

namespace zdk {
namespace {

// What the compiler resolves itself, and what leaves its argument as its result.
int DoNothing(Evaluation&) { return kExecuted; }

ExecutorTable MakeExecutorTable() {
  ExecutorTable table{};
  AddNumberExecutors(table);
  AddTextExecutors(table);
  AddSearchExecutors(table);
  AddWordExecutors(table);
  AddDateExecutors(table);
  AddChoiceExecutors(table);
  AddRunExecutors(table);
  AddFormatExecutors(table);
  table[SlotOf(BuiltinSlot::IIF)] = DoNothing;
  table[SlotOf(BuiltinSlot::PREVIOUS)] = DoNothing;
  table[SlotOf(BuiltinSlot::VQ)] = DoNothing;
  return table;
}

}  // namespace

const ExecutorTable& BuiltinExecutors() {
  static const ExecutorTable table = MakeExecutorTable();
  return table;
}

}  // namespace zdk
