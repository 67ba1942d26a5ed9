// The report picker: the reports of the library, with the stamp, description and data source of
// the one selected. Everything below item 207 goes when every report keeps its own data source.

#include <iterator>

#include "zdk/dialog_template.h"

namespace zdk::resources {
namespace {

constexpr ControlTemplate kControls[] = {
    {100, ControlKind::Label, "&Reports of", 8, 6, 40, 9, 0},
    {201, ControlKind::Label, "", 50, 6, 182, 9, 0},
    {200, ControlKind::ListBox, "", 8, 17, 168, 86, kTabStop},
    {1, ControlKind::DefaultButton, "OK", 182, 17, 50, 14, kTabStop},
    {2, ControlKind::PushButton, "Cancel", 182, 35, 50, 14, kTabStop},
    {300, ControlKind::PushButton, "&Help", 182, 53, 50, 14, kTabStop | kHidden},
    {208, ControlKind::Label, "", 8, 107, 224, 9, 0},
    {209, ControlKind::Label, "", 8, 118, 224, 18, 0},
    {207, ControlKind::Label, "", 8, 138, 224, 1, 0},
    {101, ControlKind::Label, "&Data source:", 8, 143, 224, 9, 0},
    {206, ControlKind::ComboBox, "", 8, 154, 224, 80, kTabStop},
};

}  // namespace

extern const DialogTemplate kReportPickerDialog = {
    "DRepRead", "Choose a Report", 240, 174, kControls, static_cast<int>(std::size(kControls))};

}  // namespace zdk::resources
