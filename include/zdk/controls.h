// The controls library, vqctl.so: the spin control that dialogs may hold (class "VQSpinBox"), its
// messages and the accessors that send them, what a dialog editor needs to offer the control, and
// the horizontal extents that make list boxes scroll sideways.
//
// A control is named by its dialog and its number there, as every control of the gui layer is.

#pragma once

#include <cstddef>
#include <cstdint>

#include "zdk/module.h"

namespace zdk::gui {
class Dialog;
class Window;
class ControlWindow;
struct ControlEvent;
struct DialogEvent;
}  // namespace zdk::gui

namespace zdk {

constexpr char kSpinClassName[] = "VQSpinBox";

// The low word of a spin control's style. With both orientations given the control is vertical.
enum SpinStyle : std::uint32_t {
  kSpinVertical = 0x01,
  kSpinHorizontal = 0x02,
  kSpinNoPegScroll = 0x04,   // at the end of the range an arrow sends nothing
  kSpinTextHasRange = 0x08,  // the control's text is "minimum,maximum,position"
  kSpinInvertRange = 0x10,   // the first arrow raises the position
};
constexpr std::uint32_t kSpinStyleBits = 0x1F;

// The class's own messages, sent with gui::SendControlMessage.
enum class SpinMessage : int {
  SetAssociate = 1,  // wParam: the new SpinAssociate*; gives the old one, -1 for none given
  GetAssociate = 2,
  SetRange = 3,     // lParam: the minimum in the low word, the maximum in the high; gives the old
  GetRange = 4,     // range, or -1 when the minimum is not below the maximum
  SetPosition = 5,  // wParam: the position; gives the old one, -1 outside the range
  GetPosition = 6,
  SetNoPegScroll = 7,  // wParam: on or off; gives the old setting, 0 or 1
  GetNoPegScroll = 8,
  SetInvertRange = 9,
  GetInvertRange = 10,
  SetColour = 11,  // wParam: the colour's slot; lParam: the colour, -1 for the default
  GetColour = 12,
};

// The colours a spin control is painted in, by slot.
enum class SpinColour : int { Face = 0, Arrows = 1, Shadow = 2, Highlight = 3, Frame = 4 };
constexpr int kSpinColourSlots = 5;
constexpr std::int32_t kDefaultSpinColour = -1;

// The scroll codes of a spin control's steps.
constexpr int kSpinLineUp = 0;         // the first arrow: up, or left
constexpr int kSpinLineDown = 1;       // the second arrow: down, or right
constexpr int kSpinThumbPosition = 5;  // the position was set

// The commands a spin control gives its associate.
constexpr int kSpinAssociated = 1;
constexpr int kSpinDissociated = 2;
constexpr int kSpinRangeChanged = 3;

// The window that a spin control reports to. By default that is its dialog, whose procedure
// gets a Command event from the control: with Notification::Changed and SpinScrollParameter for
// a step, and with Notification::None and the command for the others.
class SpinAssociate {
 public:
  virtual ~SpinAssociate() = default;
  virtual void SpinCommand(int control, int command) = 0;
  virtual void SpinScroll(int control, bool vertical, int code, int position) = 0;
};

constexpr std::intptr_t SpinScrollParameter(int code, int position) {
  return std::intptr_t{code} << 16 | (position & 0xFFFF);
}
constexpr int SpinScrollCode(std::intptr_t parameter) { return static_cast<int>(parameter >> 16); }
constexpr int SpinScrollPosition(std::intptr_t parameter) {
  return static_cast<int>(parameter & 0xFFFF);
}

// What a dialog editor learns of the control: two kinds, vertical and horizontal, each with its
// size in dialog units, its style and a description.
#pragma pack(push, 1)
struct SpinControlKind {
  std::uint16_t width;
  std::uint16_t height;
  std::uint32_t style;
  char description[22];
};
struct SpinControlInfo {
  std::uint16_t version;
  std::uint16_t kindCount;
  char className[20];
  char title[94];
  SpinControlKind kinds[2];
};
// What the style dialog edits: the style, the control's number and its text.
struct SpinStyleBlock {
  std::uint32_t style;
  std::uint16_t id;
  char text[95];
};
#pragma pack(pop)
constexpr std::size_t kSpinInfoBlockSize = 512;
static_assert(sizeof(SpinControlInfo) <= kSpinInfoBlockSize);
constexpr std::uint16_t kSpinInfoVersion = 64;
constexpr std::uint32_t kChildVisibleWindow = 0x50000000;

// The editor's own conversions of a control's number: a text to a number (0 when the text names
// none, else the number in the high word), and a number to its text.
using SpinIdFromText = std::uint32_t (*)(const char* text);
using SpinTextFromId = std::uint16_t (*)(std::uint16_t id, char* text, std::uint16_t size);

// The exports, by name and ordinal. Results are those of the message each accessor sends.
namespace controls {
using SpinInfoEntry = SpinControlInfo*();  // a block of kSpinInfoBlockSize bytes, freed with free()
using SpinStyleEntry = std::int32_t(gui::Window* owner, SpinStyleBlock* block,
                                    SpinIdFromText idFromText, SpinTextFromId textFromId);
using SpinFlagsEntry = std::int32_t(std::uint32_t style, char* buffer, std::int32_t size);
using SpinAccessor = std::intptr_t(gui::Dialog* dialog, int control, std::intptr_t value);
using SpinGetter = std::intptr_t(gui::Dialog* dialog, int control);
using SpinColourSetter = std::intptr_t(gui::Dialog* dialog, int control, int slot,
                                       std::int32_t colour);
using ListBoxEntry = std::int32_t(gui::Dialog* dialog, int listBox);
using ListBoxAddEntry = std::int32_t(gui::Dialog* dialog, int listBox, const char* text);
using ListBoxRemoveEntry = std::int32_t(gui::Dialog* dialog, int listBox, int index);

using ExitEntry = std::int32_t(std::int32_t);
using ControlProcedure = std::intptr_t(gui::ControlWindow& window, const gui::ControlEvent& event);

constexpr Ordinal<ExitEntry> kExit{1};
constexpr Ordinal<SpinInfoEntry> kSpinInfo{2};
constexpr Ordinal<SpinStyleEntry> kSpinStyle{3};
constexpr Ordinal<SpinFlagsEntry> kSpinFlags{4};
// The style dialog's procedure; its Init event carries what VQSPINSTYLE set up for the run.
using StyleProcedure = std::int32_t(gui::Dialog& dialog, const gui::DialogEvent& event);
constexpr Ordinal<StyleProcedure> kSpinStyleProcedure{6};
constexpr Ordinal<ControlProcedure> kSpinWindowProcedure{5};
constexpr Ordinal<SpinAccessor> kAssociateSet{7};
constexpr Ordinal<SpinGetter> kAssociateGet{8};
constexpr Ordinal<SpinAccessor> kRangeSet{
    9};  // value: minimum in the low word, maximum in the high
constexpr Ordinal<SpinGetter> kRangeGet{10};
constexpr Ordinal<SpinAccessor> kPositionSet{11};
constexpr Ordinal<SpinGetter> kPositionGet{12};
constexpr Ordinal<SpinAccessor> kNoPegScrollSet{13};
constexpr Ordinal<SpinGetter> kNoPegScrollGet{14};
constexpr Ordinal<SpinAccessor> kInvertRangeSet{15};
constexpr Ordinal<SpinGetter> kInvertRangeGet{16};
constexpr Ordinal<SpinColourSetter> kColourSet{17};
constexpr Ordinal<SpinAccessor> kColourGet{18};  // value: the slot
constexpr Ordinal<ListBoxEntry> kInitListBoxExtents{19};
constexpr Ordinal<ListBoxAddEntry> kAddExtentEntry{20};
constexpr Ordinal<ListBoxRemoveEntry> kRemoveExtentEntry{21};
constexpr Ordinal<ListBoxEntry> kFreeListBoxExtents{22};
constexpr Ordinal<ListBoxEntry> kResetListBoxExtents{23};
constexpr std::size_t kEntryCount = 23;
}  // namespace controls

}  // namespace zdk

ZDK_EXPORT std::int32_t WEP(std::int32_t exitCode);
ZDK_EXPORT std::intptr_t VQSPINWNDPROC(zdk::gui::ControlWindow& window,
                                       const zdk::gui::ControlEvent& event);
ZDK_EXPORT zdk::SpinControlInfo* VQSPININFO();
ZDK_EXPORT std::int32_t VQSPINSTYLE(zdk::gui::Window* owner, zdk::SpinStyleBlock* block,
                                    zdk::SpinIdFromText idFromText, zdk::SpinTextFromId textFromId);
ZDK_EXPORT std::int32_t VQSPINPROC(zdk::gui::Dialog& dialog, const zdk::gui::DialogEvent& event);
ZDK_EXPORT std::int32_t VQSPINFLAGS(std::uint32_t style, char* buffer, std::int32_t size);
ZDK_EXPORT std::intptr_t MSHWNDASSOCIATESET(zdk::gui::Dialog* dialog, int control,
                                            std::intptr_t associate);
ZDK_EXPORT std::intptr_t MSHWNDASSOCIATEGET(zdk::gui::Dialog* dialog, int control);
ZDK_EXPORT std::intptr_t MSDWRANGESET(zdk::gui::Dialog* dialog, int control, std::intptr_t range);
ZDK_EXPORT std::intptr_t MSDWRANGEGET(zdk::gui::Dialog* dialog, int control);
ZDK_EXPORT std::intptr_t MSWCURRENTPOSSET(zdk::gui::Dialog* dialog, int control,
                                          std::intptr_t position);
ZDK_EXPORT std::intptr_t MSWCURRENTPOSGET(zdk::gui::Dialog* dialog, int control);
ZDK_EXPORT std::intptr_t MSFNOPEGSCROLLSET(zdk::gui::Dialog* dialog, int control, std::intptr_t on);
ZDK_EXPORT std::intptr_t MSFNOPEGSCROLLGET(zdk::gui::Dialog* dialog, int control);
ZDK_EXPORT std::intptr_t MSFINVERTRANGESET(zdk::gui::Dialog* dialog, int control, std::intptr_t on);
ZDK_EXPORT std::intptr_t MSFINVERTRANGEGET(zdk::gui::Dialog* dialog, int control);
ZDK_EXPORT std::intptr_t MSCRCOLORSET(zdk::gui::Dialog* dialog, int control, int slot,
                                      std::int32_t colour);
ZDK_EXPORT std::intptr_t MSCRCOLORGET(zdk::gui::Dialog* dialog, int control, std::intptr_t slot);
ZDK_EXPORT std::int32_t HSCROLL_INITLISTBOXEXTENTS(zdk::gui::Dialog* dialog, int listBox);
ZDK_EXPORT std::int32_t HSCROLL_ADDEXTENTENTRY(zdk::gui::Dialog* dialog, int listBox,
                                               const char* text);
ZDK_EXPORT std::int32_t HSCROLL_REMOVEEXTENTENTRY(zdk::gui::Dialog* dialog, int listBox, int index);
ZDK_EXPORT std::int32_t HSCROLL_FREELISTBOXEXTENTS(zdk::gui::Dialog* dialog, int listBox);
ZDK_EXPORT std::int32_t HSCROLL_RESETLISTBOXEXTENTS(zdk::gui::Dialog* dialog, int listBox);
