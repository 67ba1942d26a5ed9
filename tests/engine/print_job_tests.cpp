// Print jobs through a stand-in print driver that writes its pages as text when the document
// ends: copies, the test page, the abort dialog's Cancel, and every way the pages can fail to
// reach their file.

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/messages.h"
#include "engine/print/abort_dialog.h"
#include "engine/print/printing.h"
#include "platform/os/file.h"
#include "tests/engine/run_fixture.h"
#include "tests/engine/silent_dialog_view.h"

namespace zdk {
namespace {

constexpr int kOneInch = 100;  // hundredths: six lines of the stand-in bands

// Derives from the record fixture but is created as a plain local object, so one test can build
// several jobs in turn, each with its own driver, scratch directory and report.
struct PrintJob : test::RecordFixture {
  PageDriver driver{os::Module::Load(ZDK_MODULE_FIXTURE_DIR "/paper_driver.so")};
  test::StandInBands bands{driver};
  test::CountingObserver observer;
  ScratchDirectory scratch;
  // Members are initialised in the order they are declared: `scratch` has to stand before `path`,
  // just as `driver` has to stand before `bands`.
  std::string path = scratch.File("out.pdf");
  PrinterFontTable fonts = PrinterFontTable::ForTextFile();
  RunCounters counters{report.job};
  // Null unless a test sets it before `Print`, so the other jobs run without dialogs.
  DialogHost* dialogs = nullptr;
  FieldRecord& amount = Column("amount");

  PrintJob() {
    report.printer = {"PDF", "PDF", "FILE:"};
    report.job.paths.output = path;
    report.print.pageHeight = kOneInch;
    report.print.pageWidth = 850;
    report.print.printDetails = true;
    rows.rows = {{1.0}, {2.0}, {3.0}};
    // The row's value is read when the band is drawn, which gives each record its own line. The
    // lambda holds `this`, so it is valid only while this job stays where it was built.
    bands.bands[Band::Detail] = {
        [this](const RunState&) { return "amount " + test::Figure(amount.CurrentValue().number); }};
  }
  ~PrintJob() {
    // A job that ends by an exception can leave the device open. The destructor body runs before
    // the members are destroyed, so the driver can still be reset here.
    if (driver.deviceOpen) driver.Reset(-1);
  }

  std::string Print(OutputMode mode = OutputMode::Normal) {
    Start();
    PagedRun run{engine, bands};
    RunPrintJob({.report = report,
                 .fonts = fonts,
                 .driver = driver,
                 .observer = observer,
                 .counters = counters,
                 .dialogs = dialogs},
                mode, run);
    // Reached only when the job returns normally, since a `RunEnded` passes straight through. The
    // placeholder makes an absent file show up as a readable mismatch.
    return os::ReadWholeFile(path).value_or("(no file)");
  }

  // The message that the job ended with.
  std::string PrintFailure() {
    try {
      Print();
    } catch (const RunEnded& ended) {
      return ended.text;
    }
    // Matches no expected message, so a job that wrongly succeeds fails the comparison.
    return "(the job did not fail)";
  }
};

// The environment of one test, put back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  ~ScopedVariable() { unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive this object, as a string literal does.
  const char* name_;
};

TEST(PrintJobs, EachCopyPrintsTheWholeReportOnPagesOfItsPaper) {
  PrintJob job;
  job.report.print.copies = 2;
  job.report.print.landscape = true;
  job.report.print.pageHeight = 850;
  job.report.print.pageWidth = 1100;
  // Landscape letter: the driver is told the sheet upright, 215.9 by 279.4 mm.
  EXPECT_EQ(job.Print(),
            "PDF landscape 2159x2794\n"
            "page 1\namount 1\namount 2\namount 3\n"
            "page 2\namount 1\namount 2\namount 3\n");
  // Three lines fit easily on a page 8.5 inches high, so two pages means one for each copy.
  EXPECT_EQ(job.observer.pages, 2);
}

TEST(PrintJobs, ADetailThatDoesNotFitGoesOnTheNextPage) {
  PrintJob job;
  job.rows.rows = {{1.0}, {2.0}, {3.0}, {4.0}, {5.0}, {6.0}, {7.0}, {8.0}};
  // Six lines of 1/6 inch fill the inch.
  EXPECT_EQ(job.Print(),
            "PDF portrait 2159x254\n"
            "page 1\namount 1\namount 2\namount 3\namount 4\namount 5\namount 6\n"
            "page 2\namount 7\namount 8\n");
}

TEST(PrintJobs, TheTestPageFillsOnePageWithSampleRowsWithoutReadingRecords) {
  PrintJob job;
  // The fixture still holds three rows. Six equal lines therefore show that the page's height, not
  // the number of records, sets how many samples are printed.
  job.bands.bands[Band::Detail] = {[](const RunState&) { return "AAAA"; }};
  EXPECT_EQ(job.Print(OutputMode::TestPage),
            "PDF portrait 2159x254\npage 1\nAAAA\nAAAA\nAAAA\nAAAA\nAAAA\nAAAA\n");
}

// Each case has its own block, so its variable is unset before the next job starts.
TEST(PrintJobs, PagesThatCannotBeWrittenEndTheJobWithTheReason) {
  {
    PrintJob job;
    const ScopedVariable fail("ZDK_FAIL_PAGE", "1");
    EXPECT_EQ(job.PrintFailure(), "There is not enough disk space to print.");
  }
  {
    PrintJob job;
    const ScopedVariable fail("ZDK_FAIL_DOCUMENT", "1");
    EXPECT_EQ(job.PrintFailure(), "The printed pages could not be written to " + job.path + ".");
  }
  {
    PrintJob job;
    // The directory `missing` is never created, so the output file cannot be opened.
    job.report.job.paths.output = job.scratch.File("missing/out.pdf");
    EXPECT_EQ(job.PrintFailure(),
              "Cannot create or open the file " + job.scratch.File("missing/out.pdf") + ".");
  }
  {
    PrintJob job;
    job.report.printer.device.clear();
    EXPECT_EQ(job.PrintFailure(), "No printer is installed.");
  }
  {
    PrintJob job;
    job.report.printer.driver = "shellprt";
    EXPECT_EQ(job.PrintFailure(), "This printer driver cannot print to a file.");
  }
}

// A host whose user presses Cancel in the abort dialog once the run has read two records.
class CancellingHost final : public DialogHost {
 public:
  std::unique_ptr<DialogView> CreateModeless(std::string_view name, DialogHandler handler,
                                             std::intptr_t) override {
    created.emplace_back(name);
    auto view = std::make_unique<View>();
    // Init must be sent before the next line moves the handler away.
    handler(*view, {.kind = gui::DialogEventKind::Init});
    if (name == "DPrAbort") abort = std::move(handler);
    return view;
  }
  int RunModal(std::string_view, DialogHandler, std::intptr_t) override {
    return gui::kDialogNotShown;
  }
  void PumpEvents() override {
    // The count passes two only once, so Cancel is pressed at most once, and not at all if no
    // abort dialog has been created by then.
    if (++pumps == 2 && abort) {
      View view;
      abort(view, {.kind = gui::DialogEventKind::Command, .control = gui::kCancelButton});
    }
  }

  std::vector<std::string> created;
  int pumps = 0;

 private:
  using View = test::SilentDialogView;
  DialogHandler abort;
};

TEST(PrintJobs, CancelInTheAbortDialogEndsTheJobAsCancelledWithoutAFile) {
  PrintJob job;
  job.report.job.showProgress = true;
  CancellingHost host;
  job.dialogs = &host;
  // Declared after `job` and `host` and thus destroyed first, while both objects it refers to
  // still exist.
  CountersDialog counters(host, "", [&] { job.counters.RequestCancel(); });
  job.counters.display = &counters;
  EXPECT_THROW(job.Print(), RunEnded);
  // Any failure throws `RunEnded`; the result letter is what tells a cancelled job from a failed
  // one.
  EXPECT_EQ(MessageChannel::Current().resultLetter, ResultLetter::Cancelled);
  EXPECT_EQ(host.created.front(), "DPrAbort");
  EXPECT_TRUE(job.driver.context.Print().abort);
  EXPECT_FALSE(os::FileExists(job.path));
}

}  // namespace
}  // namespace zdk
