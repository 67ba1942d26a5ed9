// The executors of the built-in functions, in a table indexed by slot beside the table of names.
//
// An executor pops its arguments, the last one first, and pushes exactly one result; an omitted
// optional argument is an omitted-argument marker. It never stops a run for a bad argument: it
// gives a defined result and sets the error bit.

#pragma once

#include <array>

#include "expr/builtin_table.h"
#include "expr/evaluation.h"

namespace zdk {

// What an executor gives back.
constexpr int kExecuted = 0;
constexpr int kMalformedCall = 2;  // stops the evaluation
constexpr int kNoToday = -1;       // today's date is no day number

using Executor = int (*)(Evaluation&);
using ExecutorTable = std::array<Executor, kBuiltinSlots>;

// Null for an empty slot.
const ExecutorTable& BuiltinExecutors();

// Each family of functions puts its executors into the table.
void AddNumberExecutors(ExecutorTable& table);
void AddTextExecutors(ExecutorTable& table);
void AddSearchExecutors(ExecutorTable& table);
void AddWordExecutors(ExecutorTable& table);
void AddDateExecutors(ExecutorTable& table);
void AddChoiceExecutors(ExecutorTable& table);
void AddRunExecutors(ExecutorTable& table);
void AddFormatExecutors(ExecutorTable& table);

// The delimiters of words when a call names none.
constexpr std::string_view kDefaultDelimiters = " -";

// The slot of a built-in as an index.
constexpr std::size_t SlotOf(BuiltinSlot slot) { return static_cast<std::size_t>(slot); }

}  // namespace zdk
