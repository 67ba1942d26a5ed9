// The entries of ZDKRENG.

#include "zdk/resource_library.h"

#include <iterator>

ZDK_EXPORT const char* FindMessageText(int wanted) {
  switch (wanted) {
#define MESSAGE(name, number, text) \
  case number:                      \
    return text;
#include "resources/messages.def"
#undef MESSAGE
    default:
      return nullptr;
  }
}

namespace {
const ZdkEntry kEntries[] = {zdk::AsEntry(FindMessageText)};
}

ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {ZDK_MODULE_VERSION, std::size(kEntries),
                                                   kEntries};
