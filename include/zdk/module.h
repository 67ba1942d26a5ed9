// What every loadable module publishes about itself: its version and its entries by ordinal.
// This header is C as well as C++, because host libraries written by others need it too.

#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define ZDK_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define ZDK_EXPORT __attribute__((visibility("default")))
#endif

typedef void (*ZdkEntry)(void);

// A module exports one of these under the name ZDK_MODULE. The runtime refuses a module unless the
// first, second and fourth part of its version are those of ZDK_MODULE_VERSION.
typedef struct ZdkModuleDescriptor {
  uint16_t version[4];
  size_t entryCount;
  const ZdkEntry* entries;  // entries[0] is ordinal 1; a null entry is absent
} ZdkModuleDescriptor;

#define ZDK_MODULE_VERSION \
  { 6, 0, 0, 18 }

#ifdef __cplusplus

#include <array>
#include <type_traits>

namespace zdk {

// Ties an ordinal to the type of its entry, so that callers need no casts.
template <typename Function>
struct Ordinal {
  size_t number;
};

template <typename Function>
ZdkEntry AsEntry(Function* function) {
  return reinterpret_cast<ZdkEntry>(function);
}

// A module's entries by ordinal, the first at index 0; an entry not published stays absent.
template <size_t Count>
using ModuleEntries = std::array<ZdkEntry, Count>;

// An entry of the wrong type for its ordinal does not compile.
template <size_t Count, typename Function>
void Publish(ModuleEntries<Count>& table, Ordinal<Function> ordinal,
             std::type_identity_t<Function>* function) {
  table[ordinal.number - 1] = AsEntry(function);
}

}  // namespace zdk

#endif
