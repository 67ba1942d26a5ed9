// The instructions of compiled code, and the one decoder that every walker of byte code uses.
//
// Code is a byte string: an opcode, then fixed little-endian operands. It always ends with End.

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/field.h"
#include "zdk/bytes.h"
#include "zdk/day_number.h"

namespace zdk {

enum class Opcode : std::uint8_t {
  Plus = 0,
  Minus = 1,
  Divide = 2,
  Multiply = 3,
  Power = 4,
  UnaryPlus = 5,
  UnaryMinus = 6,
  Percent = 7,
  End = 8,
  Number = 9,  // point count, double
  Field = 10,  // field index
  Table = 11,  // relation slot
  Call = 12,   // built-in row with kLogicalResultBit, argument count
  True = 13,
  False = 14,
  Equal = 15,
  NotEqual = 16,
  LessOrEqual = 17,
  GreaterOrEqual = 18,
  Less = 19,
  Greater = 20,
  And = 21,
  Or = 22,
  Not = 23,
  Concatenate = 24,
  TrimConcatenate = 25,
  Contains = 26,
  String = 27,  // length + 1, then the text and its zero
  Omitted = 28,
  DateDifference = 29,
  PlusDays = 30,
  MinusDays = 31,
  KeepNull = 32,
  PreviousField = 33,  // field index
  EmptyMemo = 34,
  Parameter = 35,  // parameter number, in a user function's body
  UdfCall = 36,    // user-function number with kLogicalResultBit, argument count
  PreviousParameter = 37,
  Abort = 38,
  JumpIfFalse = 39,  // distance from the operand
  Jump = 40,         // distance from the operand
  Date = 41,         // day number
};

constexpr int kOpcodeCount = 42;

// In the function word of Call and UdfCall.
constexpr std::uint16_t kLogicalResultBit = 0x8000;

// The names by which the settings of the data source know the operators.
constexpr std::string_view kOpcodeNames[kOpcodeCount] = {
    "plus",    "minus",   "div",       "mul",      "oexp",      "uplus",     "uminus",
    "pct",     "end",     "number",    "field",    "table",     "call",      "true",
    "false",   "eq",      "neq",       "le",       "ge",        "lt",        "gt",
    "and",     "or",      "not",       "cat",      "tcat",      "osubstr",   "string",
    "omitted", "datedif", "plusdays",  "osubdays", "keepnull",  "prevfield", "emptymemo",
    "param",   "udfcall", "prevparam", "abort",    "jumpfalse", "jump",      "DateFormat",
};

// The bytes of an instruction with its operands; 0 for a byte that is no opcode.
constexpr std::size_t FixedInstructionSize(Opcode opcode) {
  using enum Opcode;
  switch (opcode) {
    case Number:
      return 10;
    case Field:
    case Table:
    case PreviousField:
    case Parameter:
    case PreviousParameter:
      return 3;
    case Call:
    case UdfCall:
      return 4;
    case JumpIfFalse:
    case Jump:
    case Date:
      return 5;
    case String:
      return 3;  // and the text that its length word counts
    default:
      return static_cast<int>(opcode) < kOpcodeCount ? 1 : 0;
  }
}

// One decoded instruction. Only the members that its opcode has are set.
struct Instruction {
  Opcode opcode = Opcode::End;
  std::size_t position = 0;  // of the opcode
  std::size_t size = 1;

  int pointCount = 0;  // Number
  double number = 0;
  int operand = 0;  // field index, slot, parameter number, function number, or jump distance
  bool logicalResult = false;
  int argumentCount = 0;
  std::string_view text;  // String, without its zero
  DayNumber date = 0;

  // Where a jump continues: its distance counts from the operand, and only its low 16 bits count.
  std::size_t JumpTarget() const { return position + 1 + static_cast<std::uint16_t>(operand); }
};

// Steps through code an instruction at a time. Damaged code (an unknown opcode, or an operand cut
// short) ends the walk, as the end of the code does.
class InstructionDecoder {
 public:
  explicit InstructionDecoder(std::string_view code, std::size_t position = 0)
      : code_(code), position_(position) {}

  std::size_t Position() const { return position_; }
  void Seek(std::size_t position) { position_ = position; }
  bool Damaged() const { return damaged_; }

  // Nothing at the end of the code or at damage.
  std::optional<Instruction> Next() {
    if (position_ >= code_.size()) return std::nullopt;
    try {
      ByteReader reader(code_);
      reader.Seek(position_);
      Instruction instruction{.opcode = static_cast<Opcode>(reader.U8()), .position = position_};
      if (FixedInstructionSize(instruction.opcode) == 0) throw MalformedData{};
      ReadOperands(reader, instruction);
      instruction.size = reader.Position() - position_;
      position_ = reader.Position();
      return instruction;
    } catch (const MalformedData&) {
      damaged_ = true;
      position_ = code_.size();
      return std::nullopt;
    }
  }

 private:
  static void ReadOperands(ByteReader& reader, Instruction& instruction) {
    using enum Opcode;
    switch (instruction.opcode) {
      case Number:
        instruction.pointCount = reader.U8();
        instruction.number = reader.F64();
        break;
      case Field:
      case Table:
      case PreviousField:
      case Parameter:
      case PreviousParameter:
        instruction.operand = reader.U16();
        break;
      case Call:
      case UdfCall: {
        const std::uint16_t word = reader.U16();
        instruction.operand = word & ~kLogicalResultBit;
        instruction.logicalResult = (word & kLogicalResultBit) != 0;
        instruction.argumentCount = reader.U8();
        break;
      }
      case JumpIfFalse:
      case Jump:
        instruction.operand = reader.I32();
        break;
      case Date:
        instruction.date = reader.I32();
        break;
      case String: {
        const std::size_t length = reader.U16();
        if (length == 0) throw MalformedData{};
        instruction.text = reader.Bytes(length).substr(0, length - 1);
        break;
      }
      default:
        break;
    }
  }

  std::string_view code_;
  std::size_t position_;
  bool damaged_ = false;
};

// Appends instructions, for the compiler and for code that is rewritten.
class CodeWriter {
 public:
  explicit CodeWriter(CompiledCode& code) : code_(code) {}

  CodeWriter& Op(Opcode opcode) {
    ByteWriter(code_).U8(static_cast<std::uint8_t>(opcode));
    return *this;
  }
  CodeWriter& Number(double number, int pointCount) {
    Op(Opcode::Number);
    ByteWriter(code_).U8(pointCount).F64(number);
    return *this;
  }
  CodeWriter& WithOperand(Opcode opcode, int operand) {
    Op(opcode);
    ByteWriter(code_).U16(operand);
    return *this;
  }
  CodeWriter& Call(Opcode opcode, int function, bool logicalResult, int argumentCount) {
    Op(opcode);
    ByteWriter(code_).U16(function | (logicalResult ? kLogicalResultBit : 0)).U8(argumentCount);
    return *this;
  }
  CodeWriter& String(std::string_view text) {
    Op(Opcode::String);
    ByteWriter(code_).U16(std::ssize(text) + 1).Text(text);
    return *this;
  }
  CodeWriter& Date(DayNumber day) {
    Op(Opcode::Date);
    ByteWriter(code_).U32(day);
    return *this;
  }
  // Returns where the distance is, for PatchJump.
  std::size_t Jump(Opcode opcode) {
    Op(opcode);
    const std::size_t operand = code_.size();
    ByteWriter(code_).U32(0);
    return operand;
  }
  void PatchJump(std::size_t operand, std::size_t target) {
    std::string distance;
    ByteWriter(distance).U32(static_cast<std::int64_t>(target - operand));
    code_.replace(operand, 4, distance);
  }

 private:
  CompiledCode& code_;
};

}  // namespace zdk
