#include "data/criteria/criteria_description.h"

#include "base/messages.h"

namespace zdk {
namespace {

// The operators' words follow this message in operator order.
constexpr int kOperatorWordsBefore = static_cast<int>(Message::PromptLogical);

std::string FieldNameInText(const Report& report, int index) {
  const FieldRecord* field = report.fields.FieldByIndex(index);
  if (!field) return "???";
  const RelationSlot* table = report.Table(field->tableSlot);
  // With a single table the bare name is enough; with several, AMOUNT in a table with the alias
  // ORD becomes ORD.AMOUNT.
  if (report.TableCount() > 1 && table && !table->alias.empty()) {
    return table->alias + "." + field->name;
  }
  return field->name;
}

}  // namespace

std::string FormatConditionText(const Report& report, const SelectionCondition& row) {
  std::string text;
  if (row.connector != Connector::None) {
    text += LoadMessageText(row.connector == Connector::And ? Message::ConnectorAnd
                                                            : Message::ConnectorOr);
    text += ' ';
  }
  text.append(row.openParentheses, '(');
  text += FieldNameInText(report, row.field);
  text += TakesNoValues(row.op) ? std::string_view(" ") : LoadMessageText(Message::ConditionIs);
  // An operator of value 1 takes the message right after PromptLogical, so the messages and the
  // operators must keep the same order.
  text += LoadMessageText(static_cast<Message>(kOperatorWordsBefore + static_cast<int>(row.op)));
  std::string value;
  // Zero and up is a field's index, kNoField a compared field that is not known; otherwise the
  // row's own value text is shown.
  if (row.comparedField >= 0) {
    value = FieldNameInText(report, row.comparedField);
  } else if (row.comparedField == kNoField) {
    value = "???";
  } else if (!TakesNoValues(row.op)) {
    value = row.valueText;
    const FieldRecord* field = report.fields.FieldByIndex(row.field);
    if (value.empty() && field && field->Type() == ValueType::Text) value = "\"\"";
    if (value.empty() && field && field->Type() == ValueType::Date) value = "{}";
  }
  if (!value.empty()) text += ' ' + value;
  text.append(row.closeParentheses, ')');
  return text;
}

std::string DescribeCriteria(const CriteriaContext& context, std::string_view code) {
  const std::optional<std::vector<SelectionCondition>> rows = CriteriaToRows(context, code);
  if (!rows || rows->empty()) return {};
  std::string text(LoadMessageText(Message::RecordsWhere));
  bool first = true;
  for (const SelectionCondition& row : *rows) {
    if (!first) text += ' ';
    first = false;
    text += FormatConditionText(*context.compile.report, row);
  }
  return text;
}

}  // namespace zdk
