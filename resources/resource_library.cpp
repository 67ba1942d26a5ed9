// The entries of ZDKRENG: message texts by number, dialog templates and icons by name.

#include "zdk/resource_library.h"

#include <strings.h>

#include <iterator>

namespace zdk::resources {
// dialogs.def is read twice with two meanings of DIALOG: here it declares each template, below it
// takes each address. A name added there needs a definition in zdk::resources, or the program does
// not link.
#define DIALOG(variable) extern const DialogTemplate variable;
#include "resources/dialogs.def"
#undef DIALOG
#define ICON(variable) extern const IconResource variable;
#include "resources/icons.def"
#undef ICON
}  // namespace zdk::resources

namespace {

using zdk::DialogTemplate;
using zdk::IconResource;

// Null ends each list, so that an empty list is still an array.
const DialogTemplate* const kDialogs[] = {
#define DIALOG(variable) &zdk::resources::variable,
#include "resources/dialogs.def"
#undef DIALOG
    nullptr};

const IconResource* const kIcons[] = {
#define ICON(variable) &zdk::resources::variable,
#include "resources/icons.def"
#undef ICON
    nullptr};

}  // namespace

ZDK_EXPORT const char* FindMessageText(int wanted) {
  // The numbers become case labels, so two messages with the same number do not compile.
  switch (wanted) {
#define MESSAGE(name, number, text) \
  case number:                      \
    return text;
#include "resources/messages.def"
#undef MESSAGE
    // A number without a message gives null, not an empty text.
    default:
      return nullptr;
  }
}

ZDK_EXPORT const DialogTemplate* FindDialogTemplate(const char* name) {
  if (name == nullptr) return nullptr;
  for (const DialogTemplate* dialog : kDialogs) {
    // Case is ignored, so "dhelp" finds "DHelp", and the first match in list order wins. The null
    // test is for the entry that ends the list, since the loop runs over that one too.
    if (dialog != nullptr && strcasecmp(dialog->name, name) == 0) return dialog;
  }
  return nullptr;
}

ZDK_EXPORT const IconResource* FindIcon(const char* name) {
  if (name == nullptr) return nullptr;
  for (const IconResource* icon : kIcons) {
    if (icon != nullptr && strcasecmp(icon->name, name) == 0) return icon;
  }
  return nullptr;
}

namespace {
const ZdkEntry kEntries[] = {zdk::AsEntry(FindMessageText), zdk::AsEntry(FindDialogTemplate),
                             zdk::AsEntry(FindIcon)};
}

// std::size keeps the count in step with kEntries.
ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {ZDK_MODULE_VERSION, std::size(kEntries),
                                                   kEntries};
