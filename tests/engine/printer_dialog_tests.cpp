// The printer dialog with a stand-in screen on which the user picks a line and presses OK, over a
// WIN.INI of the test's own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/messages.h"
#include "engine/print/printing.h"
#include "tests/support/report_builder.h"
#include "tests/support/scratch_directory.h"

namespace zdk {
namespace {

class ListView final : public DialogView {
 public:
  void SetTitle(std::string_view) override {}
  void SetText(int, std::string_view) override {}
  void Show(int, bool) override {}
  void Focus(int) override {}
  void SendCommand(int, std::intptr_t) override {}
  void End(int result) override { ended = result; }
  void ClearList(int) override { lines.clear(); }
  int AddLine(int, std::string_view ansi) override {
    lines.emplace_back(ansi);
    return static_cast<int>(lines.size()) - 1;
  }
  int Selection(int) const override { return selected; }
  void Select(int, int index) override { selected = index; }
  std::string LineText(int, int index) const override { return lines.at(index); }

  std::vector<std::string> lines;
  int selected = -1;
  int ended = -1;
};

// Opens the dialog, remembers what it lists and which line it chose, picks `pick` and presses the
// button.
class PickingHost final : public DialogHost {
 public:
  PickingHost(std::string pick, int button) : pick_(std::move(pick)), button_(button) {}

  std::unique_ptr<DialogView> CreateModeless(std::string_view, DialogHandler,
                                             std::intptr_t) override {
    return nullptr;
  }
  int RunModal(std::string_view name, DialogHandler handler, std::intptr_t) override {
    opened = std::string(name);
    handler(view, {.kind = gui::DialogEventKind::Init});
    // Tabbing over the buttons, as a person at the screen may, presses none of them.
    for (const int control : {gui::kOkButton, gui::kCancelButton, kSetupButton}) {
      handler(view, {.kind = gui::DialogEventKind::Command,
                     .control = control,
                     .notification = gui::Notification::FocusIn});
    }
    endedByFocus = view.ended != -1;
    listed = view.lines;
    chosenAtStart = view.selected;
    for (std::size_t i = 0; i < view.lines.size(); ++i)
      if (view.lines[i] == pick_) view.selected = static_cast<int>(i);
    handler(view, {.kind = gui::DialogEventKind::Command, .control = button_});
    return view.ended;
  }
  void PumpEvents() override {}

  static constexpr int kSetupButton = 201;
  std::string opened;
  bool endedByFocus = false;
  std::vector<std::string> listed;
  int chosenAtStart = -1;
  ListView view;

 private:
  std::string pick_;
  int button_;
};

class PrinterDialog : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = old;
    setenv("XDG_CONFIG_HOME", scratch_.Path().c_str(), 1);
    std::filesystem::create_directories(scratch_.Path() / "zdk");
    std::ofstream(scratch_.Path() / "zdk" / "WIN.INI")
        << "[windows]\r\ndevice=Office,PSCRIPT,LPT2:\r\n"
           "[devices]\r\nOffice=PSCRIPT,None,LPT1:,LPT2:\r\nLabels=EPSON,none\r\n";
    builder.report.printer = {"Office", "PSCRIPT", "LPT2:"};
  }
  void TearDown() override {
    if (oldConfig_) {
      setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }

  ScratchDirectory scratch_;
  std::optional<std::string> oldConfig_;
  test::ReportBuilder builder;
  PrinterFontTable fonts;
};

TEST_F(PrinterDialog, ListsEachPortOnceWithoutNoneAndTakesThePrinterChosen) {
  PickingHost host("PDF on FILE:", gui::kOkButton);
  EXPECT_TRUE(RunPrinterSetupDialog(&host, builder.report, fonts));
  EXPECT_EQ(host.opened, "DPrSetup");
  EXPECT_FALSE(host.endedByFocus);
  // A device without a port it can print to is not listed; the PDF device always is.
  EXPECT_EQ(host.listed,
            (std::vector<std::string>{"Office on LPT1:", "Office on LPT2:", "PDF on FILE:"}));
  EXPECT_EQ(host.chosenAtStart, 1);  // the current printer
  EXPECT_EQ(builder.report.printer, (PrinterChoice{"PDF", "PDF", "FILE:"}));
  EXPECT_EQ(builder.report.print.setting50, 1);
  EXPECT_FALSE(fonts.Entries().empty());  // the new printer's faces
}

TEST_F(PrinterDialog, CancelKeepsThePrinter) {
  PickingHost host("PDF on FILE:", gui::kCancelButton);
  EXPECT_FALSE(RunPrinterSetupDialog(&host, builder.report, fonts));
  EXPECT_EQ(builder.report.printer, (PrinterChoice{"Office", "PSCRIPT", "LPT2:"}));
  // Without a screen there is nobody to ask.
  EXPECT_FALSE(RunPrinterSetupDialog(nullptr, builder.report, fonts));
}

// Setup asks the chosen printer for its own settings. A printer that the print service does not
// know cannot be asked, and Setup with no line chosen cannot say which to ask; both end the run
// with their message. The PDF device is known, but without a screen its dialog is not shown, so
// nothing changes.
TEST_F(PrinterDialog, SetupNeedsAChosenPrinterThatCanBeAsked) {
  constexpr int kSetupButton = 201;
  struct Case {
    const char* pick;
    const char* message;
  };
  for (const Case& setup :
       {Case{"Office on LPT1:", "The printer or export driver cannot be loaded."},
        Case{"", "The printer cannot be set up."}}) {
    PickingHost host(setup.pick, kSetupButton);
    host.view.selected = -1;
    try {
      if (std::string(setup.pick).empty()) {
        // Nothing chosen: the current printer's line is chosen at the start, so it is cleared.
        builder.report.printer = {"Nowhere", "NONE", "LPT9:"};
      }
      RunPrinterSetupDialog(&host, builder.report, fonts);
      ADD_FAILURE() << "Setup on " << setup.pick << " did not end the run";
    } catch (const RunEnded& ended) {
      EXPECT_EQ(ended.text, setup.message) << setup.pick;
    }
    builder.report.printer = {"Office", "PSCRIPT", "LPT2:"};
  }
  PickingHost pdf("PDF on FILE:", kSetupButton);
  EXPECT_EQ(RunPrinterSetupDialog(&pdf, builder.report, fonts), false);  // the dialog stays open
  EXPECT_TRUE(fonts.Entries().empty()) << "no set-up was done, so the fonts were not rebuilt";
}

}  // namespace
}  // namespace zdk
