// The layout of a library file and the framing of a stored report, for the runtime and the
// library reader alike.

#pragma once

#include <cstddef>
#include <cstdint>

namespace zdk {

// The file is a run of blocks, cut into chunks of one size. Every chunk starts with a 3-byte link
// to the next chunk of its object (the high byte first, then the low word), and its other bytes
// are the object's data. Chunk a starts at file offset a * chunk size; chunk 0 is the header, so a
// link of 0 ends a chain.
constexpr std::size_t kLibraryBlockSize = 512;
constexpr std::size_t kMaxLibraryBlocks = 32767;
constexpr std::size_t kChunkLinkSize = 3;
constexpr std::uint32_t kMaxChunkAddress = 0xFFFFFF;
constexpr std::uint32_t kNoChunk = 0;
constexpr std::uint16_t kSmallestChunkSize = 32;  // also what a stored 0 means
constexpr std::uint16_t kLargestChunkSize = 512;

constexpr bool IsChunkSize(std::uint32_t size) {
  return size == 32 || size == 64 || size == 128 || size == 256 || size == 512;
}

enum class LibraryType : std::uint16_t { Functions = 0, OemReports = 2, Reports = 8 };

// The header, at the start of chunk 0.
namespace library_header {
constexpr std::size_t kFormat = 3;
constexpr std::size_t kSubVersion = 4;
constexpr std::size_t kReserved = 5;
constexpr std::size_t kDirectoryChunk = 9;
constexpr std::size_t kChunkCount = 13;
constexpr std::size_t kBlockCount = 17;
constexpr std::size_t kChunkSize = 19;
constexpr std::size_t kType = 21;
constexpr std::size_t kSize = 23;

constexpr std::uint8_t kFormatValue = 1;
constexpr std::uint8_t kOldSubVersion = 2;  // still read, and kept when the header is rewritten
constexpr std::uint8_t kCurrentSubVersion = 3;
}  // namespace library_header

// The directory is an object of its own: a 16-bit entry count, then per entry the name's length
// byte, the 32-bit first chunk of the object (0 for an entry to skip) and the name.
constexpr std::size_t kMaxLibraryNameLength = 80;
constexpr std::size_t kDirectoryEntryFixedSize = 5;

// A report library's default extension.
constexpr char kLibraryExtension[] = "ZL6";

enum class RecordType : std::uint16_t {
  Version = 1,
  End = 2,
  MasterAlias = 4,
  DerivedField = 5,
  CalculatedField = 6,
  RefusedField = 7,
  Relation = 8,
  DatabaseField = 9,
  BandCodes = 10,
  SortKey = 11,
  Group = 12,
  ShortPageRange = 13,
  OutputSettings = 17,
  Selection = 18,
  PlainText = 19,
  OldNumberFormat = 20,
  Currency = 21,
  TrueText = 22,
  FalseText = 23,
  SearchedMaster = 30,
  PrintDetails = 31,
  OldPrintOptions = 32,
  FieldOption = 33,
  DetailOptions = 34,
  LineCondition = 35,
  SettingsMark = 36,  // taken and ignored
  LineFlags = 37,
  PageUnits = 39,
  PageHeight = 40,
  OldMargins = 41,
  RelationKey = 42,
  MemoFile = 43,
  Labels = 48,
  Copies = 49,
  LineTable = 51,
  Master = 52,
  RefusedRelation = 54,
  Server = 58,
  TextBlockFile = 59,
  BackToMaster = 60,
  TotalField = 61,
  ObjectAttributes = 62,
  PageRange = 63,
  FontFile = 64,
  AlignedText = 65,
  OldLineSpacing = 67,
  PrintOptions = 68,
  Margins = 69,
  LineSpacing = 70,
  Printer = 75,
  FontFace = 76,
  Picture = 77,
  LineBox = 78,
  NationalFormats = 79,
  CharacterSet = 81,
  Directories = 82,
  UnusedSource = 83,  // taken and ignored
  Database = 84,
  FurtherLink = 85,
  UserSql = 86,
  ObjectPosition = 87,
  Grid = 88,
  TextExport = 89,
  MeasureSystem = 90,
  DataSource = 91,
  DesignerData = 92,
  LayoutMark = 93,  // taken and ignored
  TotalCondition = 95,
  CellPicture = 96,
  NotRunnable = 97,
  ReportDescription = 98,
  FieldDescription = 99,
  XbaseExport = 100,
  WorksheetExport = 101,
  LongPageRange = 102,
  ExportType = 103,
  LoginDatabase = 104,
  MasterOpenMode = 105,
  OemTexts = 106,
  CountedDataSource = 107,
};

constexpr RecordType kLastRecordType = RecordType::CountedDataSource;
constexpr std::size_t kMaxRecordBody = 600;

// The four types whose body may be longer than kMaxRecordBody.
constexpr bool IsLongRecord(RecordType type) {
  return type == RecordType::Selection || type == RecordType::UserSql ||
         type == RecordType::DesignerData || type == RecordType::ExportType;
}

// Every record of a report starts with this: a type word whose bit 15 is a flag that the record
// type gives a meaning to, and the length of the body that follows.
struct ReportRecordHeader {
  static constexpr std::size_t kSize = 4;
  static constexpr std::uint16_t kFlagBit = 0x8000;

  std::uint16_t typeWord = 0;
  std::uint16_t length = 0;

  constexpr RecordType Type() const { return static_cast<RecordType>(typeWord & ~kFlagBit); }
  constexpr bool Flagged() const { return (typeWord & kFlagBit) != 0; }
};

}  // namespace zdk
