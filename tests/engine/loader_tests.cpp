/*
 * Writes report definitions record by record, loads them into the fixture's report and compares
 * the resulting model, or the way in which the load fails. Stored records refer to fields and
 * tables by their own numbers, which the loader turns into the model's indexes and slots, so many
 * expectations differ from the figures written. A report that cannot be used is either refused by
 * a result or ends the run with a message. The model outlives a load, so a test that loads
 * repeatedly resets it in between. The check of page ranges needs no stored report and works on a
 * builder of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/load/model_reset.h"
#include "tests/engine/report_load_fixture.h"

namespace zdk::test {
namespace {

using LoaderTest = ReportLoadFixture;

// A needed number, and the same as a calculated field and as a total that the report defines.
constexpr std::uint16_t kNumber = 0x8004;
// The kinds add bits to kNumber: 0x808C is 0x8004 with 0x0088, 0x8084 is it with 0x0080, and
// 0x8006 is it with 0x0002. The bit 0x0004 stands for a number, so a calculated text is 0x8088.
constexpr std::uint16_t kCalculatedNumber = 0x808C;
constexpr std::uint16_t kTotalNumber = 0x8084;
constexpr std::uint16_t kDerivedNumber = 0x8006;

// Records refer to fields by stored id, here 2, 3 and 4, while the model numbers them 0, 1 and 2
// in the order of loading. Because the two differ, a reference left unresolved shows up. The reset
// test loads the same report first, so a change here reaches that one too.
void SalesReport(ReportWriter& report) {
  report.NoMaster()
      .Calculated(
          "TAX", "2 * 3",
          {.id = 2, .kind = kCalculatedNumber, .line = 1, .position = 5, .width = 8, .decimals = 2})
      .Total("SUM_TAX", 2, TotalKind::Sum, kReportLevel, {.id = 3, .kind = kTotalNumber, .line = 2})
      .Derived(2, {.id = 4, .kind = kDerivedNumber, .line = 2, .position = 30})
      .Bands({Band::PageHeader, Band::Detail, Band::ReportFooter})
      .LineFlags({0, 2, 1})
      .LineCondition(1, 2)
      .Sort(0, 2, false)
      .Group(0, 2, 0x10)
      .Text(0, 5, "Sales")
      .AlignedText(2, 1, "Total", 0x30, 1)
      .LineBox({.x = 10, .column = 20, .height = 30, .width = 41, .line = 1})
      .PageRange(2, 7)
      .Copies(3)
      .PageHeight(6, 1100)
      .Options(0x05)
      .Margins(50, 60, 70, 80, 12, 850)
      .Formats(',', '.', "EUR", false)
      .Logicals("Yes", "No");
}

TEST_F(LoaderTest, EveryRecordLandsInTheModelAsStored) {
  ASSERT_EQ(Load(SalesReport), LoadResult::Loaded);
  const Report& loaded = report();
  ASSERT_EQ(loaded.fields.Count(), 3);

  const FieldRecord& tax = loaded.fields[0];
  EXPECT_EQ(tax.name, "TAX");
  EXPECT_TRUE(tax.IsCalculated());
  EXPECT_FALSE(tax.code.empty());
  // The stored id is kept beside the index 0 that the field now has.
  EXPECT_EQ(tax.storedId, 2);
  EXPECT_EQ(tax.line, 1);
  EXPECT_EQ(tax.column, 5);
  EXPECT_EQ(tax.charWidth, 8);
  EXPECT_EQ(tax.decimals, 2);
  EXPECT_EQ(tax.Type(), ValueType::Number);

  const FieldRecord& total = loaded.fields[1];
  EXPECT_EQ(total.name, "SUM_TAX");
  EXPECT_TRUE(total.IsTotal());
  // The total named its source by id 2. The loader replaces that by index 0 and clears SourceIsId;
  // with the flag left on, the 0 would still pass for an id.
  EXPECT_EQ(total.sourceIndex, 0);
  EXPECT_EQ(total.total.kind, TotalKind::Sum);
  EXPECT_EQ(total.total.resetLevel, kReportLevel);
  EXPECT_FALSE(total.optionWord.Has(OptionBit::SourceIsId));

  const FieldRecord& copy = loaded.fields[2];
  EXPECT_TRUE(copy.IsDerived());
  EXPECT_EQ(copy.sourceIndex, 0);
  // A derived field is written without a name and takes over that of its source.
  EXPECT_EQ(copy.name, "TAX");
  EXPECT_EQ(copy.column, 30);

  EXPECT_EQ(loaded.lines[0].bandCode, Band::PageHeader);
  EXPECT_EQ(loaded.lines[2].bandCode, Band::ReportFooter);
  EXPECT_EQ(loaded.lines[3].bandCode, Band::End);
  EXPECT_TRUE(loaded.lines[1].lineFlags.Has(LineFlag::Spaced));
  EXPECT_TRUE(loaded.lines[2].lineFlags.Has(LineFlag::PageBreak));
  EXPECT_EQ(loaded.lines[1].conditionField, 0);
  EXPECT_EQ(loaded.lines[0].conditionField, kNoField);

  EXPECT_EQ(loaded.sortKeys[0].field, 0);
  EXPECT_FALSE(loaded.sortKeys[0].ascending);
  // The first unused level has to be marked by kNoField, as a 0 would sort by TAX once more.
  EXPECT_EQ(loaded.sortKeys[1].field, kNoField);
  EXPECT_EQ(loaded.groups[0].field, 0);
  EXPECT_TRUE(loaded.groups[0].flags.Has(GroupFlag::HeaderOnNewPage));
  EXPECT_EQ(loaded.groups[1].field, kNoField);

  ASSERT_EQ(loaded.texts.size(), 2u);
  EXPECT_EQ(loaded.texts[0]->text, "Sales");
  EXPECT_EQ(loaded.texts[0]->column, 5);
  // The plain text was written without a format and has 0x10; the aligned one keeps its 0x30.
  EXPECT_EQ(loaded.texts[0]->format, 16);
  EXPECT_EQ(loaded.texts[1]->text, "Total");
  EXPECT_EQ(loaded.texts[1]->line, 2);
  EXPECT_EQ(loaded.texts[1]->format, 0x30);
  EXPECT_EQ(loaded.texts[1]->attributes, FontAttributes(FontStyle::Bold));

  ASSERT_EQ(loaded.boxes.size(), 1u);
  const LineBoxRecord& box = loaded.boxes[0];
  EXPECT_EQ(box.x, 10);
  EXPECT_EQ(box.endX, 50);  // x + width - 1
  EXPECT_EQ(box.column, 20);
  EXPECT_EQ(box.height, 30);
  EXPECT_EQ(box.line, 1);
  EXPECT_EQ(box.borders.Stored(), 0x0F);
  EXPECT_EQ(box.fillColour, kNoFillColour);

  EXPECT_EQ(loaded.firstPage, 2);
  EXPECT_EQ(loaded.lastPage, 7);
  const PrintSettingsBlock& print = loaded.print;
  EXPECT_EQ(print.copies, 3);
  EXPECT_EQ(print.linesPerInch, 6);
  // Without a PageUnits record the stored height is kept as it is; with one, it can be a count of
  // lines that has to be converted.
  EXPECT_EQ(print.pageHeight, 1100);
  EXPECT_EQ(print.fontBits, 1);
  EXPECT_TRUE(print.landscape);
  EXPECT_EQ(print.topMargin, 50);
  EXPECT_EQ(print.bottomMargin, 60);
  EXPECT_EQ(print.leftMargin, 70);
  // The six values given to Margins end up in two places: the first four and the width of 850 in
  // the print settings, but the 12 in the report's own pitch.
  EXPECT_EQ(print.pageMeasure6, 80);
  EXPECT_EQ(print.pageWidth, 850);
  EXPECT_EQ(loaded.pitch, 12);
  EXPECT_EQ(loaded.formats.decimalSeparator, ',');
  EXPECT_EQ(loaded.formats.thousandSeparator, '.');
  EXPECT_EQ(loaded.formats.currencyText, "EUR");
  EXPECT_FALSE(loaded.formats.currencyBefore);
  EXPECT_EQ(loaded.formats.trueText, "Yes");
  EXPECT_EQ(loaded.formats.falseText, "No");
}

// A report without the record runs from page 1 to kLastPossiblePage. In the short form 9999 stands
// for no last page and becomes that same constant, while 40 is kept. The long form holds page
// numbers above 9999 as they are.
TEST_F(LoaderTest, PageRangesInBothForms) {
  struct Case {
    std::function<void(ReportWriter&)> describe;
    std::int32_t first;
    std::int32_t last;
  };
  const Case cases[] = {
      {[](ReportWriter&) {}, 1, kLastPossiblePage},
      {[](ReportWriter& r) { r.ShortPageRange(3, 9999); }, 3, kLastPossiblePage},
      {[](ReportWriter& r) { r.ShortPageRange(3, 40); }, 3, 40},
      {[](ReportWriter& r) { r.PageRange(100'000, 2'000'000); }, 100'000, 2'000'000},
  };
  for (const Case& c : cases) {
    // The report belongs to the fixture, not to the loop, so without the reset a case would start
    // from the pages of the case before.
    ResetReportModel(report());
    ASSERT_EQ(Load([&](ReportWriter& r) { c.describe(r.NoMaster()); }), LoadResult::Loaded);
    EXPECT_EQ(report().firstPage, c.first);
    EXPECT_EQ(report().lastPage, c.last);
  }
}

// The two changes of form lie at different versions: style codes give way to style bits between
// 7.0 and 7.1, whereas texts stop being converted at 7.0 already. A stored 3 therefore reads as
// italic, 0x02, in 7.0 but stays 0x03 in 7.1.
TEST_F(LoaderTest, OldReportsReadTheirStylesFontsAndTextsAsTheirVersionStores) {
  struct Case {
    int version;
    int subVersion;
    // Before version 4 the byte holds two figures: 18 is 2 x 8 + 2, so the style code is 2,
    // underline, which becomes the bit 0x04, and the font index is 2 - 1 = 1.
    std::uint8_t styleByte;
    std::uint8_t style;
    int fontIndex;
    std::string stored;
    std::string text;
  };
  // The old style codes count 0 plain, 1 bold, 2 underline, 3 italic; reports before version 4
  // keep the font index plus one above them. Before version 7 texts are OEM: 0x81 is u-umlaut,
  // 0xFC in ANSI.
  const Case cases[] = {
      {3, 0, 18, 0x04, 1, "K\x81", "K\xFC"}, {6, 0, 3, 0x02, 0, "K\x81", "K\xFC"},
      {7, 0, 3, 0x02, 0, "K\x81", "K\x81"},  {7, 1, 3, 0x03, 0, "K\x81", "K\x81"},
      {8, 1, 2, 0x02, 0, "K\x81", "K\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << "." << c.subVersion);
    ResetReportModel(report());
    ASSERT_EQ(Load([&](ReportWriter& r) { r.NoMaster().Text(0, 2, c.stored, c.styleByte); },
                   c.version, c.subVersion),
              LoadResult::Loaded);
    ASSERT_EQ(report().texts.size(), 1u);
    const TextObjectRecord& text = *report().texts[0];
    EXPECT_EQ(text.attributes.Stored(), c.style);
    EXPECT_EQ(text.fontIndex, c.fontIndex);
    EXPECT_EQ(text.text, c.text);
    // The flag follows from the version, with no record of its own, and stays set although the
    // loaded text is in ANSI by then.
    EXPECT_EQ(report().oemText, c.version < 7);
  }
}

// The conversion reaches inside a formula's quoted text as well as the name: both are stored with
// 0x81 and come back with 0xFC.
TEST_F(LoaderTest, OldReportsConvertFieldNamesAndFormulasFromOem) {
  ASSERT_EQ(Load(
                [](ReportWriter& r) {
                  r.NoMaster().Calculated("P\x81", "'\x81'", {.id = 1, .kind = 0x8088});
                },
                6, 0),
            LoadResult::Loaded);
  ASSERT_EQ(report().fields.Count(), 1);
  EXPECT_EQ(report().fields[0].name, "P\xFC");
  // Just the first three characters are compared, which leaves open what the model keeps behind
  // the formula.
  EXPECT_EQ(report().fields[0].formula.substr(0, 3), "'\xFC'");
}

// In a version 6 report this record type carries names, so its bytes must not be taken for page
// numbers; the range keeps its defaults.
TEST_F(LoaderTest, AVersionSixPageRangeRecordNamesDirectoriesInstead) {
  ASSERT_EQ(Load(
                [](ReportWriter& r) {
                  // The literal is split after \x03 because A, B and C are hexadecimal digits and
                  // would lengthen the escape. The count of 8 keeps the zero bytes, at which a
                  // plain literal would end.
                  r.NoMaster().Record(RecordType::PageRange, std::string("\x03"
                                                                         "ABC\0\0\0\0",
                                                                         8));
                },
                6, 0),
            LoadResult::Loaded);
  EXPECT_EQ(report().firstPage, 1);
  EXPECT_EQ(report().lastPage, kLastPossiblePage);
}

TEST_F(LoaderTest, RefusesWhatItCannotRun) {
  LibraryWriter later;
  // The writer is used here without the Load helper, so the version, 9.0, and the closing record
  // are given by hand.
  ReportWriter(later.Object(kReportName), 9, 0).NoMaster().End();
  EXPECT_EQ(LoadBytes(later), LoadResult::Refused);

  // This record type and the next refuse the report just by being there; neither is given a body.
  EXPECT_EQ(Load([](ReportWriter& r) { r.NoMaster().Record(RecordType::RefusedField); }),
            LoadResult::Refused);
  EXPECT_EQ(Load([](ReportWriter& r) { r.NoMaster().Record(RecordType::RefusedRelation); }),
            LoadResult::Refused);

  LibraryWriter noVersion;
  // Records go straight to the library's object, without a ReportWriter, so nothing in the stream
  // states a version.
  noVersion.Object(kReportName).Record(RecordType::End);
  EXPECT_EQ(LoadBytes(noVersion), LoadResult::Refused);
  // The same bytes that make LoadBytes return Refused end the run with a message when they are
  // loaded through LoadWritten.
  EXPECT_EQ(Failure([&] { LoadWritten(noVersion); }),
            "The report was saved in a form that this runtime cannot run.");
}

TEST_F(LoaderTest, DamagedRecordsEndTheRunNamingTheRecord) {
  // This tail is common to the damaged records; the type number goes in front of it, as in "A
  // record of type 11 of the report Sales is damaged".
  const std::string damaged =
      " of the report Sales is damaged: it is too short or refers to "
      "something that the report does not have.";
  struct Case {
    const char* what;
    std::function<void(ReportWriter&)> describe;
    // 0 stands for a report that loads; another value is the type number expected in the message.
    int type;
  };
  // Levels count from 0, so level 8 of a sort key or group is already past the last. Attributes
  // and a position fail for another reason: they apply to the object loaded before them, and here
  // there is none.
  const Case cases[] = {
      {"a short sort key", [](ReportWriter& r) { r.Record(RecordType::SortKey, "\x00\x01"); }, 11},
      {"a sort level past the last", [](ReportWriter& r) { r.Sort(8, 1); }, 11},
      {"a group level past the last", [](ReportWriter& r) { r.Group(8, 1); }, 12},
      {"a short field", [](ReportWriter& r) { r.Record(RecordType::CalculatedField, "\x01"); }, 6},
      {"attributes of nothing", [](ReportWriter& r) { r.Attributes("\x80\x01"); }, 62},
      {"a position of nothing",
       [](ReportWriter& r) { r.Record(RecordType::ObjectPosition, std::string(7, '\0')); }, 87},
      {"a condition on a line past the last", [](ReportWriter& r) { r.LineCondition(0, 1); },
       0},  // line 0 is fine: the next case is the damaged one
      {"a total of an unknown kind",
       [](ReportWriter& r) { r.Total("T", 1, static_cast<TotalKind>(9), kReportLevel, {}); }, 61},
      {"a line for a table that is not there", [](ReportWriter& r) { r.LineTable(0, 7); }, 51},
      {"more band codes than lines",
       [](ReportWriter& r) { r.Record(RecordType::BandCodes, std::string(300, '\x3C')); }, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A load that breaks off can leave the records before the damaged one in the model, so each
    // case starts from a reset report.
    ResetReportModel(report());
    const std::string message = LoadOrMessage([&](ReportWriter& r) { c.describe(r.NoMaster()); });
    if (c.type == 0) {
      EXPECT_EQ(message, "loaded");
    } else {
      EXPECT_EQ(message, "A record of type " + std::to_string(c.type) + damaged);
    }
  }
}

TEST_F(LoaderTest, AStreamThatBreaksOffOrOverrunsEndsTheRun) {
  // Without End the stream stops after the copies record, and the loader looks for a further
  // record that is not there.
  LibraryWriter cut;
  ReportWriter(cut.Object(kReportName)).NoMaster().Copies(2);
  EXPECT_EQ(Failure([&] { LoadWritten(cut); }),
            "The library is damaged (error 257). The report Sales cannot be read.");

  // This stream does have its end record, so what ends the run is the body of 601 bytes, too long
  // for a record of this type.
  LibraryWriter tooLong;
  ReportWriter(tooLong.Object(kReportName))
      .NoMaster()
      .Record(RecordType::TrueText, std::string(601, 'x'))
      .End();
  EXPECT_EQ(Failure([&] { LoadWritten(tooLong); }), "The report's definition is damaged.");
}

// Bodies of 900 and 702 bytes pass here although 601 was too long for a TrueText record: the limit
// depends on the record's type.
TEST_F(LoaderTest, LongBodiesOfTheirOwnTypesAreReadWhole) {
  const std::string opaque(690, 'o');
  ASSERT_EQ(Load([&](ReportWriter& r) {
              // The designer data comes first: unless its 900 bytes are consumed exactly, the
              // export type behind it is not found where it starts. The count of 12 keeps the zero
              // bytes that end the two names, and the opaque rest follows them directly.
              r.NoMaster()
                  .Record(RecordType::DesignerData, std::string(900, 'd'))
                  .Record(RecordType::ExportType, std::string("\x02\0NAME\0PATH\0", 12) + opaque);
            }),
            LoadResult::Loaded);
  ASSERT_EQ(report().exportTypes.size(), 1u);
  EXPECT_EQ(report().exportTypes[0].name, "NAME");
  EXPECT_EQ(report().exportTypes[0].path, "PATH");
  EXPECT_EQ(report().exportTypes[0].showValue, 2);
  // What follows the two names is kept byte for byte, 690 of the body's 702 bytes.
  EXPECT_EQ(report().exportTypes[0].opaqueData, opaque);
}

TEST_F(LoaderTest, AMissingColumnEndsTheRunUnlessItMayBeMissing) {
  EXPECT_EQ(LoadOrMessage([](ReportWriter& r) { r.NoMaster().Column("AMOUNT", {.id = 1}); }),
            "The numeric field AMOUNT is missing from the table 0x0.");
  ResetReportModel(report());
  // The kind decides the wording: the default kind is called a numeric field, while 0xA000 is
  // called a memo field and has a message of a slightly different form.
  EXPECT_EQ(LoadOrMessage(
                [](ReportWriter& r) { r.NoMaster().Column("NOTES", {.id = 1, .kind = 0xA000}); }),
            "The memo field NOTES is missing from 0x0.");
  ResetReportModel(report());
  // The last argument marks the column as one that may be missing. The load then goes on, and no
  // field is made for it.
  EXPECT_EQ(LoadOrMessage([](ReportWriter& r) { r.NoMaster().Column("AMOUNT", {.id = 1}, true); }),
            "loaded");
  EXPECT_EQ(report().fields.Count(), 0);
}

TEST_F(LoaderTest, FieldsThatCannotStandAreDroppedAndTheLoadGoesOn) {
  // Three fields fall out, for two reasons: LOST and the derived one refer to ids that no field
  // has, and the formula of BAD breaks off after its operator. Dropped fields take up no index, so
  // GOOD is 0 although it is stored fourth.
  ASSERT_EQ(Load([](ReportWriter& r) {
              r.NoMaster()
                  .Total("LOST", 99, TotalKind::Count, kReportLevel, {.id = 1, .kind = 0x8084})
                  .Derived(98, {.id = 2, .kind = kDerivedNumber})
                  .Calculated("BAD", "2 +", {.id = 3, .kind = kCalculatedNumber})
                  .Calculated("GOOD", "1", {.id = 4, .kind = kCalculatedNumber})
                  .Sort(0, 4)
                  .Sort(1, 3);
            }),
            LoadResult::Loaded);
  ASSERT_EQ(report().fields.Count(), 1);
  EXPECT_EQ(report().fields[0].name, "GOOD");
  // The sort key named id 4 and must follow GOOD to index 0.
  EXPECT_EQ(report().sortKeys[0].field, 0);
  EXPECT_EQ(report().sortKeys[1].field, kNoField);  // its field was dropped
}

// A condition is a record of its own that waits for the next total and is used up by it: BIG takes
// it, and ALL, which comes after, has none.
TEST_F(LoaderTest, AConditionGoesToTheNextTotal) {
  ASSERT_EQ(Load([](ReportWriter& r) {
              r.NoMaster()
                  .Calculated("N", "5", {.id = 1, .kind = kCalculatedNumber})
                  .TotalCondition(0x0100, "N > 2   ")
                  .Total("BIG", 1, TotalKind::Count, kReportLevel, {.id = 2, .kind = kTotalNumber})
                  .Total("ALL", 1, TotalKind::Count, kReportLevel, {.id = 3, .kind = kTotalNumber});
            }),
            LoadResult::Loaded);
  ASSERT_EQ(report().fields.Count(), 3);
  // For a total, the formula member holds its condition. It was written with trailing blanks, and
  // just its first five characters are compared.
  EXPECT_EQ(report().fields[1].formula.substr(0, 5), "N > 2");
  // The condition is compiled like the formula of a calculated field, and its code goes into the
  // same member.
  EXPECT_FALSE(report().fields[1].code.empty());
  EXPECT_TRUE(report().fields[2].formula.empty());
}

TEST_F(LoaderTest, AttributesApplyToTheLastObject) {
  // Object flags, font index, option byte, font size, width, column.
  const std::string attributes("\x80\x02\x00\xC8\x00\x28\x00\x07\x00", 9);
  // Attributes and descriptions name no object but go to the one loaded last, so moving a record
  // here gives it to another object. The description written after the text is dropped; it must
  // not be held over for the calculated field that follows.
  ASSERT_EQ(Load([&](ReportWriter& r) {
              r.NoMaster()
                  .Text(0, 1, "A")
                  .Attributes(attributes)
                  .Description("ignored for a text")
                  .Calculated("C", "1", {.id = 1, .kind = kCalculatedNumber})
                  .Description("the first")
                  .Description("the second");
            }),
            LoadResult::Loaded);
  const TextObjectRecord& text = *report().texts[0];
  EXPECT_EQ(text.fontIndex, 2);
  // Words are stored low byte first: C8 00 is 200, and 28 00 below is 40.
  EXPECT_EQ(text.fontSize, 200);
  EXPECT_EQ(text.width, 40);
  EXPECT_EQ(text.column, 7);
  // A field that already has a description keeps it, so the second one has no effect.
  EXPECT_EQ(report().fields[0].description, "the first");
}

// The range is checked in RecomputeFieldWidths, after the job's pages have replaced the report's.
// That is why a first page of 12 from the job and a last page of 9 from the report are reported as
// a range from 12 to 9.
TEST(PageRangeCheck, RefusesARangeThatCannotBePrinted) {
  struct Case {
    std::int32_t first;
    std::int32_t last;
    // A page of 0 in the job leaves the report's own page standing.
    std::int32_t jobFirst;
    std::int32_t jobLast;
    const char* message;
  };
  const Case cases[] = {
      {5, 3, 0, 0, "The page range from 5 to 3 is not valid."},
      {1, 1'000'000'000, 0, 0, "The page range from 1 to 1000000000 is not valid."},
      {-1, 4, 0, 0, "The page range from -1 to 4 is not valid."},
      {1, 9, 12, 0, "The page range from 12 to 9 is not valid."},
      {1, 9, 2, 4, ""},
      {0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    ReportBuilder builder;
    builder.report.firstPage = c.first;
    builder.report.lastPage = c.last;
    builder.job.firstPage = c.jobFirst;
    builder.job.lastPage = c.jobLast;
    std::string message;
    // The run is ended by throwing RunEnded. A call that returns leaves the message empty, which
    // is what the valid cases expect.
    try {
      RecomputeFieldWidths(builder.report);
    } catch (const RunEnded& ended) {
      message = ended.text;
    }
    EXPECT_EQ(message, c.message);
    // Pages taken over can be seen just where the job names some: 2 to 4 must then have replaced
    // the report's 1 to 9.
    if (message.empty() && c.jobFirst != 0) {
      EXPECT_EQ(builder.report.firstPage, c.jobFirst);
      EXPECT_EQ(builder.report.lastPage, c.jobLast);
    }
  }
}

// A total has no width of its own kind, and a formula's width is a guess: after the load each field
// is as wide as its object on the layout, so that a three-digit sum in a six-column object prints.
TEST_F(LoaderTest, EveryFieldIsAsWideAsItsStoredObject) {
  // The derived field is 12 wide and its source TAX 8, so a width copied from the source instead
  // of the stored object would show.
  ASSERT_EQ(
      Load([](ReportWriter& r) {
        r.NoMaster()
            .Calculated("TAX", "2 * 3", {.id = 2, .kind = kCalculatedNumber, .line = 1, .width = 8})
            .Total("SUM_TAX", 2, TotalKind::Sum, kReportLevel,
                   {.id = 3, .kind = kTotalNumber, .line = 2, .width = 6})
            .Derived(2, {.id = 4, .kind = kDerivedNumber, .line = 2, .position = 30, .width = 12})
            .Bands({Band::PageHeader, Band::Detail, Band::ReportFooter});
      }),
      LoadResult::Loaded);
  // The load puts the stored width into charWidth; displayWidth is compared after this separate
  // step has run.
  RecomputeFieldWidths(report());
  std::vector<int> widths;
  for (const FieldRecord& field : report().fields) widths.push_back(field.displayWidth);
  EXPECT_EQ(widths, (std::vector<int>{8, 6, 12}));
}

TEST_F(LoaderTest, AResetLeavesNothingOfTheReportBefore) {
  // The job's font file is the default, which a report's own FontFile record replaces. It is set
  // before the first load and must be back after the second.
  builder.job.paths.fontFile = "FONTS.INI";
  ASSERT_EQ(Load([](ReportWriter& r) {
              SalesReport(r);
              r.Record(RecordType::FontFile, "OTHER.INI");
            }),
            LoadResult::Loaded);
  // This shows that FONTS.INI really had been replaced; without it, finding that name again at the
  // end would prove nothing.
  ASSERT_EQ(report().fontFile, "OTHER.INI");
  ResetReportModel(report());
  // The second report writes no settings, so whatever is found after it comes from the reset and
  // the defaults, or was left over from the first.
  ASSERT_EQ(Load([](ReportWriter& r) { r.NoMaster(); }), LoadResult::Loaded);

  const Report& second = report();
  EXPECT_EQ(second.fields.Count(), 0);
  EXPECT_TRUE(second.texts.empty());
  EXPECT_TRUE(second.boxes.empty());
  EXPECT_EQ(second.sortKeys[0].field, kNoField);
  EXPECT_EQ(second.groups[0].field, kNoField);
  EXPECT_EQ(second.lines[0].bandCode, Band::End);
  EXPECT_EQ(second.lines[1].conditionField, kNoField);
  EXPECT_EQ(second.firstPage, 1);
  EXPECT_EQ(second.lastPage, kLastPossiblePage);
  EXPECT_EQ(second.print.copies, 0);
  EXPECT_FALSE(second.print.landscape);
  // The first report had set a pitch of 12; 10 is the default.
  EXPECT_EQ(second.pitch, 10);
  // The currency goes back to that of the runtime's settings, in place of the EUR that the first
  // report brought.
  EXPECT_EQ(second.formats.currencyText, builder.settings.formats.currencyText);
  EXPECT_EQ(second.fontFile, "FONTS.INI");
}

}  // namespace
}  // namespace zdk::test

namespace zdk::test {
namespace {

TEST_F(LoaderTest, ColumnsOfTheMasterAndARelatedTableTakeTheirStoredPlaces) {
  // The columns of both tables come from the database, so the connection and the two answers must
  // be in place before the load.
  Connect();
  database.Answer("FROM ORDERS",
                  {.columns = {{.name = "ORDERNO", .columnClass = db::ColumnClass::Int32},
                               {.name = "CUSTNO", .columnClass = db::ColumnClass::Int32}}});
  database.Answer(
      "FROM CUSTOMERS",
      {.columns = {{.name = "CUSTNO", .columnClass = db::ColumnClass::Int32}, {.name = "NAME"}}});
  ASSERT_EQ(Load([](ReportWriter& r) {
              // Table numbers in the report are not slots: the relation is stored as 3 but gets
              // slot 1, and LineTable(1, 3) must follow it there. GONE is not among the columns of
              // CUSTOMERS and passes because it is marked as one that may be missing.
              r.Master("ORDERS")
                  .Column("ORDERNO", {.id = 1, .line = 1, .position = 2, .width = 6})
                  .RelationKey("CUSTNO")
                  .Relation(3, "CUSTOMERS", "CUST", "CUSTNO")
                  .Column("NAME", {.id = 5, .kind = 0x8000, .line = 1, .position = 12})
                  .Column("GONE", {.id = 6, .kind = 0x8000}, true)
                  .Bands({Band::PageHeader, Band::Detail})
                  .LineTable(1, 3)
                  .Sort(0, 5)
                  .Group(0, 1);
            }),
            LoadResult::Loaded);
  const Report& loaded = report();
  // The fields are looked up by name and slot because the test does not fix their indexes; the
  // sort key and the group are then compared with the index found.
  const FieldRecord* number = FindFieldByName(loaded, TypeBit::Number, "ORDERNO", kMasterSlot);
  const FieldRecord* name = FindFieldByName(loaded, {}, "NAME", 1);
  // Both pointers are followed below, so the test has to stop here if one is null.
  ASSERT_TRUE(number && name);
  EXPECT_TRUE(number->IsNeeded());
  EXPECT_EQ(number->line, 1);
  EXPECT_EQ(number->column, 2);
  EXPECT_EQ(number->charWidth, 6);
  EXPECT_EQ(name->column, 12);
  EXPECT_EQ(loaded.lines[1].tableSlot, 1);
  EXPECT_EQ(loaded.sortKeys[0].field, name->index);
  EXPECT_EQ(loaded.groups[0].field, number->index);
  EXPECT_EQ(loaded.tables[1]->alias, "CUST");
}

}  // namespace
}  // namespace zdk::test

namespace zdk::test {
namespace {

TEST_F(LoaderTest, PicturesAreLookedForBesideTheLibraryThenAsNamedThenInThePictureDirectory) {
  using namespace std::string_literals;
  const std::filesystem::path pictures = scratch.Path() / "pictures";
  std::filesystem::create_directory(pictures);
  // The search depends on which files exist. One is made for each place that is searched, and none
  // for LOST.BMP.
  const auto touch = [](const std::filesystem::path& path) { std::ofstream(path) << "x"; };
  touch(scratch.Path() / "BESIDE.BMP");
  touch(pictures / "KEPT.BMP");
  const std::string asNamed = scratch.File("pictures/NAMED.BMP");
  touch(asNamed);
  // The directory of this path is the first place searched, and BESIDE.BMP lies in it.
  builder.job.paths.library = scratch.File("REPORTS.ZL6");
  builder.settings.pictureDirectory = pictures.string() + "/";

  // The body of the last picture starts with a zero byte, so its literal needs the suffix s to
  // keep its full length. It is split before BESIDE.BMP because B and E would be read as part of
  // the escape \x00.
  ASSERT_EQ(Load([&](ReportWriter& r) {
              r.NoMaster()
                  .Bands({Band::Detail})
                  .Picture({.x = 4, .width = 150, .height = 50, .file = "C:\\OLD\\BESIDE.BMP"})
                  .Picture({.locate = 0x10, .file = "C:\\OLD\\BESIDE.BMP"})
                  .Picture({.file = asNamed})
                  .Picture({.file = "D:KEPT.BMP"})
                  .Picture({.file = "LOST.BMP"})
                  // Placed like a field: line 0, 1.2 inches in, an inch wide, half an inch high.
                  .Record(RecordType::CellPicture,
                          "\x00\x0C\x00\x00\x00\x00\x00\x64\x00\x00\x00\x32\x00"
                          "BESIDE.BMP"s);
            }),
            LoadResult::Loaded);
  const std::deque<PictureRecord>& loaded = report().pictures;
  ASSERT_EQ(loaded.size(), 6u);
  // The stored directory is dropped and the bare name looked for: C:\OLD\BESIDE.BMP is found as
  // BESIDE.BMP next to the library.
  EXPECT_EQ(loaded[0].fileName, scratch.File("BESIDE.BMP"));
  // With locate set to 0x10 the same name stays as stored, although a file of that name lies
  // beside the library.
  EXPECT_EQ(loaded[1].fileName, "C:\\OLD\\BESIDE.BMP");
  EXPECT_EQ(loaded[2].fileName, asNamed);
  // A drive is cut off even with no backslash behind it, so D:KEPT.BMP is looked for as KEPT.BMP.
  EXPECT_EQ(loaded[3].fileName, pictures.string() + "/KEPT.BMP");
  // A picture that is found nowhere does not end the load; it keeps its stored name.
  EXPECT_EQ(loaded[4].fileName, "LOST.BMP");

  // 150 and 50 hundredths of an inch in design units: ten cells of ten dots across and ten grid
  // lines of ten dots down make a design inch of 100 both ways.
  EXPECT_EQ(loaded[0].width, 150);
  EXPECT_EQ(loaded[0].height, 50);
  // A picture ends at x + width, here 154, unlike a line box, which ends one unit earlier.
  EXPECT_EQ(loaded[0].endX, 4 + 150);
  EXPECT_EQ(loaded[5].fileName, scratch.File("BESIDE.BMP"));
  // The body holds 0x0C, which is 12 tenths of an inch, then 0x64 = 100 and 0x32 = 50 hundredths.
  // At 100 design units to the inch this gives an x of 120, a width of 100 and a height of 50.
  EXPECT_EQ(loaded[5].x, 120);
  EXPECT_EQ(loaded[5].endX, 120 + 100);
  EXPECT_EQ(loaded[5].height, 50);
}

// A picture's size is in the measure of the report that holds it, whatever the runtime's own:
// an inch and a half by half an inch is 144 by 48 pixels from a report in either measure.
TEST_F(LoaderTest, APicturesSizeIsReadInTheReportsOwnMeasure) {
  struct Case {
    MeasureSystem report;
    MeasureSystem runtime;
    // Sizes are stored in hundredths of an inch or in tenths of a millimetre: an inch and a half
    // is 150 or 1.5 x 254 = 381, and half an inch is 50 or 127.
    int width;
    int height;
  };
  for (const Case& c : {Case{MeasureSystem::Metric, MeasureSystem::Inch, 381, 127},
                        Case{MeasureSystem::Inch, MeasureSystem::Metric, 150, 50},
                        Case{MeasureSystem::Metric, MeasureSystem::Metric, 381, 127}}) {
    ResetReportModel(report());
    // In the first two cases the runtime's measure differs from the report's. Read by the
    // runtime's, 381 would stay 381, and 150 would shrink to about 59.
    builder.settings.measureSystem = c.runtime;
    ASSERT_EQ(Load([&](ReportWriter& r) {
                r.NoMaster()
                    .Record(RecordType::MeasureSystem, std::string(1, static_cast<char>(c.report)))
                    .Bands({Band::Detail})
                    .Picture({.width = c.width, .height = c.height, .file = "LOST.BMP"});
              }),
              LoadResult::Loaded);
    ASSERT_EQ(report().pictures.size(), 1u);
    // An inch and a half by half an inch, in design units of a hundred to the inch.
    EXPECT_EQ(report().pictures[0].width, 150) << c.width;
    EXPECT_EQ(report().pictures[0].height, 50) << c.height;
  }
}

}  // namespace
}  // namespace zdk::test

namespace zdk::test {
namespace {

TEST_F(LoaderTest, TextBlocksBecomeFieldsThatTheReportPlaces) {
  const std::string file = scratch.File("LETTERS.TXT");
  // The offsets below count the bytes of this file, with a line end as one byte. The first name
  // and block take 21, the line .BYE takes 5 and the opening brace 1, so the second text starts at
  // offset 27.
  std::ofstream(file) << ".HELLO\n{Dear reader}\n.BYE\n{Regards}\n";
  ASSERT_EQ(Load([&](ReportWriter& r) {
              r.NoMaster()
                  .TextBlockFile("C:\\GONE\\LETTERS.TXT", scratch.Path().string())
                  .Column("BYE", {.id = 7, .kind = 0xA000, .line = 3, .position = 4})
                  .BackToMaster();
            }),
            LoadResult::Loaded);
  // The stored path leads nowhere, so the file's name is looked for in the directory that is
  // stored with it.
  EXPECT_EQ(report().textBlockFile, scratch.Path().string() + "/LETTERS.TXT");
  // Both blocks of the file become fields, though the report places BYE alone; HELLO has index 0.
  ASSERT_EQ(report().fields.Count(), 2);
  const FieldRecord& bye = report().fields[1];
  EXPECT_EQ(bye.name, "BYE");
  EXPECT_EQ(bye.tableSlot, kTextBlockSlot);
  EXPECT_EQ(bye.line, 3);
  EXPECT_EQ(bye.column, 4);
  EXPECT_EQ(bye.blockFirstOffset, 27);  // after the "{" of the second block
  // The last offset is inclusive: 27 to 33 are the seven letters of Regards.
  EXPECT_EQ(bye.blockLastOffset, 33);   // before its "}"

  ResetReportModel(report());
  // A text-block file that cannot be found ends the run, unlike a picture, which may be lost.
  EXPECT_EQ(LoadOrMessage([](ReportWriter& r) { r.NoMaster().TextBlockFile("NOWHERE.TXT"); }),
            "NOWHERE.TXT: The text-block file cannot be opened.");
}

}  // namespace
}  // namespace zdk::test

namespace zdk::test {
namespace {

// Bodies are built byte by byte because they contain zeros, at which a plain literal would end.
// Words have to be given as two bytes, the low one first.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string body;
  for (int byte : bytes) body += static_cast<char>(byte);
  return body;
}

TEST_F(LoaderTest, SettingsRecordsLandInThePrintAndFormatSettings) {
  struct Case {
    const char* what;
    std::function<void(ReportWriter&)> describe;
    std::function<void(const Report&)> check;
  };
  const Case cases[] = {
      {"labels", [](ReportWriter& r) { r.Labels(2, 250, 0, 0); },
       [](const Report& x) {
         EXPECT_EQ(x.print.labelsAcross, 2);
         EXPECT_EQ(x.print.labelPitch, 250);
         EXPECT_EQ(x.print.labelsDown, 1);  // 0 is read as 1
         // A count field stored as 0 means that there is none, so it must become kNoField and not
         // the field with index 0.
         EXPECT_EQ(x.labelCountField, kNoField);
       }},
      {"short labels",
       [](ReportWriter& r) {
         r.Record(RecordType::Labels, Bytes({3, 100, 0}));
       },
       [](const Report& x) {
         // Three bytes are enough for this older form; labelsDown and setting52 both come out as
         // 1.
         EXPECT_EQ(x.print.labelsAcross, 3);
         EXPECT_EQ(x.print.labelsDown, 1);
         EXPECT_EQ(x.print.setting52, 1);
       }},
      {"detail options",
       [](ReportWriter& r) {
         // The page measure is there twice: as the single byte 9 and as the word 0x2C, 0x01, which
         // is 0x012C = 300.
         r.Record(RecordType::DetailOptions, Bytes({1, 9, 1, 2, 0x2C, 0x01}));
       },
       [](const Report& x) {
         EXPECT_TRUE(x.print.setting38);
         EXPECT_TRUE(x.print.setting48);
         EXPECT_EQ(x.print.setting50, 2);
         EXPECT_EQ(x.print.pageMeasure12, 300);  // the wide form wins
       }},
      {"print details", [](ReportWriter& r) { r.Record(RecordType::PrintDetails, Bytes({2})); },
       [](const Report& x) { EXPECT_TRUE(x.print.printDetails); }},
      {"line spacing in tenths",
       [](ReportWriter& r) {
         r.Bands({Band::Detail, Band::Detail})
             .Record(RecordType::OldLineSpacing, Bytes({1, 2, 5, 0}))
             .LineSpacing(0, 2, 5);
       },
       [](const Report& x) {
         EXPECT_EQ(x.lines[1].spacing, 50);
         EXPECT_EQ(x.lines[0].spacing, 5);
         EXPECT_EQ(x.lines[0].spacingKind, 2);
       }},
      {"a line height kept in the report's metric measure, run in inches",
       [](ReportWriter& r) {
         // The measure system is written after the spacings that it applies to, so the conversion
         // cannot be finished while a spacing record is being read. The spacing of kind 2 is
         // converted, 254 / 254 x 100 = 100; the one of kind 1 is not.
         r.Bands({Band::Detail, Band::Detail})
             .LineSpacing(0, 2, 254)  // 25.4 mm
             .LineSpacing(1, 1, 240)
             .Record(RecordType::MeasureSystem, Bytes({0}));
       },
       [](const Report& x) {
         EXPECT_EQ(x.lines[0].spacing, 100);  // one inch in hundredths
         EXPECT_EQ(x.lines[1].spacing, 240);  // layout units are the same in both systems
       }},
      {"national formats",
       [](ReportWriter& r) {
         // Each date format has its length in front: 2 for dd and 1 for Y.
         r.Record(RecordType::NationalFormats, Bytes({',', ' ', 5, 2, 'd', 'd', 1, 'Y'}));
       },
       [](const Report& x) {
         EXPECT_EQ(x.formats.decimalSeparator, ',');
         EXPECT_EQ(x.formats.thousandSeparator, ' ');
         EXPECT_EQ(x.formats.negativeFormat, 5);
         EXPECT_EQ(x.formats.longDateFormat, "dd");
         EXPECT_EQ(x.formats.shortDateFormat, "Y");
       }},
      {"memo texts already in ANSI",
       [](ReportWriter& r) { r.Record(RecordType::CharacterSet, Bytes({1})); },
       [](const Report& x) { EXPECT_TRUE(x.ansiMemos); }},
      {"OEM texts", [](ReportWriter& r) { r.OemTexts(); },
       [](const Report& x) { EXPECT_TRUE(x.oemText); }},
      {"a worksheet export",
       [](ReportWriter& r) {
         // The band is stored by its code, 60 for Band::Detail, and the file name behind it ends
         // at a zero byte.
         r.Record(RecordType::WorksheetExport, Bytes({2, 60, 'W', '.', 'X', 0}));
       },
       [](const Report& x) {
         EXPECT_EQ(x.exports.kind, ExportKind::Worksheet);
         EXPECT_EQ(x.exports.worksheet.file, "W.X");
         EXPECT_EQ(x.exports.worksheet.band, Band::Detail);
       }},
      {"a text export of a version 8 report",
       [](ReportWriter& r) {
         // Here a further byte stands between the band code, 110 for Band::ReportFooter, and the
         // file name; the worksheet export has none there.
         r.Record(RecordType::TextExport, Bytes({0, 110, 0, 'T', 0}));
       },
       [](const Report& x) {
         EXPECT_EQ(x.exports.text.file, "T");
         EXPECT_EQ(x.exports.text.band, Band::ReportFooter);
       }},
      {"the report's printer",
       [](ReportWriter& r) {
         // The attributes give the text font index 1 before a font face has been read, so the face
         // name cannot be filled in until the faces are known. They count from 0, which makes
         // index 1 Courier New.
         r.Text(0, 0, "A")
             .Attributes(Bytes({0, 1}))
             .Record(RecordType::FontFace, "Arial")
             .Record(RecordType::FontFace, "Courier New")
             .Record(RecordType::Printer, std::string("\x03LPT\x04PSCRFILE:"));
       },
       [](const Report& x) {
         // Device and driver have their lengths in front, 3 and 4; the port has none and takes the
         // rest of the body.
         EXPECT_EQ(x.printer.device, "LPT");
         EXPECT_EQ(x.printer.driver, "PSCR");
         EXPECT_EQ(x.printer.port, "FILE:");
         EXPECT_EQ(x.texts[0]->faceName, "Courier New");
       }},
      {"page units",
       [](ReportWriter& r) {
         r.PageHeight(6, 66)
             .Margins(50, 60, 70, 80, 10, 850)
             .Record(RecordType::PageUnits, Bytes({1, 0, 0, 0, 0, 0}));
       },
       [](const Report& x) {
         EXPECT_EQ(x.print.pageHeight, 1100);  // 66 lines of 1/6 inch
         // Unlike the page height, the margin is not a count of lines and stays as stored.
         EXPECT_EQ(x.print.topMargin, 50);
         EXPECT_EQ(x.paperSize, 1);  // no paper: the inch system's code
       }},
      {"a grid",
       [](ReportWriter& r) {
         // The last two bytes are the ones checked below: 1 turns snapping on, and 8 is the number
         // of grid lines to the inch.
         r.Record(RecordType::Grid, Bytes({96, 0, 96, 0, 1, 8}));
       },
       [](const Report& x) {
         EXPECT_TRUE(x.snapToGrid);
         EXPECT_EQ(x.gridLinesPerInch, 8);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetReportModel(report());
    ASSERT_EQ(Load([&](ReportWriter& r) { c.describe(r.NoMaster()); }), LoadResult::Loaded);
    c.check(report());
  }
}

TEST_F(LoaderTest, StoredFieldAttributesConvert) {
  // The kind is stored with bit 15 inverted; with the field option set, a report from version 4 on
  // (and from 3.1) drops the fields that it marks as unused.
  struct Case {
    int version;
    int subVersion;
    // With bit 15 clear the field counts as unused: 0x0088 is a calculated text that may be
    // dropped, and 0x8088 the same text in use.
    std::uint16_t kind;  // as the run sees it
    std::uint16_t format;
    bool kept;
    // At 8.1 and 3.1 a text with the format 0x0040 gains 0x0100, which makes 320. One that already
    // has 0x0100 or 0x0200 beside it is left alone, and so is a number.
    std::uint16_t keptFormat;
    // Of the 3.1 cases, the two texts with the format bit 0x0040 are measured. The number with
    // that bit is not, nor is the text without it, nor the same text at 8.1.
    bool measured = false;  // by its width, as an old report's wrapped text is
  };
  const Case cases[] = {
      {8, 1, 0x0088, 0x3005, false, 0},
      {4, 0, 0x0088, 0x3005, false, 0},
      {3, 1, 0x0088, 0x3005, false, 0},
      {3, 0, 0x0088, 0x3005, true, 0x3005},
      {8, 1, 0x8088, 0x0040, true, 320},
      {8, 1, 0x808C, 0x0040, true, 0x0040},
      {8, 1, 0x8088, 0x0140, true, 0x0140},
      {3, 1, 0x8088, 0x0040, true, 320, true},
      {3, 1, 0x8088, 0x0240, true, 0x0240, true},
      {3, 1, 0x808C, 0x0040, true, 0x0040, false},
      {3, 1, 0x8088, 0x0011, true, 0x0011, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << "." << c.subVersion << " kind " << c.kind);
    ResetReportModel(report());
    ASSERT_EQ(Load(
                  [&](ReportWriter& r) {
                    // The option record goes in front of the field that it affects. The formula
                    // has to give the type that the kind claims, so the bit 0x0004 chooses between
                    // a number and a text.
                    r.NoMaster()
                        .Record(RecordType::FieldOption, Bytes({1}))
                        .Calculated("F", (c.kind & 0x0004) ? "1" : "'a'",
                                    {.id = 1, .kind = c.kind, .format = c.format});
                  },
                  c.version, c.subVersion),
              LoadResult::Loaded);
    ASSERT_EQ(report().fields.Count(), c.kept ? 1 : 0);
    if (c.kept) {
      EXPECT_EQ(report().fields[0].displayFormat.word, c.keptFormat);
      EXPECT_EQ(report().fields[0].optionWord.Has(OptionBit::WidthInInches), c.measured);
    }
  }
}

TEST_F(LoaderTest, AReportThatSaysItCannotRunEndsTheRun) {
  EXPECT_EQ(LoadOrMessage([](ReportWriter& r) {
              // It is the flag in the body that counts, not the record's presence: 1 ends the run,
              // while the 0 further down lets the report load.
              r.NoMaster().Record(RecordType::NotRunnable, Bytes({1, 0}));
            }),
            "The report uses a feature that the runtime does not have.");
  ResetReportModel(report());
  EXPECT_EQ(LoadOrMessage([](ReportWriter& r) {
              r.NoMaster().Record(RecordType::NotRunnable, Bytes({0, 0}));
            }),
            "loaded");
}

}  // namespace
}  // namespace zdk::test

namespace zdk::test {
namespace {

TEST_F(LoaderTest, AFieldStoredTwiceKeepsTheFirstDefinitionInTheSecondPlace) {
  // Both definitions of D get these same bytes. The length is given because the zeros among them
  // would otherwise end the string at its second byte.
  const std::string shares("\x80\0\0\0\0\0\0\x09\0\0\0\x01\0", 13);  // column 9, format bit 0
  ASSERT_EQ(Load([&](ReportWriter& r) {
              r.NoMaster()
                  .Calculated("D", "1", {.id = 1, .kind = kCalculatedNumber, .line = 0})
                  .Attributes(shares)
                  .Description("first")
                  .Calculated("D", "2", {.id = 2, .kind = kCalculatedNumber, .line = 1})
                  .Attributes(shares);
            }),
            LoadResult::Loaded);
  // The two definitions merge into one field: formula and description come from the first, the
  // line from the second. Column 9 was stored with both and does not tell them apart.
  ASSERT_EQ(report().fields.Count(), 1);
  const FieldRecord& kept = report().fields[0];
  EXPECT_EQ(kept.line, 1);
  EXPECT_EQ(kept.column, 9);
  EXPECT_EQ(kept.formula.substr(0, 1), "1");
  EXPECT_EQ(kept.description, "first");
}

}  // namespace
}  // namespace zdk::test

namespace zdk::test {
namespace {

TEST_F(LoaderTest, OutputSettingsCollateOnlyFromVersionEightOne) {
  struct Case {
    int version;
    int subVersion;
    bool collated;
  };
  // The file name is counted after version 7.0, and fills the rest of the record up to it.
  for (const Case& c :
       {Case{8, 0, false}, Case{8, 1, true}, Case{7, 1, false}, Case{7, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.version << "." << c.subVersion);
    ResetReportModel(report());
    // The same settings are written for each version, 0x08 included; at 8.0 and earlier they must
    // not switch collating on.
    ASSERT_EQ(Load([](ReportWriter& r) { r.NoMaster().Output(2, 0x08, 2, 0, "OUT.PRN"); },
                   c.version, c.subVersion),
              LoadResult::Loaded);
    EXPECT_EQ(report().print.setting26, c.collated);
    EXPECT_EQ(report().print.copies, 2);
    EXPECT_EQ(report().print.outputKind, OutputKind::File);
    // The name comes out the same whether its length is stored with it or it runs to the end of
    // the record.
    EXPECT_EQ(report().printFile, "OUT.PRN");
  }
}

}  // namespace
}  // namespace zdk::test
