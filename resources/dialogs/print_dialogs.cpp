// The dialogs of printing: the printer choice, the progress of a print job, the record counters,
// and the one shown while the preview prints a single page.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

// An explicit zero for the flags. Rows that leave out the last value get ControlTemplate's own
// default for it instead, so dropping kPlain from a row hands the choice to that default.
constexpr std::uint32_t kPlain = 0;

const ControlTemplate kPrinterSetupControls[] = {
    {300, ControlKind::Label, "&Printer:", 6, 6, 150, 9, kPlain},
    {200, ControlKind::ListBox, "", 6, 17, 170, 70},
    {1, ControlKind::DefaultButton, "OK", 184, 17, 50, 14},
    {2, ControlKind::PushButton, "Cancel", 184, 35, 50, 14},
    {201, ControlKind::PushButton, "&Setup...", 184, 53, 50, 14},
};

// Rows stand in screen order, not id order: 204 and 205 are the labels at the left, 202 and 203
// the right-aligned ones beside them. A left label ends at 8 + 90 = 98, just short of its partner
// at 100.
const ControlTemplate kPrintAbortControls[] = {
    {200, ControlKind::Label, "", 8, 8, 164, 9, kPlain},
    {201, ControlKind::Label, "", 8, 19, 164, 9, kPlain},
    {204, ControlKind::Label, "", 8, 34, 90, 9, kPlain},
    {202, ControlKind::RightLabel, "", 100, 34, 50, 9, kPlain},
    {205, ControlKind::Label, "", 8, 45, 90, 9, kPlain},
    {203, ControlKind::RightLabel, "", 100, 45, 50, 9, kPlain},
    {206, ControlKind::Label, "", 8, 58, 164, 9, kPlain},
    {2, ControlKind::DefaultButton, "Cancel", 65, 72, 50, 14},
};

// Three pairs, each a left label and the right-aligned one 3 ids higher: 200 with 203, 201 with
// 204, 202 with 205.
const ControlTemplate kCountersControls[] = {
    {200, ControlKind::Label, "", 8, 8, 90, 9, kPlain},
    {203, ControlKind::RightLabel, "", 100, 8, 50, 9, kPlain},
    {201, ControlKind::Label, "", 8, 20, 90, 9, kPlain},
    {204, ControlKind::RightLabel, "", 100, 20, 50, 9, kPlain},
    {202, ControlKind::Label, "", 8, 32, 90, 9, kPlain},
    {205, ControlKind::RightLabel, "", 100, 32, 50, 9, kPlain},
    {2, ControlKind::DefaultButton, "Cancel", 55, 48, 50, 14},
};

// The one button has id 2 and is the default as well. It is centred by hand: 50 + 50 + 50 = 150.
const ControlTemplate kPreviewPageControls[] = {
    {200, ControlKind::Label, "Printing the page shown...", 8, 8, 140, 9, kPlain},
    {2, ControlKind::DefaultButton, "Cancel", 50, 24, 50, 14},
};

}  // namespace

// A const at namespace scope is private to its source file unless it is declared extern, and the
// list of dialogs in the resource library takes the address of each template it names.
extern const DialogTemplate kPrinterSetupDialog{"DPrSetup",
                                                "Printer",
                                                242,
                                                94,
                                                kPrinterSetupControls,
                                                static_cast<int>(std::size(kPrinterSetupControls))};
extern const DialogTemplate kPrintAbortDialog{
    "DPrAbort", "Printing",          180,
    92,         kPrintAbortControls, static_cast<int>(std::size(kPrintAbortControls))};
extern const DialogTemplate kRecordCountersDialog{
    "DCounters", "Reading Records", 160,
    68,          kCountersControls, static_cast<int>(std::size(kCountersControls))};
extern const DialogTemplate kPreviewPageDialog{
    "DPVPAGE", "Printing",           150,
    44,        kPreviewPageControls, static_cast<int>(std::size(kPreviewPageControls))};

}  // namespace zdk::resources
