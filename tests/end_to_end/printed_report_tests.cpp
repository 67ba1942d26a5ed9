// Reports printed by the real zdkrun on the device PDF, read back with the poppler tools: every
// word stands where the same report's text file has it, on the same grid of tenth-inch columns,
// and the boxes and pictures of the layout are drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tests/end_to_end/report_run_fixture.h"
#include "tests/support/pdf_reader.h"

namespace zdk::test {
namespace {

using namespace stored;

constexpr double kPointsPerColumn = 7.2;  // a tenth of an inch
// A position goes through layout pixels and printer dots, each rounded.
constexpr double kTolerance = 0.6;
constexpr std::uint16_t kAmountFormat = 0x3005;  // two decimals, thousand separators
constexpr std::uint8_t kNoHatch = 255;
constexpr std::uint16_t kWrapped = 0x0140;  // a text block wrapped to the field's width

// A word with the column it starts in, in reading order.
struct PlacedWord {
  std::string text;
  double start = 0;  // columns on the text file's grid, points in the PDF
  double end = 0;
  double top = 0;
};

std::vector<PlacedWord> TextFileWords(const std::vector<std::string>& page) {
  std::vector<PlacedWord> words;
  for (const std::string& line : page) {
    for (std::size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
      const std::size_t end = std::min(line.find(' ', at), line.size());
      words.push_back(
          {line.substr(at, end - at), static_cast<double>(at), static_cast<double>(end), 0});
      at = line.find_first_not_of(' ', end);
    }
  }
  return words;
}

// A page's words by line, then across; words whose tops lie within a point share a line.
std::vector<PlacedWord> PdfPageWords(const std::vector<PdfWord>& all, int page) {
  std::vector<PlacedWord> words;
  for (const PdfWord& word : all) {
    if (word.page == page) words.push_back({word.text, word.xMin, word.xMax, word.yMin});
  }
  std::stable_sort(words.begin(), words.end(), [](const PlacedWord& a, const PlacedWord& b) {
    if (std::abs(a.top - b.top) > 1) return a.top < b.top;
    return a.start < b.start;
  });
  return words;
}

// Every page of the PDF file holds the words of the text file's page, each starting and ending
// on the text file's columns.
void ExpectWordsOnTheTextFilesColumns(const Pages& pages, const std::string& pdf) {
  const std::vector<PdfWord> all = PdfWords(pdf);
  ASSERT_EQ(PdfPageSizes(pdf).size(), pages.size());
  for (std::size_t page = 0; page < pages.size(); ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    const std::vector<PlacedWord> expected = TextFileWords(pages[page]);
    const std::vector<PlacedWord> printed = PdfPageWords(all, static_cast<int>(page) + 1);
    ASSERT_EQ(printed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(expected[i].text);
      EXPECT_EQ(printed[i].text, expected[i].text);
      EXPECT_NEAR(printed[i].start, expected[i].start * kPointsPerColumn, kTolerance);
      EXPECT_NEAR(printed[i].end, expected[i].end * kPointsPerColumn, kTolerance);
    }
  }
}

int PictureCount(const std::string& pdf) {
  std::istringstream list(ProgramOutput({"pdfimages", "-list", pdf}));
  std::string line;
  int count = 0;
  for (int row = 0; std::getline(list, line); ++row) {
    if (row >= 2 && !line.empty()) ++count;  // after the heading and its rule
  }
  return count;
}

// A small picture: a dark border round a light tile.
constexpr char kLogo[] =
    "/* XPM */\n"
    "static char *logo[] = {\n"
    "\"8 4 2 1\",\n"
    "\"  c #F0F0F0\",\n"
    "\". c #000000\",\n"
    "\"........\",\n"
    "\".      .\",\n"
    "\".      .\",\n"
    "\"........\"};\n";

class PrintedReport : public ReportRunTest {
 protected:
  // The same job printed on the device PDF into OUT.PDF.
  void PrintToPdf(const std::vector<std::string>& jobLines = {}) {
    std::string job =
        "RI_LIBRARY=" + installation_.Work() +
        "/reports.zl6\r\nRI_REPORT=REPORT\r\nRI_DSOURCE=" + std::string(GetParam().source) +
        "\r\nRI_PRINTER=1\r\nRI_WPTR=PDF\r\n" + "RI_OUTFILE=" + installation_.Work() +
        "/OUT.PDF\r\n";
    for (const std::string& line : jobLines) job += line + "\r\n";
    WriteTextFile(installation_.Work() + "/job.ini", job);
    const ProgramResult result = Run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    const std::string status = Status();
    EXPECT_EQ(StatusValue(status, "RO_ECODE"), "N") << status << result.standardError;
  }
  std::string Pdf() const { return installation_.Work() + "/OUT.PDF"; }
};

// Right-aligned numbers (a plain count, a formatted amount, the page number) end where their
// fields end, and the texts in front of them keep their own room.
TEST_P(PrintedReport, EveryWordStandsInTheColumnsOfTheTextFile) {
  Table("ITEM varchar(20), QTY integer, PRICE double precision",
        "('Hammer', 2, 12.5), ('Nails, box', 10, 3.2), ('Ladder', 1, 89)");
  WriteTextFile(installation_.Work() + "/logo.xpm", kLogo);
  Write(7, 0, [&](ReportWriter& r) {
    // Half an inch above and below, eight columns to the left.
    r.CharacterPage()
        .Margins(50, 50, 80, 0, 10, 850)
        .EachInItsOwnColumn()
        .Master(TableName())
        .Column("ITEM", {.id = 1, .kind = kText, .line = 2, .position = 2, .width = 20})
        .Column("QTY", {.id = 2, .kind = kNumber, .line = 2, .position = 24, .width = 5})
        .Column("PRICE", {.id = 3,
                          .kind = kNumber,
                          .format = kAmountFormat,
                          .line = 2,
                          .position = 31,
                          .width = 9,
                          .decimals = 2})
        .Calculated("PAGE", "PAGENO()",
                    {.id = 4, .kind = kPageNumberFormula, .line = 0, .position = 49, .width = 3})
        .Calculated("NUMBER", "1000 + QTY",
                    {.id = 5, .kind = kCalculatedNumber, .line = 2, .position = 44, .width = 4})
        .Sort(0, 1)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, Band::PageHeader, Band::Detail})
        .Text(0, 8, "Hartley Trading")
        .Text(0, 44, "Page")
        .Text(1, 8, "Items")
        .Text(2, 41, "No")
        .Text(2, 49, "end")
        // A frame round both header lines, unfilled, and the picture in its corner.
        .LineBox({.x = 0, .height = 2, .width = 530, .hatch = kNoHatch, .line = 0})
        .Picture({.x = 10, .width = 60, .height = 30, .line = 0, .file = "logo.xpm"});
  });
  const Pages pages = RunPages();
  PrintToPdf();
  ExpectWordsOnTheTextFilesColumns(pages, Pdf());
  // The text file itself holds what the layout says, below three lines of margin and right of
  // eight columns: the page number ends in column 51, the count in 28, the number after "No"
  // in 47.
  const std::string margin(8, ' ');
  EXPECT_EQ(pages.at(0).at(3),
            EndingIn(EndingIn(margin + "        Hartley Trading", 55, "Page"), 59, "1"));
  EXPECT_EQ(
      pages.at(0).at(5),
      EndingIn(EndingIn(EndingIn(EndingIn(margin + "  Hammer", 36, "2"), 47, "12.50"), 50, "No"),
               55, "1002") +
          " end");

  EXPECT_EQ(PictureCount(Pdf()), 1);
  // At 150 dots to the inch, the frame's left edge is a dark column of pixels beside the first
  // header line, and the picture's dark border lies inside the frame at its own place.
  const PdfPicture page = RenderPdfPage(Pdf(), 1, 150);
  ASSERT_GT(page.width, 0);
  const auto dark = [&](int x, int y) { return (page.At(x, y) & 0xFF) < 128; };
  const int left = 150 * 8 / 10;                // the left margin
  const int headerMiddle = 150 / 2 + 150 / 12;  // half a line below the top margin
  EXPECT_TRUE(dark(left, headerMiddle) || dark(left + 1, headerMiddle));
  EXPECT_FALSE(dark(left + 8, headerMiddle));  // nothing fills the frame
  const int pictureLeft = left + 150 / 10;     // a column further
  EXPECT_TRUE(dark(pictureLeft + 1, headerMiddle));
  EXPECT_FALSE(dark(pictureLeft + 1, headerMiddle - 150 / 6));  // nothing above the margin
}

// A frame from the group header down to the group footer encloses the whole group: at 150 dots
// to the inch, below half an inch of margin and eight columns in, its left edge runs beside the
// header, each row and the footer (lines of the font's height, a little over a sixth of an inch),
// and stops below the footer, well before eight sixths of an inch.
TEST_P(PrintedReport, AFrameFromAGroupHeaderToItsFooterIsDrawnRoundTheGroup) {
  Table("REGION varchar(10), ITEM varchar(20)",
        "('EAST', 'Hammer'), ('EAST', 'Nails'), "
        "('EAST', 'Ladder')");
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage()
        .Margins(50, 50, 80, 0, 10, 850)
        .EachInItsOwnColumn()
        .Master(TableName())
        .Column("REGION", {.id = 1, .kind = kText, .line = 0, .position = 2, .width = 10})
        .Column("ITEM", {.id = 2, .kind = kText, .line = 1, .position = 2, .width = 20})
        .Sort(0, 2)
        .Group(0, 1)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({GroupHeader(0), Band::Detail, GroupFooter(0)})
        .Text(2, 2, "End")
        .LineBox({.x = 0, .height = 3, .width = 300, .hatch = kNoHatch, .line = 0});
  });
  EXPECT_EQ(RunPages(), Pages({{"", "", "", "          EAST", "          Hammer",
                                "          Ladder", "          Nails", "          End"}}));
  PrintToPdf();
  const PdfPicture page = RenderPdfPage(Pdf(), 1, 150);
  ASSERT_GT(page.width, 0);
  const auto edge = [&](int y) {
    const int left = 150 * 8 / 10;
    return (page.At(left, y) & 0xFF) < 128 || (page.At(left + 1, y) & 0xFF) < 128;
  };
  const int top = 150 / 2;
  const int line = 150 / 6;
  for (int row = 0; row < 5; ++row) EXPECT_TRUE(edge(top + row * line + line / 2)) << row;
  EXPECT_FALSE(edge(top + 8 * line));
}

// The pages before the range are laid out and left out: the file holds the pages asked for, as
// the whole report prints them, each with its frame.
TEST_P(PrintedReport, PrintsOnlyThePagesOfTheRangeAskedFor) {
  std::string rows;
  for (int row = 1; row <= 150; ++row) rows += (row > 1 ? ", (" : "(") + std::to_string(row) + ")";
  Table("QTY integer", rows);
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage()
        .Margins(50, 50, 80, 0, 10, 850)
        .EachInItsOwnColumn()
        .Master(TableName())
        .Column("QTY", {.id = 1, .kind = kNumber, .line = 2, .position = 2, .width = 5})
        .Calculated("PAGE", "PAGENO()",
                    {.id = 2, .kind = kPageNumberFormula, .line = 0, .position = 49, .width = 3})
        .Sort(0, 1)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, Band::PageHeader, Band::Detail})
        .Text(0, 44, "Page")
        .LineBox({.x = 0, .height = 2, .width = 530, .hatch = kNoHatch, .line = 0});
  });
  PrintToPdf();
  ASSERT_EQ(PdfPageSizes(Pdf()).size(), 3U);
  const std::vector<PdfWord> whole = PdfWords(Pdf());
  PrintToPdf({"RI_BEGPAGE=2", "RI_ENDPAGE=3"});
  ASSERT_EQ(PdfPageSizes(Pdf()).size(), 2U);
  const std::vector<PdfWord> range = PdfWords(Pdf());
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::vector<PlacedWord> expected = PdfPageWords(whole, page + 1);
    const std::vector<PlacedWord> printed = PdfPageWords(range, page);
    ASSERT_EQ(printed.size(), expected.size());
    EXPECT_EQ(printed.at(1).text, std::to_string(page + 1)) << "the page number";
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(printed[i].text, expected[i].text);
      EXPECT_NEAR(printed[i].start, expected[i].start, kTolerance);
      EXPECT_NEAR(printed[i].top, expected[i].top, kTolerance);
    }
    const PdfPicture picture = RenderPdfPage(Pdf(), page, 150);
    ASSERT_GT(picture.width, 0);
    const int left = 150 * 8 / 10;
    const int headerMiddle = 150 / 2 + 150 / 12;
    const auto dark = [&](int x) { return (picture.At(x, headerMiddle) & 0xFF) < 128; };
    EXPECT_TRUE(dark(left) || dark(left + 1)) << "the frame";
  }
}

// A letter on a page of its own for each customer, from a text block whose lines end with line
// feeds: each wrapped line and each empty one stands where the text file has it.
TEST_P(PrintedReport, AWrappedTextBlockPrintsItsLinesAsTheTextFileHasThem) {
  Table("NAME varchar(20), CITY varchar(20)",
        "('Ames Hardware', 'Springfield'), ('Cole', 'Salem')");
  WriteTextFile(installation_.Work() + "/LETTERS.TXT",
                ".GREETING\r\n"
                "{Dear friends at \\NAME\\,\r\n"
                "\r\n"
                "our new catalogue is on its way to you in \\CITY\\; we hope that you find in "
                "it what your shop needs for the coming season.\r\n"
                "\r\n"
                "Yours sincerely}\r\n");
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage()
        .EachInItsOwnColumn()
        .Master(TableName())
        .Column("NAME", {.id = 1, .kind = kText, .line = 0, .position = 6, .width = 20})
        .Column("CITY", {.id = 2, .kind = kText, .line = 1, .position = 6, .width = 20})
        .TextBlockFile("LETTERS.TXT", installation_.Work())
        .Column("GREETING", {.id = 3,
                             .kind = kTextBlock,
                             .format = kWrapped,
                             .line = 3,
                             .position = 6,
                             .width = 40})
        .BackToMaster()
        .Sort(0, 1)
        .Group(0, 1, static_cast<std::uint8_t>(GroupFlag::HeaderOnNewPage))
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({GroupHeader(0), GroupHeader(0), GroupHeader(0), Band::Detail});
  });
  const Pages pages = RunPages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].at(3), "      Dear friends at Ames Hardware,");
  PrintToPdf();
  ExpectWordsOnTheTextFilesColumns(pages, Pdf());
}

INSTANTIATE_TEST_SUITE_P(OnEachDatabase, PrintedReport, testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zdk::test
