/*
 * Writes the stored selection as a condition for the SQL statement and reports whether the record
 * engine still has something to test. AppendCriteriaSql builds the criteria tree, has the nodes
 * marked that the source cannot compute, and lets one CriteriaRenderer walk the tree from its
 * root. The renderer hands text upwards: a condition gives one test, a group joins the texts of
 * its members, and an empty string means that a node wrote nothing. Marking must come before
 * rendering, since Node goes by the marks.
 */
#include "data/criteria/criteria_sql.h"

#include <algorithm>

#include "base/messages.h"
#include "data/criteria/criteria_marking.h"
#include "data/criteria/selection_tree.h"
#include "expr/sql/criteria_literals.h"

namespace zdk {

namespace {

std::string Text(Message message) { return std::string(LoadMessageText(message)); }

// The texts are put between column and value with no blanks added, so any blank the statement
// needs there has to be part of the text itself.
Message OperatorText(SelectionOperator op) {
  switch (op) {
    case SelectionOperator::Equal:
      return Message::SqlEqual;
    case SelectionOperator::NotEqual:
      return Message::SqlNotEqual;
    case SelectionOperator::Greater:
      return Message::SqlGreater;
    case SelectionOperator::GreaterOrEqual:
      return Message::SqlGreaterOrEqual;
    case SelectionOperator::Less:
      return Message::SqlLess;
    case SelectionOperator::LessOrEqual:
      return Message::SqlLessOrEqual;
    case SelectionOperator::Between:
      return Message::SqlBetween;
    case SelectionOperator::NotBetween:
      return Message::SqlNotBetween;
    case SelectionOperator::InList:
      return Message::SqlIn;
    case SelectionOperator::NotInList:
      return Message::SqlNotIn;
    case SelectionOperator::Matches:
      return Message::SqlLike;
    case SelectionOperator::NotMatches:
      return Message::SqlNotLike;
    case SelectionOperator::IsBlank:
      return Message::SqlIsNull;
    case SelectionOperator::IsNotBlank:
      return Message::SqlIsNotNull;
  }
  return Message::SqlEqual;
}

bool IsPattern(SelectionOperator op) {
  return op == SelectionOperator::Matches || op == SelectionOperator::NotMatches;
}

// Writes one tree. Nodes that the engine keeps write nothing and are remembered.
class CriteriaRenderer {
 public:
  CriteriaRenderer(const Report& report, const SqlDialect& dialect, CollationSwitches collation,
                   const SqlTemplates* templates, std::string_view tree)
      : report_(report),
        dialect_(dialect),
        collation_(collation),
        templates_(templates),
        tree_(tree) {}

  // Set when a node is left out and not cleared again, so it is meaningful only once Node has
  // returned for the root.
  bool leftToEngine = false;

  std::string Node(const TreeNode& node) {
    if (node.leftToEngine) {
      leftToEngine = true;
      return {};
    }
    return node.isGroup ? Group(node) : Condition(node);
  }

 private:
  // The parentheses keep the grouping when this text lands inside a group with the other
  // connector. Members a, nothing and b give "(a AND b)"; when no member wrote text the result is
  // empty, not "()", so the group above skips it too.
  std::string Group(const TreeNode& group) {
    const std::string joint =
        " " +
        Text(group.connector == CriteriaToken::And ? Message::SqlGroupAnd : Message::SqlGroupOr) +
        " ";
    std::string members;
    for (const TreeNode& member : GroupMembers(tree_, group)) {
      std::string text = Node(member);
      if (text.empty()) continue;
      if (!members.empty()) members += joint;
      members += text;
    }
    return members.empty() ? members : "(" + members + ")";
  }

  std::string Column(const FieldRecord& field) const {
    const std::optional<int> slot =
        field.IsCalculated() || field.tableSlot < 0 ? std::nullopt : std::optional(field.tableSlot);
    return SqlColumnReference(report_, dialect_, field, slot);
  }

  bool FoldsCase(const FieldRecord& field) const {
    return collation_.compareIgnoresCase && field.Type() == ValueType::Text;
  }

  // A value as the statement writes it after the operator; `empty` when it is a blank value,
  // whose text is then the whole test for a missing value.
  CriteriaLiteralText Value(const CriteriaValue& value, bool foldCase, bool equalTest) const {
    if (value.kind == CriteriaToken::Field) {
      const FieldRecord* other = report_.fields.FieldByIndex(value.field);
      return {.text = other ? Column(*other) : std::string()};
    }
    const CriteriaLiteral literal{.kind = value.kind,
                                  .text = value.text,
                                  .number = value.number,
                                  .date = value.date,
                                  .logical = value.logical};
    return FormatCriteriaValue(
        literal,
        {.sql = true, .foldCase = foldCase, .testsForEqual = equalTest, .templates = templates_});
  }

  // "column = value", or the missing-value test that a blank value stands for.
  std::string Comparison(const std::string& column, Message op, const CriteriaValue& value,
                         bool foldCase) const {
    // The formatter must know whether this is an equality test, because the text of a blank value
    // is the complete test and depends on it.
    const CriteriaLiteralText text = Value(value, foldCase, op == Message::SqlEqual);
    if (text.empty) return column + text.text;
    return column + Text(op) + text.text;
  }

  std::string Condition(const TreeNode& node) {
    const std::optional<ConditionOperands> operands = ReadConditionOperands(tree_, node);
    const FieldRecord* field = operands ? report_.fields.FieldByIndex(operands->field) : nullptr;
    if (!field) {
      leftToEngine = true;
      return {};
    }
    // Kept beside the case-folded column below, because blank tests and logical tests use the bare
    // column.
    const std::string plain = Column(*field);
    const SelectionOperator op = node.op;
    // Blank tests end here, before the values are looked at: the tree stores a value for them too,
    // but it has no part in the statement.
    if (op == SelectionOperator::IsBlank || op == SelectionOperator::IsNotBlank) {
      return plain + Text(OperatorText(op));
    }
    const bool fold = FoldsCase(*field);
    // The message text has to bring the opening parenthesis, as only the closing one is added
    // here.
    const std::string column = fold ? Text(Message::SqlFoldConditionCase) + plain + ")" : plain;
    const std::vector<CriteriaValue>& values = operands->values;
    if (values.empty()) {
      leftToEngine = true;
      return {};
    }

    if (op == SelectionOperator::InList || op == SelectionOperator::NotInList) {
      return List(column, op, values, fold);
    }
    if (op == SelectionOperator::Between || op == SelectionOperator::NotBetween) {
      if (values.size() < 2) {
        leftToEngine = true;
        return {};
      }
      return column + Text(OperatorText(op)) + Value(values[0], fold, false).text +
             Text(Message::SqlBetweenAnd) + Value(values[1], fold, false).text;
    }
    const CriteriaValue& value = values.front();
    if (value.kind == CriteriaToken::Logical) {
      // A set flag is any value other than the zero; a clear one is the zero.
      const Message turned = !value.logical                   ? OperatorText(op)
                             : op == SelectionOperator::Equal ? Message::SqlNotEqual
                                                              : Message::SqlEqual;
      return plain + Text(turned) + std::string(kSqlLogicalZero);
    }
    // A field used as a pattern goes on to Comparison, since its wildcards are in the data and
    // cannot be rewritten here.
    if (IsPattern(op) && value.kind != CriteriaToken::Field) {
      const CriteriaLiteralText text = Value(value, fold, false);
      // The text of a blank value would be a whole missing-value test, which cannot follow LIKE,
      // so an empty literal is written instead.
      if (text.empty) return column + Text(OperatorText(op)) + "''";
      return column + Text(OperatorText(op)) + SqlPatternText(text.text);
    }
    return Comparison(column, OperatorText(op), value, fold);
  }

  // Without blank values this is one list, such as "column IN (1,2)". NULL never matches inside an
  // SQL IN list, so a single blank value turns the list into separate comparisons: "(column = 1 OR
  // missing test)", or for NotInList the unequal tests joined by AND.
  std::string List(const std::string& column, SelectionOperator op,
                   const std::vector<CriteriaValue>& values, bool fold) const {
    const bool anyEmpty = std::ranges::any_of(values, [&](const CriteriaValue& value) {
      return value.kind != CriteriaToken::Field && Value(value, fold, true).empty;
    });
    std::string out = anyEmpty ? "(" : column + Text(OperatorText(op)) + "(";
    const bool in = op == SelectionOperator::InList;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (anyEmpty) {
        if (i > 0) out += " " + Text(in ? Message::SqlGroupOr : Message::SqlGroupAnd) + " ";
        out += Comparison(column, in ? Message::SqlEqual : Message::SqlNotEqual, values[i], fold);
      } else {
        if (i > 0) out += ",";
        out += Value(values[i], fold, true).text;
      }
    }
    // Closes either form, the IN list or the parentheses around the comparisons.
    return out + ")";
  }

  const Report& report_;
  const SqlDialect& dialect_;
  CollationSwitches collation_;
  const SqlTemplates* templates_;
  // A view of the caller's tree, which nodes refer to by position, so the tree must outlive the
  // renderer.
  std::string_view tree_;
};

}  // namespace

// Each character gives exactly one, so "a*b?" becomes "a%b_". Quotes pass through unchanged, which
// lets Condition hand in the finished literal.
std::string SqlPatternText(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // The prefix includes the character itself. An odd number of escapes means that it is escaped;
    // with an even number the escapes pair off and the wildcard counts.
    const bool escaped = (CountEscapesBefore(pattern.substr(0, i + 1)) % 2) == 1;
    if (!escaped && c == '*') {
      out += '%';
    } else if (!escaped && c == '?') {
      out += '_';
    } else {
      out += c;
    }
  }
  return out;
}

SelectionSqlWriter::SelectionSqlWriter(const Report& report, const SqlDialect& dialect,
                                       CollationSwitches collation, const SqlTemplates* templates)
    : report_(report), dialect_(dialect), collation_(collation), templates_(templates) {}

bool SelectionSqlWriter::AppendCriteriaSql(std::string& statement, std::string_view keyword) {
  if (report_.criteria.empty()) return true;
  TreeBuild build = BuildCriteriaTree(report_.criteria);
  // A selection that does not parse adds nothing to the statement, and the true result leaves the
  // matter to the engine.
  if (build.result != TreeBuildResult::Ok) return true;
  // The marks are made afresh for every statement: the fields the source can compute may differ.
  MarkConditionsLeftToEngine(report_, build.tree);
  const std::optional<TreeNode> root = TreeRoot(build.tree);
  if (!root) return true;
  CriteriaRenderer renderer(report_, dialect_, collation_, templates_, build.tree);
  const std::string conditions = renderer.Node(*root);
  // With no text the keyword is left out too, so no "WHERE ()" arises. The keyword is appended
  // directly, so the statement must already end in a blank or the keyword begin with one.
  if (!conditions.empty()) statement += std::string(keyword) + " (" + conditions + ") ";
  return renderer.leftToEngine;
}

}  // namespace zdk
