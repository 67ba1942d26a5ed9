#include "libreader/report_info.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "libreader/chunk_reader.h"
#include "libreader/directory_walk.h"
#include "zdk/bytes.h"
#include "zdk/library_format.h"

namespace zdk::library_reader {
namespace {

// Offsets below count from the start of the stored record: two bytes of type, two of length,
// then the body from byte 4.
constexpr std::size_t kBody = ReportRecordHeader::kSize;
constexpr auto kTypeBits = static_cast<std::uint16_t>(~ReportRecordHeader::kFlagBit);
// Records of one type that a report holds several of tell them apart by their first body byte.
constexpr std::size_t kSubKey = kBody;

std::string Text(ByteReader record, std::size_t offset) {
  return std::string(record.Seek(offset).Text());
}

std::string Master(ByteReader record) { return Text(record, kBody); }

// A relation: after five bytes, a skipped counted text, the alias as a counted text, another
// skipped counted text, and the file the alias stands for.
std::string Alias(ByteReader record) {
  record.Seek(kBody + 5);
  record.Skip(record.U8());
  const std::string alias(record.CountedText());
  record.Skip(record.U8());
  return std::string(record.Text()) + " = " + alias;
}

// The output settings: copies, options, the destination and the export format, then the file,
// which fills the rest of the record up to version 7.0 and is counted after it.
constexpr int kCountedOutputFileVersion = 7;  // and a sub-version above 0
std::string OutputFile(ByteReader record) { return Text(record, kBody + 4); }
std::string CountedOutputFile(ByteReader record) {
  return std::string(record.Seek(kBody + 4).CountedText());
}

bool OutputFileIsCounted(LibraryReaderState& state, std::uint32_t firstChunk);

std::string Destination(ByteReader record) {
  constexpr std::array<const char*, 3> kLetters = {"P", "D", "A"};
  const std::uint8_t destination = record.Seek(kBody + 2).U8();
  return destination < kLetters.size() ? kLetters[destination] : "?";
}

std::string Copies(ByteReader record) { return std::to_string(record.Seek(kBody).U8()); }

std::string PrinterName(ByteReader record) { return std::string(record.Seek(kBody).CountedText()); }

// The port follows the printer's name and its driver's, both counted texts.
std::string PrinterPort(ByteReader record) {
  record.Seek(kBody);
  record.Skip(record.U8());
  record.Skip(record.U8());
  return std::string(record.Text());
}

std::string FirstPage(ByteReader record) { return std::to_string(record.Seek(kBody).U32()); }
std::string LastPage(ByteReader record) { return std::to_string(record.Seek(kBody + 4).U32()); }

std::string Nothing(ByteReader) { return {}; }

std::string BodyText(ByteReader record) { return Text(record, kBody); }

std::string CountedBodyText(ByteReader record) {
  return std::string(record.Seek(kBody).CountedText());
}

std::string WhereClause(ByteReader record) {
  const std::string_view bytes = record.Rest();
  const std::size_t where = bytes.find("WHERE ");
  if (where == std::string_view::npos) return {};
  return Text(ByteReader(bytes), where);
}

struct InfoKey {
  std::string_view key;
  RecordType type;
  std::string (*output)(ByteReader record);
};

// In this order a key is matched by what it begins with, so "RI_ALIAS3" is an alias.
constexpr std::string_view kAliasKey = "RI_ALIAS";
constexpr std::array<InfoKey, 17> kInfoKeys = {{
    {"RI_MASTER", RecordType::Master, Master},
    {kAliasKey, RecordType::Relation, Alias},
    {"RI_MEMO", RecordType::MemoFile, BodyText},
    {"RI_OUTFILE", RecordType::OutputSettings, OutputFile},
    {"RI_PRINTER", RecordType::OutputSettings, Destination},
    {"RI_WPTR", RecordType::Printer, PrinterName},
    {"RI_WPORT", RecordType::Printer, PrinterPort},
    {"RI_BEGPAGE", RecordType::PageRange, FirstPage},
    {"RI_ENDPAGE", RecordType::PageRange, LastPage},
    {"RI_COPIES", RecordType::OutputSettings, Copies},
    {"RI_FILTER", RecordType::Selection, Nothing},
    {"RI_REPLACE", RecordType::UserSql, BodyText},
    {"RI_WHERE", RecordType::UserSql, WhereClause},
    {"RI_SERVER", RecordType::Server, BodyText},
    {"RI_DB", RecordType::Server, BodyText},
    {"RI_DICTDIR", RecordType::Directories, CountedBodyText},
    {"RI_DATADIR", RecordType::Directories, CountedBodyText},
}};

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

std::optional<std::uint32_t> FindReport(LibraryReaderState& state, std::string_view report) {
  DirectoryWalk walk(state);
  std::optional<std::uint32_t> byPrefix;
  while (const std::optional<DirectoryEntry> entry = walk.Next()) {
    if (entry->name == report) return entry->firstChunk;
    if (!byPrefix && entry->name.starts_with(report)) byPrefix = entry->firstChunk;
  }
  return byPrefix;
}

std::optional<std::string> FindRecord(LibraryReaderState& state, std::uint32_t firstChunk, int type,
                                      int subKey) {
  if (StartObject(state, firstChunk) == 0) return std::nullopt;
  for (;;) {
    const std::size_t typeWidth = state.typeWidth;
    std::optional<std::string> record = ReadRecord(state);
    if (!record) return std::nullopt;
    ByteReader fields(*record);
    const int storedType = typeWidth == 1 ? fields.U8() : fields.U16() & kTypeBits;
    if (storedType == static_cast<int>(RecordType::End)) return std::nullopt;
    if (storedType != type) continue;
    if (subKey == 0) return record;
    if (record->size() > kSubKey && static_cast<unsigned char>((*record)[kSubKey]) == subKey) {
      return record;
    }
  }
  return std::nullopt;
}

namespace {

bool OutputFileIsCounted(LibraryReaderState& state, std::uint32_t firstChunk) {
  const std::optional<std::string> record =
      FindRecord(state, firstChunk, static_cast<int>(RecordType::Version), 0);
  if (!record) return false;
  try {
    ByteReader body(*record);
    body.Seek(kBody);
    const int version = body.U8();
    const int subVersion = body.AtEnd() ? 0 : body.U8();
    return version > kCountedOutputFileVersion ||
           (version == kCountedOutputFileVersion && subVersion > 0);
  } catch (const MalformedData&) {
    return false;
  }
}

}  // namespace

std::optional<std::string> ReportInfo(LibraryReaderState& state, std::uint32_t firstChunk,
                                      std::string_view key) {
  const std::string upper = UpperCase(key);
  for (const InfoKey& info : kInfoKeys) {
    if (!std::string_view(upper).starts_with(info.key)) continue;
    int subKey = 0;
    if (info.key == kAliasKey) {
      // The alias's number is the one digit after the key.
      if (upper.size() <= kAliasKey.size() ||
          !std::isdigit(static_cast<unsigned char>(upper[kAliasKey.size()]))) {
        return std::nullopt;
      }
      subKey = upper[kAliasKey.size()] - '0';
    }
    auto output = info.output;
    if (output == OutputFile && OutputFileIsCounted(state, firstChunk)) output = CountedOutputFile;
    const std::optional<std::string> record =
        FindRecord(state, firstChunk, static_cast<int>(info.type), subKey);
    if (!record) return std::nullopt;
    try {
      return output(ByteReader(*record));
    } catch (const MalformedData&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace zdk::library_reader
