/*
 * Loads user-defined functions from the function file into a list of records and compiles each
 * body into code that reads its parameters by number. For one directory entry at a time, the
 * reader adds a record, reads its items, parses the declaration into parameter fields and compiles
 * the body against those fields and the functions in the list. A refused record is deleted again,
 * and its entry is retried in later passes because one body may call another. The list is the
 * shared state, and compiled calls find a function in it by number.
 */
#include "expr/udf_library.h"

#include <algorithm>

#include "base/library_file.h"
#include "base/text.h"
#include "expr/compile_internal.h"
#include "expr/dependencies.h"
#include "expr/name_lookup.h"
#include "expr/opcodes.h"
#include "platform/os/code_page.h"
#include "platform/os/file.h"

namespace zdk {
namespace {

constexpr std::string_view kFunctionFileName = "zdk.udf";
constexpr std::size_t kMaxFunctionName = 20;
// Counts the prefix too, so at most 9 characters are left for the field name: C_DESCRIPTION is cut
// to C_DESCRIPTI and declares the field DESCRIPTI.
constexpr std::size_t kMaxParameterName = 11;
constexpr std::size_t kMaxDeclaration = 256;
constexpr std::size_t kParameterPrefix = 2;  // the type letter and "_"

// The items of a function's record.
enum class ItemKind : std::uint8_t {
  Header = 1,
  End = 2,
  Unused = 3,
  ResultType = 4,
  Declaration = 5,
  Body = 6,
  FileWord = 7,
};
// A position in the header item's data. A header of 8 bytes or fewer has no such byte, and the
// record's texts are then converted from OEM.
constexpr std::size_t kAnsiFlagOffset = 8;

bool IsNameCharacter(char character) {
  return os::IsCharAlpha(character) || IsDigit(character) || character == '_';
}

// A type letter, "_", a letter, then letters, digits or "_".
bool IsValidParameterName(std::string_view name) {
  return name.size() >= 3 && std::string_view("LNCDM").find(name[0]) != std::string_view::npos &&
         name[1] == '_' && os::IsCharAlpha(name[2]) &&
         std::ranges::all_of(name.substr(3), IsNameCharacter);
}

struct ParameterType {
  TypeWord type;
  UdfValueType kind;
};

// Expects a letter that IsValidParameterName has accepted, so the default case stands for 'C'.
// Text is the kind whose type word stays empty.
ParameterType TypeOfPrefix(char letter) {
  switch (letter) {
    case 'D':
      return {TypeBit::Date, UdfValueType::Date};
    case 'L':
      return {TypeBit::Logical, UdfValueType::Logical};
    case 'M':
      return {TypeBit::Memo, UdfValueType::Memo};
    case 'N':
      return {TypeBit::Number, UdfValueType::Number};
    default:
      return {{}, UdfValueType::Text};
  }
}

// The order of the tests decides when several bits are set: a date bit wins over a number bit. A
// word with none of the three gives Text.
UdfValueType ValueTypeOfWord(TypeWord word) {
  if (word.Has(TypeBit::Date)) return UdfValueType::Date;
  if (word.Has(TypeBit::Number)) return UdfValueType::Number;
  if (word.Has(TypeBit::Logical)) return UdfValueType::Logical;
  return UdfValueType::Text;
}

// A logical travels as a number; a memo is only a function's type while its body compiles.
ValueType ValueTypeOfUdf(UdfValueType type) {
  switch (type) {
    case UdfValueType::Text:
    case UdfValueType::Memo:
      return ValueType::Text;
    case UdfValueType::Date:
      return ValueType::Date;
    case UdfValueType::Logical:
      return ValueType::Logical;
    case UdfValueType::Number:
      break;
  }
  return ValueType::Number;
}

}  // namespace

// Turns the body's references to its parameters, compiled as fields, into parameter references.
void StoreUdfCode(UdfRecord& record) {
  // Only the opcode byte is overwritten, so the operands and the positions of all instructions
  // stay as they were compiled. The operand, a field index in the parameter list, then serves as
  // the parameter's number.
  InstructionDecoder decoder(record.code);
  while (const auto instruction = decoder.Next()) {
    Opcode stored;
    if (instruction->opcode == Opcode::Field) {
      stored = Opcode::Parameter;
    } else if (instruction->opcode == Opcode::PreviousField) {
      stored = Opcode::PreviousParameter;
      // Element 0 of the arguments is the count, so operand 0 marks element 1. A number parameter,
      // kind 1, becomes 0x21.
      const std::size_t kind = 1 + static_cast<std::size_t>(instruction->operand);
      if (kind < record.arguments.size()) record.arguments[kind] |= kPreviousParameterBit;
    } else {
      continue;
    }
    record.code[instruction->position] = static_cast<char>(stored);
  }
}

const UdfRecord* UdfLibrary::FindUdfByNumber(int number) const {
  const auto found = std::ranges::find(records_, number, &UdfRecord::number);
  // The records are nodes of a std::list, so the pointer survives adding or deleting other records
  // and ends only with its own.
  return found == records_.end() ? nullptr : &*found;
}

UdfRecord* UdfLibrary::FindUdfByNumber(int number) {
  const auto found = std::ranges::find(records_, number, &UdfRecord::number);
  return found == records_.end() ? nullptr : &*found;
}

std::optional<UdfBody> UdfLibrary::FindUdfBody(int number) const {
  const UdfRecord* record = FindUdfByNumber(number);
  if (!record || !record->HasCode()) return std::nullopt;
  // The code is a view into the record, not a copy: it must not be used after the record is
  // deleted or the library is loaded afresh.
  return UdfBody{.code = record->code, .resultType = ValueTypeOfUdf(record->valueType)};
}

void UdfLibrary::MarkUsedUdfs(const Report& report) {
  std::vector<UserFunctionUse> uses;
  uses.reserve(records_.size());
  for (const UdfRecord& record : records_) {
    // The uses stand in the order of the records, and the loop after the call pairs them again by
    // that order alone. The body pointers lead into the records, so the list must not change in
    // between.
    uses.push_back({.number = record.number, .body = record.HasCode() ? &record.code : nullptr});
  }
  zdk::MarkUsedUdfs(report, uses);
  auto use = uses.begin();
  // Writes the bit either way, so a mark left by an earlier report is cleared.
  for (UdfRecord& record : records_) record.resultWord.Set(kUdfUsedBit, (use++)->used);
}

UdfRecord& UdfLibrary::NewUdfRecord() {
  int highest = 0;
  // Numbers start at 1, which leaves 0 free to mean "no function" in ParseUdfDeclaration. Deleting
  // the record with the highest number makes that number available to the next one.
  for (const UdfRecord& record : records_) highest = std::max(highest, record.number);
  UdfRecord& record = records_.emplace_back();
  record.number = highest + 1;
  return record;
}

void UdfLibrary::DeleteUdfRecord(int number) {
  std::erase_if(records_, [number](const UdfRecord& record) { return record.number == number; });
}

UdfDeclaration UdfLibrary::ParseUdfDeclaration(std::string_view declaration, int ownNumber) const {
  UdfDeclaration result;
  // Drops the parameters gathered so far, so a refused declaration brings no fields. It moves the
  // result out, so the caller must return at once.
  const auto fail = [&](DeclarationError error, std::size_t position = 0) {
    result.error = error;
    result.errorPosition = static_cast<int>(position);
    result.parameters = {};
    return std::move(result);
  };

  const std::size_t open = declaration.find('(');
  if (open == std::string_view::npos) return fail(DeclarationError::NoParameterList);
  const std::string_view namePart = TrimWhiteSpaceRight(declaration.substr(0, open));
  // Leading blanks are skipped, but error positions still count from the start of the declaration:
  // in "  A-B(" the '-' is reported at 3.
  const std::size_t nameStart = namePart.size() - SkipBlanks(namePart).size();
  if (nameStart == namePart.size()) return fail(DeclarationError::BadName);
  for (std::size_t i = nameStart; i < namePart.size(); ++i) {
    if (!IsNameCharacter(namePart[i])) return fail(DeclarationError::BadName, i);
  }
  // Cut only after every character was checked, so a bad character beyond the limit still refuses
  // the name.
  result.name = namePart.substr(nameStart, kMaxFunctionName);

  // With number 0 the name is not compared with those of other functions.
  if (ownNumber != 0) {
    const CompileContext context{.fields = result.parameters, .functions = *this};
    GrowthAllowances growth;
    NameLookup names(context, growth);
    const auto other = [&](std::string_view name) {
      return names.LookupFunctionName(name, ownNumber).has_value();
    };
    if (other(result.name)) return fail(DeclarationError::NameTaken);
    // A longer name is looked up a second time by its shortest abbreviation, as COUN for COUNTER.
    // A name no longer than that was already looked up whole.
    if (result.name.size() > kMinAbbreviation &&
        other(std::string_view(result.name).substr(0, kMinAbbreviation))) {
      return fail(DeclarationError::AbbreviationTaken);
    }
  }

  // Upper case lets the type letters and the comparison of names work for any spelling. The
  // function's name keeps its own case.
  const std::string parameterPart =
      os::AnsiUpper(TrimWhiteSpaceRight(declaration.substr(open + 1)));
  if (!parameterPart.ends_with(')')) return fail(DeclarationError::NoClosingParenthesis);
  const std::string_view inside(parameterPart.data(), parameterPart.size() - 1);
  if (!TrimWhiteSpace(inside).empty()) {
    // Follows the start of each piece in the whole declaration. In NAME(N_COUNT, C_TEXT) the
    // pieces start at 5 and at 5 + 7 + 1 = 13, the blank before C_TEXT included.
    std::size_t pieceStart = open + 1;
    for (std::string_view piece : Split(inside, ',')) {
      const std::string_view name = TrimWhiteSpace(piece).substr(0, kMaxParameterName);
      const std::size_t at = pieceStart;
      pieceStart += piece.size() + 1;
      if (name.empty()) return fail(DeclarationError::EmptyParameter, at);
      if (!IsValidParameterName(name)) return fail(DeclarationError::BadParameterName, at);
      const std::string_view fieldName = name.substr(kParameterPrefix);
      // The type letter does not tell parameters apart: N_COUNT and C_COUNT would both be the
      // field COUNT.
      for (const FieldRecord& earlier : result.parameters) {
        if (earlier.name == fieldName) return fail(DeclarationError::DuplicateParameter, at);
      }
      const ParameterType type = TypeOfPrefix(name[0]);
      FieldRecord& field = result.parameters.CreateField();
      field.name = fieldName;
      field.typeWord = type.type | TypeBit::FromRecord;
      field.tableSlot = kMasterSlot;
      result.arguments.push_back(static_cast<std::uint8_t>(type.kind));
    }
  }
  if (result.arguments.empty()) {
    result.arguments = {1, static_cast<std::uint8_t>(ArgumentKind::None)};
  } else {
    // The count goes in front once it is known: NAME(N_COUNT, C_TEXT) gives the bytes 2, 1, 4.
    result.arguments.insert(result.arguments.begin(),
                            static_cast<std::uint8_t>(result.arguments.size()));
  }
  return result;
}

// One reading of the file: its functions, in passes until no pass compiles another.
class UdfLibrary::Reader {
 public:
  Reader(UdfLibrary& library, LibraryFile& file, const Settings& settings)
      : library_(library),
        file_(file),
        dateOrder_(SetupDateOrder(settings.formats.shortDateFormat)) {}

  // Refused means that the record is gone from the library but its entry may be tried again.
  // ReadFailed ends the whole load.
  enum class Outcome { Kept, Refused, ReadFailed };

  Outcome ReadUdfRecord(const LibraryDirectoryNode& entry, bool lastTry);

 private:
  struct Items {
    bool ansi = false;
    // Both texts stay in the code page of the file until Define converts them, because the flag
    // may be read after them.
    std::string declaration;
    std::string body;
    TypeWord resultWord;
    int fileWord = -1;
  };

  // Nothing when the record is damaged; the file's state says whether it could not be read.
  std::optional<Items> ReadItems(const LibraryDirectoryNode& entry);
  bool Define(UdfRecord& record, const Items& items, bool lastTry);

  UdfLibrary& library_;
  LibraryFile& file_;
  DateOrder dateOrder_;
};

std::optional<UdfLibrary::Reader::Items> UdfLibrary::Reader::ReadItems(
    const LibraryDirectoryNode& entry) {
  Items items;
  file_.SeekLibraryRecord(entry.firstChunk);
  // Each item is a kind byte, a two-byte length and that many bytes of data. Only an End item
  // completes the record, and a repeated item replaces the earlier one.
  for (;;) {
    const std::optional<std::string> head = file_.ReadLibraryBytes(3);
    if (!head) return std::nullopt;
    ByteReader reader(*head);
    const auto kind = static_cast<ItemKind>(reader.U8());
    const std::size_t length = reader.U16();
    const std::optional<std::string> data = file_.ReadLibraryBytes(length);
    if (!data) return std::nullopt;
    switch (kind) {
      case ItemKind::Header:
        if (data->empty() || (*data)[0] != 1) return std::nullopt;
        items.ansi = data->size() > kAnsiFlagOffset && (*data)[kAnsiFlagOffset] != 0;
        break;
      case ItemKind::End:
        if (length != 0) return std::nullopt;
        return items;
      case ItemKind::Unused:
        break;
      case ItemKind::ResultType:
        if (length < 2) return std::nullopt;
        items.resultWord = TypeWord::FromStored(ByteReader(*data).U16());
        break;
      case ItemKind::Declaration:
        items.declaration = std::string_view(*data).substr(0, kMaxDeclaration);
        items.declaration = items.declaration.substr(0, items.declaration.find('\0'));
        break;
      case ItemKind::Body:
        items.body = TrimWhiteSpaceRight(std::string_view(*data).substr(0, data->find('\0')));
        break;
      case ItemKind::FileWord:
        if (length < 2) return std::nullopt;
        items.fileWord = ByteReader(*data).U16();
        break;
      default:
        return std::nullopt;
    }
  }
}

bool UdfLibrary::Reader::Define(UdfRecord& record, const Items& items, bool lastTry) {
  record.fileWord = items.fileWord;
  record.resultWord = items.resultWord;
  record.declaration = items.ansi ? items.declaration : os::OemToAnsi(items.declaration);
  const std::string body = items.ansi ? items.body : os::OemToAnsi(items.body);
  const TypeWord declaredType = items.resultWord & kValueTypeBits;
  record.valueType = ValueTypeOfWord(declaredType);

  UdfDeclaration declaration = library_.ParseUdfDeclaration(record.declaration, record.number);
  // The declaration must name the same function as the directory entry, apart from case. A
  // mismatch refuses the record even on the last try.
  if (declaration.error != DeclarationError::None || !EqualNoCase(declaration.name, record.name)) {
    return false;
  }
  record.arguments = declaration.arguments;
  record.argumentCount = record.arguments[0];
  record.body = body;

  CompileContext context{.fields = declaration.parameters,
                         .functions = library_,
                         .keywords = KeywordTexts::Load(),
                         .dateOrder = dateOrder_,
                         .readingFunctions = true};
  const CompileResult result =
      CompileInContext(context, body, nullptr, &record, CompileMode::NewText);
  // The body must yield the value type that the file declares, since callers are compiled against
  // it. Other bits of the result word may differ.
  const bool compiled = result && (result.resultType & kValueTypeBits) == declaredType;
  if (!compiled && !lastTry) return false;

  if (compiled) {
    // Leaves room for function names that take more space when written in full. A negative growth
    // adds nothing.
    PadToWidth(record.body, ' ', body.size() + std::max(result.functionNameGrowth, 0));
    record.code = result.code;
    record.resultWord = result.resultType | (items.resultWord & kUdfKeptBit);
    record.valueType = ValueTypeOfWord(result.resultType);
    StoreUdfCode(record);
  }
  return true;
}

UdfLibrary::Reader::Outcome UdfLibrary::Reader::ReadUdfRecord(const LibraryDirectoryNode& entry,
                                                              bool lastTry) {
  // Added before anything is read, because Define needs the record's number to leave it out of the
  // search for taken names. Each refusal below must therefore delete it.
  UdfRecord& record = library_.NewUdfRecord();
  record.name = entry.name;
  const std::optional<Items> items = ReadItems(entry);
  if (!items) {
    library_.DeleteUdfRecord(record.number);
    // Damage costs only this record, while a file that can no longer be read stops the load.
    return file_.State() == LibraryState::Ok ? Outcome::Refused : Outcome::ReadFailed;
  }
  if (!items->ansi) record.name = os::OemToAnsi(entry.name);
  if (!Define(record, *items, lastTry)) {
    library_.DeleteUdfRecord(record.number);
    return Outcome::Refused;
  }
  return Outcome::Kept;
}

UdfFileResult UdfLibrary::LoadUdfLibrary(const Settings& settings) {
  const std::string path = settings.linkDirectory + std::string(kFunctionFileName);
  LibraryFile file = LibraryFile::OpenLibraryFile(path);
  if (!file) {
    if (file.State() != LibraryState::CannotOpen) return UdfFileResult::CannotOpen;
    switch (file.LastFileError()) {
      case os::FileError::NotFound:
        return UdfFileResult::Ok;
      case os::FileError::Denied:
        return UdfFileResult::InUse;
      case os::FileError::TooManyOpen:
        return UdfFileResult::CannotOpen;
      default:
        return UdfFileResult::OpenFailed;
    }
  }
  if (file.Type() != LibraryType::Functions) return UdfFileResult::WrongType;

  const std::int64_t stamp = os::ModificationTime(path).value_or(0);
  // A stamp of 0 means that the time is unknown, so the file is then read every time.
  if (stamp == loadedStamp_ && stamp != 0) return UdfFileResult::Ok;
  records_.clear();
  std::optional<std::vector<LibraryDirectoryNode>> directory = file.ReadLibraryDirectory();
  if (!directory) return UdfFileResult::Unreadable;

  // A function may call one that the file holds after it, so passes repeat while they compile
  // something; what is left is kept without code.
  Reader reader(*this, file, settings);
  // Points into the directory, which must stay unchanged until the last pass is over.
  std::vector<const LibraryDirectoryNode*> pending;
  for (const LibraryDirectoryNode& entry : *directory) {
    if (!entry.name.empty()) pending.push_back(&entry);
  }
  // If A calls B and B stands after it, the first pass refuses A and keeps B as number 1, and the
  // second keeps A as number 2. A pass that keeps nothing ends the loop, so it always finishes.
  for (bool progress = true; progress && !pending.empty();) {
    progress = false;
    for (auto entry = pending.begin(); entry != pending.end();) {
      const Reader::Outcome outcome = reader.ReadUdfRecord(**entry, false);
      if (outcome == Reader::Outcome::ReadFailed) return UdfFileResult::Unreadable;
      if (outcome == Reader::Outcome::Kept) {
        entry = pending.erase(entry);
        progress = true;
      } else {
        ++entry;
      }
    }
  }
  // A record refused here is dropped without changing the result: damaged items or a bad
  // declaration do not make the load fail.
  for (const LibraryDirectoryNode* entry : pending) {
    if (reader.ReadUdfRecord(*entry, true) == Reader::Outcome::ReadFailed) {
      return UdfFileResult::Unreadable;
    }
  }
  // Set only after a complete read, so a load that failed midway is not taken for an unchanged
  // file next time.
  loadedStamp_ = stamp;
  return UdfFileResult::Ok;
}

}  // namespace zdk
