// A report's stored selection: parsed into the tree the record engine and the SQL generation
// use, and the tree walked down to every value.

#include "data/criteria/criteria_rows.h"
#include "data/criteria/selection_tree.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace zdk;

constexpr int kMaxVisits = 1000;

void Walk(std::string_view tree, const TreeNode& node, int& visits) {
  if (++visits > kMaxVisits) return;
  if (!node.isGroup) {
    ReadConditionOperands(tree, node);
    return;
  }
  for (const TreeNode& member : GroupMembers(tree, node)) Walk(tree, member, visits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view code = fuzz::TextOf(data, size);
  CountCriteriaConditions(code);
  for (std::size_t position = 0; position < code.size(); ++position) {
    ReadCriteriaValue(code, position);
  }
  const TreeBuild build = BuildCriteriaTree(code);
  if (build.result != TreeBuildResult::Ok) return 0;
  int visits = 0;
  if (const auto root = TreeRoot(build.tree)) Walk(build.tree, *root, visits);
  return 0;
}
