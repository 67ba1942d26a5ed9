// A job's parameters as they were given: names and values, in order.

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zdk {

struct ParameterNode {
  std::string name;
  std::string value;
};

using ParameterList = std::vector<ParameterNode>;

// The first of that name, whatever its letter case, or null.
const ParameterNode* FindParameterNode(std::string_view name, const ParameterList& list);

// Whether the name is one of the runtime's own 37. Any other is a user parameter.
bool IsReservedParamName(std::string_view name);

}  // namespace zdk
