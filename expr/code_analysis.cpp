/*
 * Walks compiled formula code one instruction at a time and works out what its value depends on:
 * the type, the table or run level it changes with, and the totals it has to wait for. Each
 * reference folds the flags of the referenced field into the state of one walk, so a field should
 * be analysed before the formulas that read it. At the end that state becomes the result and, if a
 * field was passed, replaces the field's own flags. The rules for QUERY read one of those flags,
 * so they are checked after the field's analysis.
 */
#include "expr/code_analysis.h"

#include <vector>

#include "base/text.h"
#include "expr/opcodes.h"
#include "model/criteria_code.h"

namespace zdk {
namespace {

// Total levels ranked so that a wider level ranks lower.
constexpr int kReportRank = -2;
constexpr int kPageRank = -1;
// Lets the first total set the level field even when it covers the whole report and so has rank
// -2.
constexpr int kBelowEveryRank = -3;

// The options that an analysis decides. StoreInField replaces them as a group, so one left by an
// earlier analysis goes away, while the field's other options are kept.
constexpr Flags<OptionBit> kAnalysedOptions{
    OptionBit::NoLookAheadEvaluation, OptionBit::DescribesCriteria,
    OptionBit::MixedLevels,           OptionBit::PageLevel,
    OptionBit::FromDataSource,        OptionBit::DependsOnSql};
// A formula takes these over from the fields it reads, so they travel along a chain of formulas.
// FromDataSource is left out, because it holds only for the field that calls SQLEXP itself.
constexpr Flags<OptionBit> kPassedOptions{OptionBit::DescribesCriteria, OptionBit::PageLevel,
                                          OptionBit::DependsOnSql};
// AfterTotals is missing here because Reference decides it from the kind of field and the way it
// is referenced.
constexpr TypeWord kPassedTypeBits{TypeBit::UsesPrevious, TypeBit::UsesRecordNumber,
                                   TypeBit::UsesPageNumber};
constexpr TypeWord kUdfDependenceBits{TypeBit::UsesPrevious, TypeBit::AfterTotals,
                                      TypeBit::UsesRecordNumber, TypeBit::UsesPageNumber};
constexpr TypeWord kUdfPageBits{TypeBit::UsesRecordNumber, TypeBit::UsesPageNumber};

// Of a function's result type: the result is logical.
constexpr std::uint8_t kLogicalTypeBit = 0x40;

// The type word of a function's result type byte.
TypeWord TypeOfResult(std::uint8_t result) {
  // The logical mark is a bit, so it is tested before the switch compares the byte as a whole.
  if (result & kLogicalTypeBit) return TypeBit::Logical;
  switch (result) {
    case static_cast<std::uint8_t>(UdfValueType::Number):
      return TypeBit::Number;
    case static_cast<std::uint8_t>(UdfValueType::Memo):
      return TypeBit::Memo;
    case static_cast<std::uint8_t>(UdfValueType::Date):
      return TypeBit::Date;
    default:
      return {};
  }
}

TypeWord TypeOfClass(OperandClass operand) {
  switch (operand) {
    case OperandClass::Number:
      return TypeBit::Number;
    case OperandClass::Text:
    case OperandClass::EmptyText:
      // Text has no type bit of its own; an empty type word stands for it.
      return {};
    case OperandClass::Memo:
      return TypeBit::Memo;
    case OperandClass::Logical:
      return TypeBit::Logical;
    default:
      return TypeBit::Date;
  }
}

int RankOfLevel(Level level) {
  if (IsGroupLevel(level)) return level;
  return level == kPageLevel ? kPageRank : kReportRank;
}

// Accepts just three instructions: a string, the SQLEXP call and the end. The test of the position
// refuses code that goes on after the end.
bool IsSqlExpressionAlone(std::string_view code) {
  InstructionDecoder decoder(code);
  const auto literal = decoder.Next();
  const auto call = decoder.Next();
  const auto end = decoder.Next();
  return literal && literal->opcode == Opcode::String && call && call->opcode == Opcode::Call &&
         call->operand == static_cast<int>(BuiltinSlot::SQLEXP) && end &&
         end->opcode == Opcode::End && decoder.Position() == code.size();
}

// The state of one walk. Run does not reset the members, so each piece of code needs a new object.
// The context and the options are held by reference and must outlive it.
class Analysis {
 public:
  Analysis(const CompileContext& context, FieldRecord* field, const UdfRecord* udf,
           const AnalysisOptions& options)
      : context_(context), field_(field), udf_(udf), options_(options) {}

  CodeAnalysis Run(std::string_view code);

 private:
  void CountSlot(int slot);
  void Reference(const FieldRecord& referenced, bool asTotal);
  CompileError CallOf(const Instruction& call, const Instruction* before, std::string_view code);
  TypeWord ValueTypeAtEnd(const Instruction& last) const;
  int DataLevel() const;
  void StoreInField(int dataLevel);

  const CompileContext& context_;
  FieldRecord* field_;
  const UdfRecord* udf_;
  const AnalysisOptions& options_;

  TypeWord dependence_;
  Flags<OptionBit> collected_;
  // Puts the value at the level of the run, whatever tables are read.
  bool pageLevel_ = false;
  bool selfReference_ = false;
  bool totalSeen_ = false;
  bool mixed_ = false;
  // One total that is not computed ahead is enough to keep the whole formula from being
  // look-ahead.
  bool notAllLookAhead_ = false;
  bool lookAheadSeen_ = false;
  int highestRank_ = kBelowEveryRank;
  // Index of the highest-ranking total, the later one when ranks are equal; 0 when the formula
  // reads no total.
  int levelField_ = 0;
  bool referenced_ = false;
  int lastSlot_ = kConstantSlot;
  // Counts changes between neighbouring references, not different slots. DataLevel only asks
  // whether there was one.
  int slotChanges_ = 0;
  // The type suggested by the latest instruction, used where ValueTypeAtEnd finds nothing more
  // exact.
  TypeWord walkedType_;
};

void Analysis::CountSlot(int slot) {
  // A field of the excluded slot stands for the report's current default table.
  if (slot == kExcludedSlot) slot = context_.report ? context_.report->defaultSlot : kMasterSlot;
  if (!referenced_) {
    referenced_ = true;
    lastSlot_ = slot;
  } else if (slot != lastSlot_) {
    ++slotChanges_;
    lastSlot_ = slot;
  }
}

// Folds one referenced field into the state. With asTotal false the field's tables and flags
// count, but not its being a total; Run uses this for the total that owns a condition.
void Analysis::Reference(const FieldRecord& referenced, bool asTotal) {
  if (asTotal && (referenced.IsTotal() || referenced.IsAfterTotals())) {
    dependence_.Set(TypeBit::AfterTotals);
    // Read before totalSeen_ is set, so that the first total is not mixed with itself.
    mixed_ = totalSeen_;
    totalSeen_ = true;
    if (!referenced.IsLookAhead()) notAllLookAhead_ = true;
    const FieldRecord* total = context_.fields.TotalBehind(referenced);
    const Level level = total ? total->total.resetLevel : kReportLevel;
    if (level == kPageLevel) collected_.Set(OptionBit::PageLevel);
    const int rank = RankOfLevel(level);
    // Compared before highestRank_ moves. A page total after a report total has rank -1 against
    // -2, so the levels are mixed, and the page total then becomes the level field.
    if (mixed_ && rank != highestRank_) collected_.Set(OptionBit::MixedLevels);
    if (rank >= highestRank_) {
      highestRank_ = rank;
      levelField_ = referenced.index;
    }
  }
  dependence_.Set(referenced.typeWord & kPassedTypeBits);
  collected_.Set(referenced.optionWord & kPassedOptions);
  // A field that does not come from a record rules out look-ahead evaluation just as one that
  // carries the option does.
  if (referenced.optionWord.Has(OptionBit::NoLookAheadEvaluation) ||
      !referenced.typeWord.Has(TypeBit::FromRecord)) {
    collected_.Set(OptionBit::NoLookAheadEvaluation);
  }
  if (referenced.tableSlot == kRunSlot) pageLevel_ = true;
  if (referenced.IsLookAhead()) lookAheadSeen_ = true;
  if (referenced.stateByte.Has(StateBit::SelfReferencing)) selfReference_ = true;
  CountSlot(referenced.tableSlot);
}

// The previous instruction shows whether an argument was left out, and the whole code is needed
// because SQLEXP must stand alone. An error ends the walk at once.
CompileError Analysis::CallOf(const Instruction& call, const Instruction* before,
                              std::string_view code) {
  switch (static_cast<BuiltinSlot>(call.operand)) {
    case BuiltinSlot::PAGENO:
      dependence_.Set(TypeBit::UsesPageNumber);
      pageLevel_ = true;
      break;
    case BuiltinSlot::RECNO:
      // RECNO depends on the running record number only when its argument is left out, which the
      // code shows as Omitted directly before the call.
      if (before && before->opcode == Opcode::Omitted) {
        dependence_.Set(TypeBit::UsesRecordNumber);
        pageLevel_ = true;
      }
      break;
    case BuiltinSlot::QUERY:
      collected_.Set(OptionBit::DescribesCriteria);
      break;
    case BuiltinSlot::SQLEXP: {
      if (context_.source && context_.source->HasUserSql()) return CompileError::SqlWithUserSql;
      if (udf_) return CompileError::SqlInFunction;
      // The data source computes the value; without a field there is nothing to describe it.
      if (!field_ || !IsSqlExpressionAlone(code)) return CompileError::Syntax;
      collected_.Set({OptionBit::DependsOnSql, OptionBit::FromDataSource});
      pageLevel_ = true;
      if (options_.probeSql && context_.source) {
        // IsSqlExpressionAlone has made sure that the first instruction is the string, so the
        // decoder's result can be used without a test.
        std::string text(InstructionDecoder(code).Next()->text);
        RestoreProtectedBlanks(text);
        // When the probe is to set the type, that has to happen during the walk, because
        // ValueTypeAtEnd later reads the type of an SQLEXP call from the field.
        const ProbeMode mode = options_.probeSetsType ? ProbeMode::SetType : ProbeMode::CheckType;
        if (!context_.source->ProbeSqlExpression(text, *field_, mode, false)) {
          return CompileError::Syntax;
        }
      }
      break;
    }
    default:
      break;
  }
  return CompileError::None;
}

// The instruction before the end leaves the formula's value, so its type is the type of the whole.
// Fields and functions are looked up, as the walk itself does not know what they give.
TypeWord Analysis::ValueTypeAtEnd(const Instruction& last) const {
  switch (last.opcode) {
    case Opcode::Field:
    case Opcode::PreviousField:
      if (const FieldRecord* referenced = context_.fields.FieldByIndex(last.operand)) {
        return referenced->typeWord & kValueTypeBits;
      }
      return walkedType_;
    case Opcode::Call: {
      if (last.operand == static_cast<int>(BuiltinSlot::SQLEXP) && field_) {
        return field_->typeWord & kValueTypeBits;
      }
      // Keeps a slot number outside the table of built-in functions from being used as an index.
      if (last.operand < 0 || last.operand >= kBuiltinSlots) return walkedType_;
      const BuiltinResult result = kBuiltinFunctions[last.operand].result;
      // The type then depends on an argument, which this walk does not trace. A class passed in
      // the options settles it; otherwise the field keeps the type it has.
      if (result == BuiltinResult::SameAsArgument) {
        if (options_.resultClass) return TypeOfClass(*options_.resultClass);
        return field_ ? field_->typeWord & kValueTypeBits : walkedType_;
      }
      return TypeOfResult(static_cast<std::uint8_t>(result));
    }
    case Opcode::UdfCall:
      if (const UdfRecord* called = context_.functions.FindUdfByNumber(last.operand)) {
        return TypeOfResult(static_cast<std::uint8_t>(called->valueType));
      }
      return walkedType_;
    default:
      return walkedType_;
  }
}

// The order of the tests matters, as the run level overrides the tables. References to slots 2 and
// 2 give 2; slots 2 and 3 give kMasterSlot. With no reference the value is constant, unless the
// field reads itself.
int Analysis::DataLevel() const {
  if (pageLevel_) return kRunSlot;
  if (!referenced_) return selfReference_ ? kRunSlot : kConstantSlot;
  if (slotChanges_ > 0) return kMasterSlot;
  return lastSlot_ == kConstantSlot && selfReference_ ? kRunSlot : lastSlot_;
}

void Analysis::StoreInField(int dataLevel) {
  field_->stateByte.Set(StateBit::SelfReferencing, selfReference_);
  field_->stateByte.Set(StateBit::LookAhead, lookAheadSeen_ && !notAllLookAhead_);
  // A constant does not depend on SQL even if the field has SQL text. The option must be added
  // before collected_ is written to the field below.
  if (dataLevel != kConstantSlot && !field_->sqlText.empty())
    collected_.Set(OptionBit::DependsOnSql);
  field_->optionWord.Replace(kAnalysedOptions, collected_);
}

CodeAnalysis Analysis::Run(std::string_view code) {
  if (field_) {
    // An error from CallOf returns without reaching StoreInField, so a bit from an earlier
    // analysis is cleared here.
    field_->optionWord.Clear(OptionBit::FromDataSource);
    // A condition belongs to its total, which is therefore its first reference; that the total is
    // itself a total says nothing about when the condition can be evaluated.
    if (field_->IsTotal()) Reference(*field_, false);
  }

  InstructionDecoder decoder(code);
  std::optional<Instruction> before;
  std::optional<Instruction> last;
  for (std::optional<Instruction> instruction = decoder.Next(); instruction;
       before = last, instruction = decoder.Next()) {
    last = instruction;
    const Opcode op = instruction->opcode;
    // Relies on the order of the opcodes: whatever stands up to Percent is taken to give a number.
    if (op <= Opcode::Percent || op == Opcode::Number || op == Opcode::DateDifference) {
      walkedType_ = TypeBit::Number;
    } else if (op == Opcode::Concatenate || op == Opcode::TrimConcatenate || op == Opcode::String) {
      walkedType_ = {};
    } else if (op == Opcode::PlusDays || op == Opcode::MinusDays || op == Opcode::Date) {
      walkedType_ = TypeBit::Date;
    } else if (op != Opcode::Omitted && op != Opcode::KeepNull && op != Opcode::EmptyMemo &&
               op != Opcode::End) {
      // Field and function calls land here too, but ValueTypeAtEnd looks up their type when one of
      // them ends the formula.
      walkedType_ = TypeBit::Logical;
    }

    switch (op) {
      case Opcode::Table:
        CountSlot(instruction->operand);
        break;
      case Opcode::Call:
        if (const CompileError error = CallOf(*instruction, before ? &*before : nullptr, code);
            error != CompileError::None) {
          return {.error = error};
        }
        break;
      case Opcode::UdfCall:
        if (const UdfRecord* called = context_.functions.FindUdfByNumber(instruction->operand)) {
          // The function's own code is not walked; what it depends on comes from its stored result
          // word.
          dependence_.Set(called->resultWord & kUdfDependenceBits);
          if (called->resultWord.HasAny(kUdfPageBits)) pageLevel_ = true;
        }
        break;
      case Opcode::PreviousField:
        dependence_.Set(TypeBit::UsesPrevious);
        [[fallthrough]];
      case Opcode::Field: {
        const FieldRecord* referenced = context_.fields.FieldByIndex(instruction->operand);
        if (!referenced) break;
        // The field's own flags are what this walk is working out, so a reference to itself is
        // only noted and not folded in.
        if (referenced == field_) {
          selfReference_ = true;
        } else {
          Reference(*referenced, true);
        }
        break;
      }
      default:
        break;
    }
    // Leaving here skips the loop's update, so before still holds the instruction ahead of the
    // end.
    if (op == Opcode::End) break;
  }

  CodeAnalysis result;
  // Code for a single number ends with Number and End: before is the Number, which gives the type.
  // If nothing precedes the end, last is used, and empty code gives an empty type.
  result.resultType = dependence_ | (last ? ValueTypeAtEnd(before ? *before : *last) : TypeWord{});
  result.dataLevel = DataLevel();
  result.levelField = levelField_;
  if (field_) StoreInField(result.dataLevel);
  return result;
}

}  // namespace

CodeAnalysis AnalyzeCompiledCode(const CompileContext& context, std::string_view code,
                                 FieldRecord* field, const UdfRecord* udf,
                                 const AnalysisOptions& options) {
  return Analysis(context, field, udf, options).Run(code);
}

CodeAnalysis AnalyzeCompiledCode(const FormulaScope& scope, std::string_view code,
                                 FieldRecord* field) {
  const CompileContext context = CompileContext::ForReport(scope);
  return AnalyzeCompiledCode(context, code, field, nullptr, {});
}

// Decodes instead of searching the bytes, since a byte inside a text or number could look like a
// call.
bool CodeCallsBuiltin(std::string_view code, BuiltinSlot slot) {
  InstructionDecoder decoder(code);
  while (const auto instruction = decoder.Next()) {
    if (instruction->opcode == Opcode::Call && instruction->operand == static_cast<int>(slot)) {
      return true;
    }
  }
  return false;
}

namespace {

bool CodeRefersTo(std::string_view code, int index) {
  InstructionDecoder decoder(code);
  while (const auto instruction = decoder.Next()) {
    if ((instruction->opcode == Opcode::Field || instruction->opcode == Opcode::PreviousField) &&
        instruction->operand == index) {
      return true;
    }
  }
  return false;
}

bool IsQueryAlone(std::string_view code) {
  InstructionDecoder decoder(code);
  const auto omitted = decoder.Next();
  const auto call = decoder.Next();
  const auto end = decoder.Next();
  return omitted && omitted->opcode == Opcode::Omitted && call && call->opcode == Opcode::Call &&
         call->operand == static_cast<int>(BuiltinSlot::QUERY) && end &&
         end->opcode == Opcode::End && decoder.Position() == code.size();
}

}  // namespace

CompileError CheckQueryRules(const CompileContext& context, std::string_view code,
                             const FieldRecord* field, const UdfRecord* udf) {
  // Without the flag the field calls no QUERY, directly or through a field it reads. What remains
  // to refuse is a call inside a user function.
  if (!field || !field->optionWord.Has(OptionBit::DescribesCriteria)) {
    return udf && CodeCallsBuiltin(code, BuiltinSlot::QUERY) ? CompileError::QueryInFunction
                                                             : CompileError::None;
  }
  // The flag is handed on by references, so a field that merely reads a QUERY field has it too and
  // is refused here.
  if (!IsQueryAlone(code)) return CompileError::QueryNotAlone;
  // Looks for readers in the other direction: no other calculated field or total may use the
  // field.
  for (const FieldRecord& other : context.fields) {
    if (&other == field || !(other.IsCalculated() || other.IsTotal())) continue;
    if (CodeRefersTo(other.code, field->index)) return CompileError::QueryFieldUsed;
  }
  const Report* report = context.report;
  if (!report) return CompileError::None;
  // Once the filter has a field, its code decides and the stored criteria are not looked at.
  if (report->selectionField) {
    InstructionDecoder decoder(report->selectionField->code);
    const auto first = decoder.Next();
    if (first && first->opcode == Opcode::Field && first->operand == field->index) {
      return CompileError::QueryFieldSelects;
    }
    return CompileError::None;
  }
  // While the report loads, its stored criteria still name fields by their stored ids.
  const int named = report->layoutHoldsFieldIds ? field->storedId : field->index;
  return CriteriaReferencesField(report->criteria, named) ? CompileError::QueryFieldSelects
                                                          : CompileError::None;
}

}  // namespace zdk
