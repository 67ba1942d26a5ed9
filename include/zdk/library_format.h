// The layout of a library file and the framing of a stored report, for the runtime and the
// library reader alike.

#pragma once

#include <cstddef>
#include <cstdint>

namespace zdk {

enum class LibraryType : std::uint16_t { Functions = 0, OemReports = 2, Reports = 8 };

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
  Database = 84,
  FurtherLink = 85,
  UserSql = 86,
  ObjectPosition = 87,
  Grid = 88,
  TextExport = 89,
  MeasureSystem = 90,
  DataSource = 91,
  DesignerData = 92,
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

struct ReportRecordHeader {
  static constexpr std::size_t kSize = 4;
  static constexpr std::uint16_t kFlagBit = 0x8000;

  std::uint16_t typeWord = 0;
  std::uint16_t length = 0;

  constexpr RecordType Type() const { return static_cast<RecordType>(typeWord & ~kFlagBit); }
  constexpr bool Flagged() const { return (typeWord & kFlagBit) != 0; }
};

}  // namespace zdk
