/*
 * Runs a whole report against a test database, with the record selection answered by script, and
 * looks for the selected customers in the text output. SetUp writes the table and a report
 * library, MakeJob describes the run, and RunReport builds an engine, runs the library's one
 * report and returns the text file. A test queues its dialog steps before RunReport, since the
 * dialogs open during the run. The suite repeats for each entry of kTestDatabases.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "data/dictionary/dictionary.h"
#include "engine/job_output.h"
#include "engine/run_one_report.h"
#include "platform/os/file.h"
#include "platform/os/module.h"
#include "platform/os/path.h"
#include "tests/dialogs/dialog_driver.h"
#include "tests/end_to_end/test_database_writer.h"
#include "tests/support/dictionary_writer.h"
#include "tests/support/library_writer.h"
#include "tests/support/report_writer.h"
#include "tests/support/scratch_directory.h"

namespace zdk {
namespace {

using test::ChooseLine;
using test::ControlAs;
using test::DialogScript;
using test::Press;

constexpr std::uint16_t kNeededText = 0x8000;
constexpr std::uint16_t kNeededNumber = 0x8004;
// The length is passed because the text holds zero bytes: without it the string would end at the
// first of them and keep one byte instead of three.
const std::string kOwnColumn("\x02\x00\x00", 3);

// Engine is given a page observer; this one ignores the end of a page, as the tests read only the
// text file.
class NoPages final : public PageObserver {
 public:
  void OnPageEnd(bool) override {}
};

bool NoWindow(int) { return false; }

// Gives -1 when no line matches. By default findText compares the whole text and its case, so
// field names are looked up with the two blanks that indent them.
int LineWithText(QDialog& dialog, int control, const std::string& text) {
  auto& combo = ControlAs<QComboBox>(dialog, control);
  return combo.findText(QString::fromStdString(text));
}

// A report of customers and amounts run into a text file, its selection asked for before the run.
class SelectionRun : public ::testing::TestWithParam<TestDatabase> {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no report is tried without its
    // database.
    ASSERT_EQ(TestDatabasesMissing(), "");
    test::DatabaseWriter database(GetParam());
    // The table outlives a run, and CREATE TABLE would fail on one left from before.
    database.Run("DROP TABLE IF EXISTS zdk_dialog_selection");
    database.Run("CREATE TABLE zdk_dialog_selection (CUSTOMER varchar(20), AMOUNT integer)");
    database.Run(
        "INSERT INTO zdk_dialog_selection VALUES ('Ames', 120), ('Bell', 40), ('Cole', 75)");
    LibraryWriter library(LibraryType::Reports, 32);
    test::ReportWriter report(library.Object("SALES"), 7, 0);
    report.Master("zdk_dialog_selection").PageHeight(6, 1100).Margins(0, 0, 0, 0, 10, 850);
    // Positions count from zero: CUSTOMER takes 0 to 9 and AMOUNT 12 to 17, with two blanks
    // between them.
    report.Column("CUSTOMER", {.id = 1, .kind = kNeededText, .line = 0, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("AMOUNT", {.id = 2, .kind = kNeededNumber, .line = 0, .position = 12, .width = 6})
        .Attributes(kOwnColumn)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::Detail});
    report.End();
    library.Write(libraryPath);
  }

  // Runs the job and returns its text output. The library is opened here and not in SetUp, so a
  // test may first write another one to libraryPath. The settings, connections and other parts are
  // declared before the engine and session built from them, and so are destroyed after these.
  std::string RunReport(Job& job, DataDictionary* dictionary = nullptr) {
    const std::unique_ptr<db::Library> odbc = db::MakeOdbcLibrary(nullptr);
    Connections connections(*odbc, os::JoinPath(os::ProgramDirectory(), "ZDKSQL.INI"));
    Settings settings;
    settings.programDirectory = os::ProgramDirectory() + "/";
    UdfLibrary functions;
    PageDriver driver(os::Module::Load("ZDKPD.DLL"));
    ExportTypeTable types;
    NoPages pages;
    const Engine engine{.settings = settings,
                        .functions = functions,
                        .connections = connections,
                        .printDriver = driver,
                        .exportTypes = types,
                        .pageObserver = pages,
                        .dictionary = dictionary,
                        .reportLogin = login};
    ReportSession session(engine, job);
    ConnectionSources sources(connections, login);
    JobOutput output;
    ReportRunServices services{
        .sources = sources, .output = output, .screen = {}, .isWindow = NoWindow};
    LibraryFile library = LibraryFile::OpenLibraryFile(libraryPath);
    const std::optional<std::vector<LibraryDirectoryNode>> entries = library.ReadLibraryDirectory();
    EXPECT_TRUE(entries && entries->size() == 1);
    // The expectation above does not stop the function, so this keeps front() from being called on
    // a missing or empty list.
    if (!entries || entries->empty()) return "no report";
    EXPECT_TRUE(RunOneReport(session, library, entries->front(), services));
    connections.CloseAllConnections();
    // The job names the file OUT and the run adds .TXT. If it cannot be read, the marker text
    // makes the searches for Ames and Cole fail; the check that Bell is absent would pass on it,
    // so it proves nothing alone.
    return os::ReadWholeFile(outputPath + ".TXT").value_or("no output");
  }

  Job MakeJob() const {
    Job job;
    job.reportName = "SALES";
    job.dataSource = std::string(GetParam().source);
    job.destination = Destination::Text;
    job.paths.output = outputPath;
    // The run asks for a selection under this setting, and the dialog steps of both tests depend
    // on that.
    job.inclusion = Inclusion::AskAfresh;
    return job;
  }

  ScratchDirectory scratch;
  std::string libraryPath = scratch.File("sales.zl6");
  std::string outputPath = scratch.File("OUT");
  Login login{std::string(kTestUser), std::string(kTestPassword), ""};
};

TEST_P(SelectionRun, TheConditionChosenInTheDialogDecidesWhichRecordsPrint) {
  Job job = MakeJob();
  DialogScript dialogs;
  dialogs
      .Then("Insert Condition",
            [&](QDialog& editor) {
              ChooseLine(editor, 203, LineWithText(editor, 203, "  AMOUNT"));
              ChooseLine(editor, 204, LineWithText(editor, 204, "greater than"));
              test::Control(editor, 205).setFocus();
              // Of the amounts 120, 40 and 75 only 40 is not above 50, so Bell drops out.
              test::Type(editor, "50");
              Press(editor, Qt::Key_Return);
            })
      .Then("Record Selection", [](QDialog& list) { Press(list, Qt::Key_Return); });
  const std::string output = RunReport(job);
  EXPECT_NE(output.find("Ames"), std::string::npos) << output;
  EXPECT_NE(output.find("Cole"), std::string::npos) << output;
  EXPECT_EQ(output.find("Bell"), std::string::npos) << output;
}

// The site's dictionary describes the table: one column is hidden from the run, another gets its
// description, and a formula of the dictionary becomes a field that the report prints and the
// query dialog offers.
TEST_P(SelectionRun, TheDictionaryHidesDescribesAndAddsFieldsThatTheDialogsShow) {
  test::DatabaseWriter database(GetParam());
  database.Run("DROP TABLE IF EXISTS zdk_dialog_described");
  database.Run(
      "CREATE TABLE zdk_dialog_described (CUSTOMER varchar(20), AMOUNT integer, NOTE varchar(10))");
  database.Run(
      "INSERT INTO zdk_dialog_described VALUES ('Ames', 120, 'a'), ('Bell', 40, 'b'), "
      "('Cole', 75, 'c')");
  {
    // SetUp has already written a report on the other table to this path; this one replaces it
    // before RunReport opens the file.
    LibraryWriter library(LibraryType::Reports, 32);
    test::ReportWriter report(library.Object("SALES"), 7, 0);
    report.Master("zdk_dialog_described").PageHeight(6, 1100).Margins(0, 0, 0, 0, 10, 850);
    // The third column prints DOUBLED, which the database table itself lacks, at positions 20 to
    // 25.
    report.Column("CUSTOMER", {.id = 1, .kind = kNeededText, .line = 0, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("AMOUNT", {.id = 2, .kind = kNeededNumber, .line = 0, .position = 12, .width = 6})
        .Attributes(kOwnColumn)
        .Calculated("TWICE", "DOUBLED",
                    {.id = 3,
                     .kind = test::stored::kCalculatedNumber,
                     .line = 0,
                     .position = 20,
                     .width = 6})
        .Attributes(kOwnColumn)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::Detail});
    report.End();
    library.Write(libraryPath);
  }
  // NOTE is the one entry with marks, and the one that must not be offered. DOUBLED has a formula
  // instead of a column in the table, so its values are worked out from AMOUNT.
  const testing::DictionaryFiles files = testing::WriteDictionary(
      scratch.Path().string(),
      {{.table = "zdk_dialog_described", .field = "AMOUNT", .comment = "Amount of the sale"},
       {.table = "zdk_dialog_described", .field = "NOTE", .comment = "Kept back", .marks = "FTFF"},
       {.table = "zdk_dialog_described",
        .field = "DOUBLED",
        .comment = "Twice the amount",
        .formula = "AMOUNT * 2"}},
      testing::DictionaryMemo::Dbt3, 0);
  DictionarySettings settings;
  settings.table = files.table;
  settings.index = files.index;
  DataDictionary dictionary(settings);

  Job job = MakeJob();
  bool offered = false;
  bool hidden = false;
  DialogScript dialogs;
  dialogs
      .Then("Insert Condition",
            [&](QDialog& editor) {
              offered = LineWithText(editor, 203, "  DOUBLED") >= 0;
              hidden = LineWithText(editor, 203, "  NOTE") < 0;
              ChooseLine(editor, 203, LineWithText(editor, 203, "  AMOUNT"));
              ChooseLine(editor, 204, LineWithText(editor, 204, "greater than"));
              test::Control(editor, 205).setFocus();
              test::Type(editor, "50");
              Press(editor, Qt::Key_Return);
            })
      .Then("Record Selection", [](QDialog& list) { Press(list, Qt::Key_Return); });
  const std::string output = RunReport(job, &dictionary);
  EXPECT_TRUE(offered) << "the dictionary's formula is a field of the table";
  EXPECT_TRUE(hidden) << "the hidden column is not offered";
  // Numbers end at the right edge of their columns: 120 stands at 15 to 17 within 12 to 17, and
  // its double, 240, at 23 to 25 within 20 to 25.
  EXPECT_NE(output.find("Ames           120     240"), std::string::npos) << output;
  EXPECT_NE(output.find("Cole            75     150"), std::string::npos) << output;
  EXPECT_EQ(output.find("Bell"), std::string::npos) << output;
}

// The label becomes part of the test name, so GoogleTest needs each to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(OnEachDatabase, SelectionRun, ::testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zdk
