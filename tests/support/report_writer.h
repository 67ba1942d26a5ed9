// Writes whole reports into a library object for tests, record by record, from a short
// description:
//
//   LibraryWriter library;
//   ReportWriter(library.Object("Sales"))
//       .NoMaster()
//       .Column("AMOUNT", {.id = 1})
//       .Calculated("TAX", "AMOUNT * 0.2", {.id = 2, .line = 1})
//       .Total("SUM_TAX", 2, TotalKind::Sum, kReportLevel, {.id = 3, .line = 2})
//       .Bands({Band::PageHeader, Band::Detail, Band::ReportFooter})
//       .Text(0, 5, "Sales")
//       .End();
//
// Each call appends the exact stored records; Record() adds any record as it is given, so a test
// can also write what the helpers do not know or a damaged record.
//
// A character-cell report places each object in the column it names when it says so in its
// attributes; EachInItsOwnColumn() writes those attributes behind every object that follows, so
// that a whole report reads as its objects and their places:
//
//   ReportWriter(library.Object("Sales"), 7, 0)
//       .CharacterPage()
//       .EachInItsOwnColumn()
//       .Master("SALES")
//       .Column("AMOUNT", {.id = 1, .kind = stored::kNumber, .line = 1, .width = 6})
//       .Bands({Band::PageHeader, Band::Detail})
//       .Text(0, 0, "Sales")
//       .End();

#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "model/layout_tables.h"
#include "tests/support/library_writer.h"

namespace zdk::test {

// The kinds of stored fields, as the run sees them: needed, and of their value type.
namespace stored {
constexpr std::uint16_t kText = 0x8000;
constexpr std::uint16_t kNumber = 0x8004;
constexpr std::uint16_t kLogical = 0x8100;
constexpr std::uint16_t kDate = 0x8200;
constexpr std::uint16_t kTextBlock = 0xA000;
constexpr std::uint16_t kDerivedNumber = 0x8006;
constexpr std::uint16_t kDerivedDate = 0x8202;
constexpr std::uint16_t kCalculatedText = 0x8088;
constexpr std::uint16_t kCalculatedNumber = 0x808C;
constexpr std::uint16_t kCalculatedLogical = 0x8188;
constexpr std::uint16_t kCalculatedDate = 0x8288;
constexpr std::uint16_t kTotal = 0x8084;
// A formula's number that uses the page number says so in its kind.
constexpr std::uint16_t kPageNumberFormula = 0x888C;
}  // namespace stored

// The attributes that every stored field record begins with.
struct StoredField {
  int id = 0;  // how the other records of the report name the field
  // The field's kind as the run sees it; the record stores it with bit 15 inverted.
  std::uint16_t kind = 0x8004;  // a needed number
  std::uint8_t flags = 0;
  std::uint16_t format = 0;
  int line = 0;
  int position = 0;
  std::uint8_t fontAndAlignment = 0;
  int width = 10;
  int decimals = 0;
};

// The 13 bytes of a field's stored attributes.
std::string StoredFieldBytes(const StoredField& field);

class ReportWriter {
 public:
  // Starts the report with its version record.
  explicit ReportWriter(LibraryObject& object, int version = 8, int subVersion = 1);

  // Any record, as given.
  ReportWriter& Record(RecordType type, std::string_view body = {});

  // From here on every field and text stands in the character column it names, instead of
  // following the object before it on its line.
  ReportWriter& EachInItsOwnColumn();
  // A letter page without margins at ten characters to the inch and six lines to the inch, 66
  // lines high, or as many lines as given.
  ReportWriter& CharacterPage(int lines = 66);

  // The tables.
  ReportWriter& NoMaster();
  ReportWriter& Master(std::string_view path);
  ReportWriter& BackToMaster();
  // The file of text blocks whose blocks the following column records name; `directory` is where
  // it is looked for when it is not where its name says.
  ReportWriter& TextBlockFile(std::string_view name, std::string_view directory = {});
  // A related table: the key field of its own that the next relation links by, then the table,
  // linked by that field to the number field `parentField` of the table with `parentFileId`, and
  // known from then on by `fileId`. The fields that follow are the related table's.
  ReportWriter& RelationKey(std::string_view ownField, std::uint16_t kind = 0x0004);
  ReportWriter& Relation(int fileId, std::string_view path, std::string_view alias,
                         std::string_view parentField, int parentFileId = 0,
                         std::uint8_t linkBits = 0, std::uint16_t kind = 0x0004);

  // The fields. A column names one of the current table; `mayBeMissing` lets the report go on
  // without it.
  ReportWriter& Column(std::string_view name, const StoredField& field, bool mayBeMissing = false);
  ReportWriter& Calculated(std::string_view name, std::string_view formula,
                           const StoredField& field, int fileId = 0xFD);
  ReportWriter& Total(std::string_view name, int sourceId, TotalKind kind, Level resetLevel,
                      const StoredField& field, Level accumulationLevel = kEveryRecord);
  ReportWriter& TotalCondition(std::uint16_t kind, std::string_view condition);
  ReportWriter& Derived(int baseId, const StoredField& field);
  // Attributes of the field or text written last: object flags, font index, option byte, font
  // size, width, column, option word and format word.
  ReportWriter& Attributes(std::string_view bytes);
  ReportWriter& Description(std::string_view text);
  // The place of the field or text written last in a positioned layout: x and width in layout
  // pixels, and its height above the bottom of its line.
  ReportWriter& Position(int x, int width, int column, std::uint8_t colour = 0);
  // The screen resolution that the layout was designed at, and its grid.
  ReportWriter& Grid(int dotsPerInchX, int dotsPerInchY, int linesPerInch);

  // The layout.
  ReportWriter& Bands(std::initializer_list<Band> bands);
  ReportWriter& LineFlags(std::initializer_list<std::uint8_t> flags);
  ReportWriter& LineCondition(int line, int fieldId);
  ReportWriter& LineTable(int line, int fileId);
  ReportWriter& LineSpacing(int line, int kind, int amount);
  ReportWriter& Sort(int level, int fieldId, bool ascending = true);
  ReportWriter& Group(int level, int fieldId, std::uint8_t flags = 0);
  // A text object; with `format` the aligned form, which stores its format byte.
  ReportWriter& Text(int line, int column, std::string_view text, std::uint8_t style = 0);
  ReportWriter& AlignedText(int line, int column, std::string_view text, std::uint8_t format,
                            std::uint8_t style = 0);
  struct Box {
    std::uint16_t flags = 0x100;
    int x = 0;
    int column = 0;
    std::uint8_t format = 0x10;
    int height = 0;
    int width = 0;
    std::uint16_t borders = 0x0F;
    std::uint8_t lineWidth = 1;
    std::uint8_t hatch = 0;
    std::uint8_t lineColour = 0;
    std::uint8_t hatchColour = 0;
    std::uint8_t fillColour = 255;
    int line = 0;
  };
  ReportWriter& LineBox(const Box& box);

  struct Picture {
    int x = 0;
    int column = 0;
    std::uint8_t format = 0x10;
    int width = 100;  // in the report's measure
    int height = 100;
    int left = 0;  // the part of the image shown, in its pixels
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::uint8_t scaling = 0;
    int line = 0;
    std::uint8_t locate = 0;  // 0x10: not beside the library
    std::string file;
  };
  ReportWriter& Picture(const Picture& picture);

  // The print settings.
  ReportWriter& PageRange(std::int32_t first, std::int32_t last);
  ReportWriter& ShortPageRange(int first, int last);
  ReportWriter& Copies(int copies);
  ReportWriter& PageHeight(int linesPerInch, int height);
  ReportWriter& Margins(int top, int bottom, int left, int right, int pitch, int pageWidth);
  ReportWriter& Options(std::uint8_t bits);  // landscape, font bits
  // `across` is one less than a row holds; `columns` of 2 or more snake the detail down the
  // columns of each page.
  ReportWriter& Labels(int across, int pitch, int countFieldId, int down, int columns = 1,
                       bool summaryOwnPages = false);
  ReportWriter& Output(int copies, std::uint8_t options, int outputKind, int exportFormat,
                       std::string_view file = {});
  ReportWriter& Formats(char decimal, char thousand, std::string_view currency, bool before);
  // The national formats of newer reports: separators, the form of negative currency amounts,
  // and the long and short date pictures.
  ReportWriter& NationalFormats(char decimal, char thousand, int negativeForm,
                                std::string_view longDate, std::string_view shortDate);
  ReportWriter& Logicals(std::string_view trueText, std::string_view falseText);
  ReportWriter& OemTexts();

  ReportWriter& End();

 private:
  ReportWriter& Placed();

  LibraryObject& object_;
  int version_;
  int subVersion_;
  bool ownColumns_ = false;
};

}  // namespace zdk::test
