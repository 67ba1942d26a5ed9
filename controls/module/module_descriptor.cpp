// The library's exports by ordinal.
//
// The runtime links the library as well as loading modules of its own, each of which publishes a
// descriptor under the same name; this file is built without the address sanitizer, which would
// take the descriptors for one variable defined twice.

#include "zdk/controls.h"

namespace zdk::controls {
namespace {

using EntryTable = ModuleEntries<kEntryCount>;

EntryTable MakeEntries() {
  EntryTable table{};
  Publish(table, kExit, WEP);
  Publish(table, kSpinInfo, VQSPININFO);
  Publish(table, kSpinStyle, VQSPINSTYLE);
  Publish(table, kSpinFlags, VQSPINFLAGS);
  Publish(table, kSpinStyleProcedure, VQSPINPROC);
  Publish(table, kSpinWindowProcedure, VQSPINWNDPROC);
  Publish(table, kAssociateSet, MSHWNDASSOCIATESET);
  Publish(table, kAssociateGet, MSHWNDASSOCIATEGET);
  Publish(table, kRangeSet, MSDWRANGESET);
  Publish(table, kRangeGet, MSDWRANGEGET);
  Publish(table, kPositionSet, MSWCURRENTPOSSET);
  Publish(table, kPositionGet, MSWCURRENTPOSGET);
  Publish(table, kNoPegScrollSet, MSFNOPEGSCROLLSET);
  Publish(table, kNoPegScrollGet, MSFNOPEGSCROLLGET);
  Publish(table, kInvertRangeSet, MSFINVERTRANGESET);
  Publish(table, kInvertRangeGet, MSFINVERTRANGEGET);
  Publish(table, kColourSet, MSCRCOLORSET);
  Publish(table, kColourGet, MSCRCOLORGET);
  Publish(table, kInitListBoxExtents, HSCROLL_INITLISTBOXEXTENTS);
  Publish(table, kAddExtentEntry, HSCROLL_ADDEXTENTENTRY);
  Publish(table, kRemoveExtentEntry, HSCROLL_REMOVEEXTENTENTRY);
  Publish(table, kFreeListBoxExtents, HSCROLL_FREELISTBOXEXTENTS);
  Publish(table, kResetListBoxExtents, HSCROLL_RESETLISTBOXEXTENTS);
  return table;
}

const EntryTable kEntries = MakeEntries();

}  // namespace
}  // namespace zdk::controls

ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {
    ZDK_MODULE_VERSION, zdk::controls::kEntries.size(), zdk::controls::kEntries.data()};
