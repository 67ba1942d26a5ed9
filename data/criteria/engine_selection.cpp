#include "data/criteria/engine_selection.h"

namespace zdk {

EngineSelection::EngineSelection(const Report& report, const Collation& collation, MemoTexts* memos)
    : report_(report), collation_(collation), memos_(memos) {}

TreeBuildResult EngineSelection::Prepare() {
  TreeBuild build = BuildCriteriaTree(report_.criteria);
  tree_ = std::move(build.tree);
  return build.result;
}

bool EngineSelection::Accepts(bool lookAhead) {
  if (tree_.empty()) Prepare();
  // Conditions the source applied hold for every row it returns, so the whole tree may be tested.
  return !EvaluateCriteria(tree_, {.fields = report_.fields,
                                   .collation = collation_,
                                   .memos = memos_,
                                   .deferSummaries = lookAhead});
}

}  // namespace zdk
