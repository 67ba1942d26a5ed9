#include "engine/format/field_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/allocation_counter.h"
#include "tests/engine/measuring_driver.h"
#include "tests/support/report_builder.h"
#include "zdk/recorded_line.h"

namespace zdk {
namespace {

using namespace std::string_literals;

// The national settings of a German desk: comma for the point, point for thousands, and the
// currency after the number with a blank in front.
FormatSettings GermanFormats() {
  FormatSettings formats;
  formats.decimalSeparator = ',';
  formats.thousandSeparator = '.';
  formats.currencyText = " DM";
  formats.currencyBefore = false;
  return formats;
}

struct NumberCase {
  double value;
  std::uint16_t format;
  int width;
  int decimals;
  std::string expected;
  int negativeForm = 0;
  bool german = false;
};

void ExpectNumbers(std::initializer_list<NumberCase> cases) {
  for (const NumberCase& c : cases) {
    test::ReportBuilder builder;
    if (c.german) builder.report.formats = GermanFormats();
    builder.report.formats.negativeFormat = static_cast<std::uint8_t>(c.negativeForm);
    FieldRecord& field = builder.Column("AMOUNT");
    field.displayFormat.word = c.format;
    field.displayWidth = c.width;
    field.decimals = c.decimals;
    FieldValue value;
    value.number = c.value;
    FieldFormatter formatter(builder.report, nullptr);
    std::string out = "|";
    const std::size_t length = formatter.FormatFieldValue(field, out, &value);
    EXPECT_EQ(out, "|" + c.expected)
        << c.value << " in format " << std::hex << c.format << std::dec << " width " << c.width
        << " decimals " << c.decimals << " form " << c.negativeForm;
    EXPECT_EQ(length, c.expected.size());
  }
}

TEST(FieldFormat, NumbersWithSeparatorsPercentAndPadding) {
  ExpectNumbers({
      {1234.5, 0x3005, 8, 2, "1,234.50"},
      {-1234.5, 0x3005, 8, 2, "-1,234.50"},
      {1234567.891, 0x3005, 12, 2, "1.234.567,89", 0, true},
      {999.994, 0x3005, 8, 2, "999.99"},
      {999.996, 0x3005, 8, 2, "1,000.00"},
      {-0.001, 0x3005, 8, 2, "0.00"},  // rounds to no minus
      {0.25, 0x3005, 2, 2, ".25"},     // as many decimals as places: no leading zero
      {0.125, 0x3004, 6, 1, "12.5%"},
      {-0.5, 0x3004, 6, 1, "-50.0%"},
      {123.4, 0x3004, 8, 0, "12,340%"},
      {42, 0x0105, 6, 0, "000042"},
      {-42, 0x0105, 6, 0, "-000042"},
      {4.25, 0x0105, 6, 2, "004.25"},
      {-3.75, 0x3000, 6, 1, "-3.8"},  // a format without a sign form keeps the minus
      {7, 0x3000, 6, 0, "7"},
  });
}

TEST(FieldFormat, CurrencyAndItsNegativeForms) {
  ExpectNumbers({
      {1234.5, 0x3006, 8, 2, "$1,234.50"},
      {-1234.5, 0x3006, 8, 2, "($1,234.50)", 0},
      {-1234.5, 0x3006, 8, 2, "-$1,234.50", 1},
      {-1234.5, 0x3006, 8, 2, "$-1,234.50", 2},
      {-1234.5, 0x3006, 8, 2, "$1,234.50-", 3},
      {-1234.5, 0x3006, 8, 2, "(1.234,50 DM)", 4, true},
      {-1234.5, 0x3006, 8, 2, "-1.234,50 DM", 5, true},
      {-1234.5, 0x3006, 8, 2, "1.234,50- DM", 6, true},
      {-1234.5, 0x3006, 8, 2, "1.234,50 DM-", 7, true},
      {1234.5, 0x3006, 8, 2, "1.234,50 DM", 0, true},
      {-1234.5, 0x3007, 8, 2, "(1,234.50)", 0},  // the same without the symbol
      {-1234.5, 0x3007, 8, 2, "1,234.50-", 6},
      {12345678.9, 0x3006, 10, 1, "$12,345,678.9"},
  });
}

TEST(FieldFormat, ExponentAndGeneralNumbers) {
  ExpectNumbers({
      {150000, 0x3001, 8, 2, "1.50E+05"},
      {-0.000136, 0x3001, 9, 1, "-1.4E-04"},
      {150000, 0x3001, 8, 0, "2E+05"},
      {1.5e150, 0x3001, 10, 2, "********"},  // a three-digit exponent cannot be shown
      {1.5e150, 0x3001, 10, 0, "*****"},
      {1234.5, 0x3002, 10, 0, "1234.5"},
      {1.0 / 3, 0x3002, 10, 0, ".33333333"},  // cut to the width, point included
      {-2.5, 0x3002, 10, 0, "-2.5"},
      {0, 0x3002, 10, 0, "0"},
      {-0.0000001, 0x3002, 4, 0, "0"},
      {12345.678, 0x3002, 5, 0, "12346"},
      {123456789012.0, 0x3002, 10, 0, "1.235E+11"},
      {-123456789012.0, 0x3002, 10, 0, "-1.23E+11"},
      {1234567, 0x3002, 5, 0, "*****"},
      {1.5e150, 0x3002, 10, 0, "**********"},  // too wide even as an exponent
      {1234.5, 0x3002, 10, 0, "1234,5", 0, true},
  });
}

TEST(FieldFormat, OverflowNoValueAndZeroAsNoValue) {
  ExpectNumbers({
      {12345.6, 0x3005, 6, 2, "****.**"},
      {1234.5, 0x3005, 6, 2, "1,234.50"},  // six places besides the point
      {-1234.5, 0x3005, 6, 2, "-1,234.50"},
      {12345.6, 0x3005, 6, 2, "****,**", 0, true},
      {123456, 0x3005, 4, 0, "****"},
      {-12345.6, 0x3006, 6, 2, "($****.**)"},
      {1234567890, 0x3008, 8, 0, "1234567890"},  // an identifier of ten keeps its digits
      {12345678901.0, 0x3008, 8, 0, "********"},
      {0, 0x3205, 8, 2, ""},
      {0.001, 0x3205, 8, 2, ""},
      {0.01, 0x3205, 8, 2, "0.01"},
      {0, 0x3201, 8, 2, ""},
      {123456, 0x3205, 4, 0, "****"},  // stars are not zero
      {kMissingNumber, 0x3005, 8, 2, ""},
      {std::numeric_limits<double>::infinity(), 0x3005, 8, 2, ""},
      {1e300, 0x3005, 8, 2, ""},
  });
}

TEST(FieldFormat, NumberWithAnErrorPrintsNothing) {
  test::ReportBuilder builder;
  FieldRecord& field = builder.Column("AMOUNT");
  field.displayFormat.word = DisplayFormat::kNumber;
  field.displayWidth = 8;
  FieldValue value;
  value.number = 12;
  value.attributeBits = NoValue::Error;
  FieldFormatter formatter(builder.report, nullptr);
  std::string out;
  EXPECT_EQ(formatter.FormatFieldValue(field, out, &value), 0u);
  EXPECT_EQ(out, "");
}

struct DateCase {
  DayNumber day;
  std::uint16_t format;
  std::string expected;
};

DayNumber Day(int year, int month, int day) { return *DateToDayNumber({year, month, day}); }

void ExpectDates(const FormatSettings& formats, std::initializer_list<DateCase> cases) {
  for (const DateCase& c : cases) {
    test::ReportBuilder builder;
    builder.report.formats = formats;
    FieldRecord& field = builder.Column("WHEN", kMasterSlot, ValueType::Date);
    field.displayFormat.word = c.format;
    FieldValue value;
    value.date = c.day;
    FieldFormatter formatter(builder.report, nullptr);
    std::string out;
    formatter.FormatFieldValue(field, out, &value);
    EXPECT_EQ(out, c.expected) << "day " << c.day << " format " << std::hex << c.format;
  }
}

TEST(FieldFormat, DatesByCode) {
  const DayNumber newYearsEve = Day(1999, 12, 31);
  const DayNumber march = Day(2001, 3, 5);
  ExpectDates(FormatSettings(), {
                                    {newYearsEve, 0x2010, "31/12/1999"},
                                    {newYearsEve, 0x2000, "31/12/99"},
                                    {newYearsEve, 0x1000, "12/31/99"},
                                    {newYearsEve, 0x3010, "31.12.1999"},
                                    {newYearsEve, 0x4010, "1999-12-31"},
                                    {newYearsEve, 0x5000, "12/31"},
                                    {newYearsEve, 0x6000, "31/12"},
                                    {newYearsEve, 0x7000, "31.12"},
                                    {newYearsEve, 0x8000, "12-31"},
                                    {newYearsEve, 0x0001, "31-Dec-99"},
                                    {newYearsEve, 0x0011, "31-Dec-1999"},
                                    {newYearsEve, 0x0004, "31-Dec"},
                                    {newYearsEve, 0x0005, "Dec-99"},
                                    {newYearsEve, 0x0016, "December 31, 1999"},
                                    {newYearsEve, 0x0017, "31 December 1999"},
                                    {newYearsEve, 0x0018, "December 1999"},
                                    {newYearsEve, 0x0009, "December 31"},
                                    {newYearsEve, 0x000A, "31 December"},
                                    {newYearsEve, 0x0002, ""},
                                    {march, 0x0016, "March 5, 2001"},  // named: no leading zero
                                    {march, 0x2010, "05/03/2001"},
                                    {Day(2000, 1, 1), 0x2000, "01/01/00"},
                                    {Day(1600, 3, 1), 0x4010, "1600-03-01"},
                                    {kEmptyDate, 0x2010, ""},
                                    {kInvalidDate, 0x2010, "**/**/****"},
                                    {kInvalidDate, 0x2000, "**/**/**"},
                                    {kInvalidDate, 0x0016, "** **, ****"},
                                    {kLastDay + 1, 0x1000, "**/**/**"},
                                });
}

TEST(FieldFormat, DatesByTheNationalPictures) {
  FormatSettings formats;
  formats.shortDateFormat = "dd.MM.yyyy";
  formats.longDateFormat = "d. MMMM yyyy";
  const DayNumber march = Day(2001, 3, 5);
  ExpectDates(formats, {
                           {march, 0xA000, "05.03.2001"},
                           {march, 0x9000, "5. March 2001"},
                           {kEmptyDate, 0xA000, ""},
                           {kInvalidDate, 0xA000, "**.**.****"},
                       });
  ExpectDates(FormatSettings(), {{march, 0xA100, "3/5/2001"}});
}

TEST(FieldFormat, LogicalsPrintTheReportsTexts) {
  test::ReportBuilder builder;
  builder.report.formats.trueText = "Yes";
  builder.report.formats.falseText = "No";
  FieldRecord& field = builder.Column("PAID", kMasterSlot, ValueType::Logical);
  field.displayFormat.word = DisplayFormat::kText;
  field.displayWidth = 3;
  FieldFormatter formatter(builder.report, nullptr);
  FieldValue value;
  std::string out;
  value.logical = true;
  formatter.FormatFieldValue(field, out, &value);
  value.logical = false;
  out += '|';
  formatter.FormatFieldValue(field, out, &value);
  EXPECT_EQ(out, "Yes|No");
}

struct TextCase {
  std::string text;
  int width;
  FormatMode mode;
  std::string expected;
};

TEST(FieldFormat, TextsAreCutAtTheirWidth) {
  const TextCase cases[] = {
      {"Hello  \n", 10, FormatMode::Insert, "Hello"},
      {"two\nlines\r\n", 10, FormatMode::Insert, "two lines"},
      {"abcdefghijkl", 5, FormatMode::Insert, "abcde"},
      {"a\xB7"
       "b",
       5, FormatMode::Measured, "a b"},
      {"a\xB7"
       "b",
       5, FormatMode::Insert,
       "a\xB7"
       "b"},  // kept for the text it goes into
  };
  for (const TextCase& c : cases) {
    test::ReportBuilder builder;
    FieldRecord& field = builder.Column("NAME", kMasterSlot, ValueType::Text);
    field.displayFormat.word = DisplayFormat::kText;
    field.displayWidth = c.width;
    FieldValue value;
    value.text = c.text;
    FieldFormatter formatter(builder.report, nullptr);
    std::string out;
    formatter.FormatFieldValue(field, out, &value, kNotForLine, c.mode);
    EXPECT_EQ(out, c.expected) << c.text;
  }
}

TEST(FieldFormat, TextWithoutAValuePrintsStars) {
  test::ReportBuilder builder;
  FieldRecord& field = builder.Column("NAME", kMasterSlot, ValueType::Text);
  field.displayWidth = 4;
  FieldValue value;
  value.text = "ignored";
  value.attributeBits = NoValue::Error;
  FieldFormatter formatter(builder.report, nullptr);
  std::string out;
  formatter.FormatFieldValue(field, out, &value);
  EXPECT_EQ(out, "****");
}

TEST(FieldFormat, MeasuredTextsAreCutWhereTheyPassTheirWidth) {
  test::ReportBuilder builder;
  FieldRecord& field = builder.Column("NAME", kMasterSlot, ValueType::Text);
  field.optionWord = OptionBit::WidthInInches;
  field.width = 35;  // hundredths, and device units of the measuring driver
  field.displayWidth = 3;
  field.fontSize = 120;  // letters 12, 'i' 4, blank 6
  test::MeasuringDriver driver;
  FieldFormatter formatter(builder.report, &driver);
  struct Case {
    std::string text;
    FormatMode mode;
    std::string expected;
  };
  const Case cases[] = {
      {"abcd", FormatMode::Measured, "ab"},  // 12 + 12 + 12 passes 35
      {"iiiiiiiiii", FormatMode::Measured, "iiiiiiii"},
      {"ab\xB7\xB7"
       "c",
       FormatMode::Measured, "ab "},  // a hard blank measures as a blank: 12 + 12 + 6, then 6
      {"abcd", FormatMode::LineUnmeasured, "abcd"},
      {"abcd", FormatMode::Insert, "abcd"},
  };
  for (const Case& c : cases) {
    FieldValue value;
    value.text = c.text;
    std::string out;
    formatter.FormatFieldValue(field, out, &value, kNotForLine, c.mode);
    EXPECT_EQ(out, c.expected) << c.text;
  }
  // On the screen a measured field also keeps to its width in characters.
  builder.report.print.outputKind = OutputKind::Display;
  FieldValue value;
  value.text = "iiiiiiiiii";
  std::string out;
  formatter.FormatFieldValue(field, out, &value, kNotForLine, FormatMode::Measured);
  EXPECT_EQ(out, "iii");
}

std::string FieldAttributes(const FieldRecord& field, int red, int green, int blue) {
  std::string expected;
  RecordedLineWriter(expected)
      .Font(field.fontIndex, field.attributes, field.fontSize)
      .TextColour(red, green, blue);
  return expected;
}

TEST(FieldFormat, LineTextsOpenWithTheirPositionFontAndColour) {
  test::ReportBuilder builder;
  FieldRecord& field = builder.Column("AMOUNT");
  field.displayFormat.word = 0x3006;
  field.displayWidth = 8;
  field.decimals = 2;
  field.fontIndex = 2;
  field.fontSize = 100;
  field.attributes = FontStyle::Bold;
  field.colourIndex = 9;  // red
  FieldFormatter formatter(builder.report, nullptr);
  FieldValue value;
  value.number = -1234.5;

  std::string out;
  std::string tail;
  formatter.FormatFieldValue(field, out, &value, 40, FormatMode::Line, &tail);
  EXPECT_EQ(out, "\x1b\x05"s + FieldAttributes(field, 255, 0, 0) + "($1,234.50");
  EXPECT_EQ(tail, ")");

  // Left-aligned, in a mode without attributes, and with the closing text kept in.
  field.displayFormat.word = 0x1006;
  out.clear();
  formatter.FormatFieldValue(field, out, &value, 40, FormatMode::Measured, &tail);
  std::string expected;
  RecordedLineWriter(expected).MoveTo(40).Text("($1,234.50)");
  EXPECT_EQ(out, expected);

  // The font command carries only the styles that the device has: here not italic.
  test::MeasuringDriver driver;
  FieldFormatter measured(builder.report, &driver);
  field.attributes = {FontStyle::Bold, FontStyle::Italic, FontStyle::Underline};
  out.clear();
  measured.FormatFieldValue(field, out, &value, 40, FormatMode::LineUnmeasured);
  expected.clear();
  RecordedLineWriter(expected)
      .MoveTo(40)
      .Font(2, {FontStyle::Bold, FontStyle::Underline}, 100)
      .TextColour(255, 0, 0)
      .Text("($1,234.50)");
  EXPECT_EQ(out, expected);

  // Centred; an empty text gets no command at all.
  field.displayFormat.word = 0x2006;
  value.number = kMissingNumber;
  out.clear();
  EXPECT_EQ(formatter.FormatFieldValue(field, out, &value, 40, FormatMode::Line), 0u);
  EXPECT_EQ(out, "");
}

TEST(FieldFormat, EscapeBytesOfATextAreDoubledOnALine) {
  test::ReportBuilder builder;
  FieldRecord& field = builder.Column("NAME", kMasterSlot, ValueType::Text);
  field.displayFormat.word = 0x0031;  // right-aligned
  field.displayWidth = 10;
  FieldFormatter formatter(builder.report, nullptr);
  FieldValue value;
  value.text =
      "a\x1b"
      "b\xB7";
  std::string out;
  formatter.FormatFieldValue(field, out, &value, 0, FormatMode::LineUnmeasured);
  EXPECT_EQ(out, "\x1b\x05"s + FieldAttributes(field, 0, 0, 0) + "a\x1b\x1b" + "b ");
}

TEST(FieldFormat, PicturesShowTheWidestValue) {
  test::ReportBuilder builder;
  struct Case {
    ValueType type;
    std::uint16_t format;
    int width;
    int decimals;
    std::string expected;
  };
  const Case cases[] = {
      {ValueType::Number, 0x3005, 8, 2, "-999,999.99"},
      {ValueType::Number, 0x3006, 8, 2, "($999,999.99)"},
      {ValueType::Number, 0x3004, 4, 1, "-999.9%"},
      {ValueType::Number, 0x3001, 8, 2, "xE+xx"},
      {ValueType::Number, 0x3002, 6, 2, "999999"},
      {ValueType::Date, 0x2010, 0, 0, "dd/mm/yyyy"},
      {ValueType::Date, 0x0006, 0, 0, "mmmmmmmmm dd, yy"},
      {ValueType::Date, 0x0011, 0, 0, "dd-mmm-yyyy"},
      {ValueType::Date, 0x9000, 0, 0, "mmmm d, yyyy"},
      {ValueType::Text, 0x0011, 5, 0, "<xxxx"},
      {ValueType::Text, 0x0031, 3, 0, ">xx"},
      {ValueType::Logical, 0x0021, 3, 0, "^??"},
      {ValueType::Memo, 0x0140, 4, 0, "<mmm"},
  };
  for (const Case& c : cases) {
    FieldRecord& field = builder.Column("F", kMasterSlot, c.type);
    field.displayFormat.word = c.format;
    field.displayWidth = c.width;
    field.decimals = c.decimals;
    std::string out;
    FormatPicture(builder.report, field, out);
    EXPECT_EQ(out, c.expected) << std::hex << c.format;
  }
}

TEST(FieldFormat, AllocatesNothingOnceWarmed) {
  test::ReportBuilder builder;
  builder.report.formats.shortDateFormat = "dd.MM.yyyy";
  std::vector<FieldRecord*> fields;
  for (const std::uint16_t format : {0x3001, 0x3002, 0x3004, 0x3005, 0x3006, 0x3007, 0x0105}) {
    FieldRecord& field = builder.Column("N");
    field.displayFormat.word = format;
    field.displayWidth = 10;
    field.decimals = 2;
    fields.push_back(&field);
  }
  for (const std::uint16_t format : {0x0016, 0x2010, 0x9000, 0xA000}) {
    FieldRecord& field = builder.Column("D", kMasterSlot, ValueType::Date);
    field.displayFormat.word = format;
    fields.push_back(&field);
  }
  FieldRecord& text = builder.Column("T", kMasterSlot, ValueType::Text);
  text.optionWord = OptionBit::WidthInInches;
  text.width = 100;
  fields.push_back(&text);
  FieldRecord& flag = builder.Column("L", kMasterSlot, ValueType::Logical);
  flag.displayWidth = 1;
  fields.push_back(&flag);

  std::vector<FieldValue> values(3);
  values[0].number = -1234567.125;
  values[0].date = Day(2024, 9, 30);
  values[0].text = std::string(300, 'w');
  values[0].logical = true;
  values[1].number = 0.5;
  values[1].date = kInvalidDate;
  values[1].text = "short\ntext";
  values[2].number = 1e120;
  values[2].date = kEmptyDate;
  values[2].attributeBits = NoValue::Error;

  test::MeasuringDriver driver;
  FieldFormatter formatter(builder.report, &driver);
  std::string line;
  std::string tail;
  line.reserve(4096);
  tail.reserve(64);
  const auto formatAll = [&] {
    line.clear();
    for (const FieldRecord* field : fields) {
      for (const FieldValue& value : values) {
        for (const FormatMode mode : {FormatMode::Line, FormatMode::Insert}) {
          formatter.FormatFieldValue(*field, line, &value, 12, mode, &tail);
        }
      }
    }
  };
  formatAll();
  const std::size_t before = test::AllocationCount();
  formatAll();
  EXPECT_EQ(test::AllocationCount(), before);
  EXPECT_GT(line.size(), 500u);
}

}  // namespace
}  // namespace zdk
