// The entries of the resource library ZDKRENG, which holds everything the runtime says and shows.

#pragma once

#include <stddef.h>

#include "zdk/dialog_template.h"
#include "zdk/module.h"

namespace zdk {

// A picture of the library's own, as the bytes of a PNG file.
struct IconResource {
  const char* name;
  const unsigned char* png;
  size_t size;
};

// Each gives null for what the library lacks. Texts are ANSI; names are compared without regard to
// letter case.
constexpr Ordinal<const char*(int number)> kFindMessageText{1};
constexpr Ordinal<const DialogTemplate*(const char* name)> kFindDialogTemplate{2};
constexpr Ordinal<const IconResource*(const char* name)> kFindIcon{3};

}  // namespace zdk
