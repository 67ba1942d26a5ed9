// The stored form of a record selection, and the walk over the fields that it names.

#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zdk {

bool CriteriaReferencesField(std::string_view code, int field);

// Replaces every field reference by what `map` gives for it. False when that is kNoField for one of
// them, or the code is damaged.
bool RemapCriteriaFieldIds(std::string& code, const std::function<int(int)>& map);

}  // namespace zdk
