// The list-box extent exports. Each list box's widths are kept here, by its dialog and number,
// from initialisation until they are freed: the exports carry nothing else to keep them in.

#include <map>
#include <mutex>
#include <utility>

#include "controls/extents/list_extents.h"
#include "platform/gui/dialog.h"
#include "platform/gui/font.h"
#include "platform/gui/surface.h"
#include "zdk/controls.h"
#include "zdk/units.h"

namespace zdk::controls {
namespace {

// The face and size that dialogs show their lists in, on a screen of the layout's resolution.
constexpr char kListFace[] = "Arial";
constexpr int kListFontPoints = 8;
constexpr int kPointsPerInch = 72;

class DialogListBox : public ExtentListBox {
 public:
  DialogListBox(gui::Dialog& dialog, int control) : dialog_(dialog), control_(control) {}

  int ItemWidth(std::string_view text) override {
    const gui::ImageSurface surface({1, 1}, kLayoutPpi);
    const gui::Font font(
        {.face = kListFace, .height = kListFontPoints * kLayoutPpi / kPointsPerInch}, surface);
    return font.TextWidth(text) + font.Metrics().averageWidth;
  }
  std::optional<std::string> LineText(int index) override {
    if (index < 0 || index >= dialog_.LineCount(control_)) return std::nullopt;
    return dialog_.LineText(control_, index);
  }
  void SetHorizontalExtent(int pixels) override { dialog_.SetHorizontalExtent(control_, pixels); }
  // With nothing to scroll over the list box comes back to its left edge.
  void ScrollToLeft() override { dialog_.SetHorizontalExtent(control_, 0); }

 private:
  gui::Dialog& dialog_;
  int control_;
};

using ListBoxKey = std::pair<const gui::Dialog*, int>;

std::mutex& ExtentsLock() {
  static std::mutex lock;
  return lock;
}
std::map<ListBoxKey, ListBoxExtents>& AllExtents() {
  static std::map<ListBoxKey, ListBoxExtents> extents;
  return extents;
}

ListBoxExtents* ExtentsOf(gui::Dialog* dialog, int listBox) {
  const auto found = AllExtents().find({dialog, listBox});
  return found == AllExtents().end() ? nullptr : &found->second;
}

}  // namespace
}  // namespace zdk::controls

using namespace zdk::controls;
using zdk::gui::Dialog;

ZDK_EXPORT std::int32_t HSCROLL_INITLISTBOXEXTENTS(Dialog* dialog, int listBox) {
  if (!dialog) return 0;
  const std::lock_guard lock(ExtentsLock());
  AllExtents().try_emplace({dialog, listBox});
  return 1;
}

ZDK_EXPORT std::int32_t HSCROLL_ADDEXTENTENTRY(Dialog* dialog, int listBox, const char* text) {
  const std::lock_guard lock(ExtentsLock());
  ListBoxExtents* extents = ExtentsOf(dialog, listBox);
  if (!extents || !text) return -1;
  DialogListBox box(*dialog, listBox);
  return extents->Add(box, text);
}

ZDK_EXPORT std::int32_t HSCROLL_REMOVEEXTENTENTRY(Dialog* dialog, int listBox, int index) {
  const std::lock_guard lock(ExtentsLock());
  ListBoxExtents* extents = ExtentsOf(dialog, listBox);
  if (!extents) return -1;
  DialogListBox box(*dialog, listBox);
  return extents->Remove(box, index);
}

ZDK_EXPORT std::int32_t HSCROLL_FREELISTBOXEXTENTS(Dialog* dialog, int listBox) {
  const std::lock_guard lock(ExtentsLock());
  return AllExtents().erase({dialog, listBox}) == 1 ? 0 : -1;
}

ZDK_EXPORT std::int32_t HSCROLL_RESETLISTBOXEXTENTS(Dialog* dialog, int listBox) {
  if (!dialog) return -1;
  {
    const std::lock_guard lock(ExtentsLock());
    AllExtents().insert_or_assign({dialog, listBox}, ListBoxExtents());
  }
  dialog->SetHorizontalExtent(listBox, 0);
  if (dialog->LineCount(listBox) == 0) return -1;
  dialog->RemoveLine(listBox, 0);
  return dialog->LineCount(listBox);
}
