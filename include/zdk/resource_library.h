// The entries of the resource library ZDKRENG, which holds everything the runtime says and shows.

#pragma once

#include "zdk/module.h"

namespace zdk {

struct DialogTemplate;
struct IconResource;

// Each gives null for what the library lacks. Texts are ANSI.
constexpr Ordinal<const char*(int number)> kFindMessageText{1};
constexpr Ordinal<const DialogTemplate*(const char* name)> kFindDialogTemplate{2};
constexpr Ordinal<const IconResource*(const char* name)> kFindIcon{3};

}  // namespace zdk
