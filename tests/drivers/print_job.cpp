/*
 * Runs one print job against the built driver module for the tests. The constructor loads the
 * module, fills in the layout, writes any settings file and opens the PDF device. A test then
 * starts the document, adds lines and ends pages, all through the one context that the driver
 * keeps its state in. Finish resets the driver and reports the result; if a test never gets that
 * far, the destructor does the reset.
 */
#include "tests/drivers/print_job.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/gui/application.h"

namespace zdk {
namespace {

namespace op = page_operation;

constexpr int kBold = 700;
constexpr int kRegular = 400;

PrinterFontEntry Face(const char* name, bool fixedPitch, bool bold, bool italic,
                      CharacterSet characterSet = CharacterSet::Ansi) {
  PrinterFontEntry entry;
  std::strncpy(entry.logFont.faceName, name, sizeof entry.logFont.faceName - 1);
  entry.logFont.fixedPitch = fixedPitch;
  entry.logFont.characterSet = characterSet;
  entry.regularWeight = kRegular;
  // A weight of zero marks a style that the face does not have.
  entry.boldWeight = bold ? kBold : 0;
  entry.italicWeight = italic ? kRegular : 0;
  return entry;
}

}  // namespace

// Safe to call repeatedly: the application is a function static, built on the first call and kept
// for the whole run together with its arguments.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "drivers_tests";
  static char* argv[] = {name, nullptr};
  static gui::Application application(argc, argv);
}

// The order must match the font constants in the header, which index this table. Arial appears
// twice, the second time without an italic style.
const std::vector<PrinterFontEntry> kTestFonts = {
    Face("Arial", false, true, true),
    Face("Times New Roman", false, true, true),
    Face("Courier New", true, true, true),
    Face("Courier", true, false, false),
    Face("Courier-LD", true, false, false, CharacterSet::Symbol),
    Face("Arial", false, true, false),
};

PrintJob::PrintJob(JobOptions options)
    : path_(options.output.empty() ? scratch_.File("report.pdf") : options.output),
      driver_(os::Module::Load(ZDK_PRINT_DRIVER)) {
  EnsureApplication();
  EXPECT_TRUE(driver_) << "cannot load " << ZDK_PRINT_DRIVER;
  // The job's settings are its own, never the user's.
  setenv("XDG_CONFIG_HOME", scratch_.Path().c_str(), 1);
  // The file has to be in place before PWINIT below, because a preview checks its settings there.
  if (!options.settings.empty()) {
    std::filesystem::create_directories(scratch_.Path() / "zdk");
    std::ofstream(SettingsFile()) << options.settings;
  }
  PrintLayout& out = Out();
  out.layoutPpiX = out.layoutPpiY = kLayoutInch;
  out.fontTable = kTestFonts.data();
  out.fontCount = static_cast<int>(kTestFonts.size());
  out.courierFont = kCourier;
  out.courierNewFont = kCourierNew;
  out.preview = options.preview;
  out.currentZoom = &out.zoomRecords[0];
  mode_ = gui::DefaultDeviceMode(gui::kPdfDevice);
  mode_.paperSize = options.paperSize;
  const PageSetupRecord setup{.landscape = options.landscape,
                              .leftMargin = options.leftMargin,
                              .driverFields = options.canRotate ? 1U : 0U,
                              .deviceMode = &mode_};
  // Kept rather than checked, since some tests expect an answer other than an open device.
  initResult_ = Call(op::PWINIT, &setup, gui::kPdfDevice, "PDF", path_.c_str());
}

// Covers tests that leave early through a failed assertion. The module is still loaded here, as
// members are destroyed after this body.
PrintJob::~PrintJob() {
  if (!finished_) Call(op::PWRESET, -1);
}

// Usable only until Finish, because the reset clears the printer pointer.
gui::PrintDocument& PrintJob::Document() {
  return *static_cast<gui::PrintDocument*>(Out().printerDc);
}

// The measured extent drives both moves: an ascent of 109 and a descent of 29 take the position
// down 138 units of 1/720 inch.
bool PrintJob::Line(const std::string& bytes) {
  const int length = static_cast<int>(bytes.size());
  const LineExtent extent = Call(op::PWLINEHEIGHT, bytes.data(), length, true);
  const bool begun = Call(op::PWBOL, extent.ascent, true);
  const bool recorded = Call(op::PWRECORDLINE, bytes.data(), length);
  Call(op::PWEOL, extent.descent, true);
  return begun && recorded;
}

bool PrintJob::StartDocument() { return Document().StartDocument("Test report"); }

int PrintJob::EndPage() { return Call(op::PWFF, true); }

bool PrintJob::Finish(int state) {
  // Set before the call, so that even a failed reset is not repeated by the destructor.
  finished_ = true;
  return Call(op::PWRESET, state);
}

}  // namespace zdk
