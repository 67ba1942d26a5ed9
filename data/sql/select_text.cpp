/*
 * Writes the SELECT statement of a report in the dialect of its source. OrderJoinTables fixes the
 * order of the tables, and SelectBuilder then appends the select list, FROM, WHERE and ORDER BY to
 * one string in that order. Later parts depend on earlier ones: ORDER BY counts the sort columns
 * that open the select list, and WHERE leaves out the links that FROM has already joined. Table
 * and column names come from SqlTableName, TableNeedsAlias and SqlColumnReference, so that a
 * qualifier matches the name or alias in FROM. ProbeStatementText uses the same order and names
 * for a statement around a single expression.
 */
#include "data/sql/select_text.h"

#include <algorithm>
#include <array>

#include "base/messages.h"
#include "base/text.h"
#include "data/sql/user_statement.h"
#include "expr/opcodes.h"
#include "platform/os/code_page.h"

namespace zdk {

namespace {

constexpr int kMaxSortKeysInSql = 8;
constexpr std::uint8_t kFirstTableMark = 0x01;  // of a slot's kept relation flags
constexpr std::uint8_t kOpenedByPath = 0x01;    // of a slot's SQL flags
constexpr int kNoPosition = -1;

// Gives the table only when its first link can be used; the master, an unlinked table and a first
// link without a parent field give null. Callers rely on this before they read links.front().
const RelationSlot* LinkedSlot(const Report& report, int slot) {
  const RelationSlot* table = report.Table(slot);
  if (!table || slot == kMasterSlot || !table->linked || table->links.empty() ||
      table->links.front().parentField == kNoField) {
    return nullptr;
  }
  return table;
}

bool IsOuterLink(const RelationSlot& table) {
  return table.linkType == LinkType::RelatedOptional || table.linkType == LinkType::ParentOptional;
}

// The slot of the table that a field belongs to, or none for a field of no table.
std::optional<int> SlotOf(const Report& report, const FieldRecord& field) {
  if (IsTableSlot(field.tableSlot) && report.Table(field.tableSlot)) return field.tableSlot;
  return std::nullopt;
}

// The table whose field a slot's first link starts from; the master for a field of no table.
int ParentSlot(const Report& report, const RelationSlot& table) {
  // Only the first link decides, even when further links start from fields of other tables. The
  // table must have come through LinkedSlot, since front() needs a link.
  const FieldRecord* parent = report.fields.FieldByIndex(table.links.front().parentField);
  return parent ? SlotOf(report, *parent).value_or(kMasterSlot) : kMasterSlot;
}

bool IsCharacterField(const FieldRecord& field) { return field.Type() == ValueType::Text; }

bool HasFieldSql(const FieldRecord& field) {
  return (field.IsCalculated() && !field.sqlText.empty()) ||
         field.optionWord.Has(OptionBit::FromDataSource);
}

// The statement text of a field that the source computes: the literal its formula consists of.
std::string SqlExpressionText(const FieldRecord& field) {
  std::string text;
  // Only the first instruction is read. If it is not a string, or there is none, the text stays
  // empty.
  if (std::optional<Instruction> first = InstructionDecoder(field.code).Next();
      first && first->opcode == Opcode::String) {
    text = first->text;
  }
  RestoreProtectedBlanks(text);
  return text;
}

// The names of a column reference in the case in which the driver keeps them. A text literal of an
// expression is data, not a name, and keeps its case.
std::string FoldIdentifierCase(std::string_view reference, NameFolding folding) {
  if (folding != NameFolding::Lower && folding != NameFolding::Upper) return std::string(reference);
  std::string folded;
  folded.reserve(reference.size());
  std::size_t start = 0;
  bool inLiteral = false;
  // Each apostrophe opens or closes a literal; a doubled one inside closes and reopens it.
  for (std::size_t at = 0; at <= reference.size(); ++at) {
    // The loop runs one step past the end so that the last piece is flushed too. With Lower, NAME
    // = 'It''s' becomes name = 'It''s': the pieces It and s lie in literals, and the empty piece
    // between the doubled apostrophes changes nothing.
    if (at < reference.size() && reference[at] != '\'') continue;
    const std::string_view piece = reference.substr(start, at - start);
    if (inLiteral) {
      folded += piece;
    } else {
      folded += folding == NameFolding::Lower ? os::AnsiLower(piece) : os::AnsiUpper(piece);
    }
    if (at < reference.size()) folded += '\'';
    start = at + 1;
    inLiteral = !inLiteral;
  }
  return folded;
}

std::string_view FileName(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool OpenedAsFile(const SqlDialect& dialect, const RelationSlot& table) {
  return dialect.IsDesktopFiles() || (table.sqlFlags & kOpenedByPath) != 0;
}

std::string Text(Message message) { return std::string(LoadMessageText(message)); }

// Serves one statement: the counters, the WHERE marker and the joined marks are not reset, and
// Build moves the text and the table order out at its end. It keeps references to the request,
// which must outlive it.
class SelectBuilder {
 public:
  explicit SelectBuilder(const SelectRequest& request)
      : request_(request), report_(request.report), dialect_(request.dialect) {
    positions_.fill(kNoPosition);
  }

  SelectText Build() {
    SelectText result;
    if (!report_.HasMasterTable()) return result;
    // The report's own text is passed on as it stands; StatementToRun puts in the run parameters
    // later. Only the master slot is named in the join order.
    if (!request_.userStatement.empty()) {
      result.text = request_.userStatement;
      result.joinOrder = {kMasterSlot};
      return result;
    }
    // Both texts stay empty otherwise, so the conditions can add them without asking again.
    if (dialect_.Is(PlatformType::NetWareSql) && request_.collation.compareIgnoresCase) {
      casePrefix_ = Text(Message::SqlFoldCase);
      caseSuffix_ = Text(Message::SqlFoldCaseEnd);
    }
    order_ = OrderJoinTables(report_, dialect_);
    // Inverts the order: {2, 0, 1} gives slot 2 position 0, slot 0 position 1 and slot 1 position
    // 2.
    for (std::size_t i = 0; i < order_.size(); ++i) positions_[order_[i]] = static_cast<int>(i);
    const int tableCount = report_.TableCount();

    out_ = Text(Message::SqlSelect);
    // These columns must open the select list, because ORDER BY names them by places counted from
    // 1.
    AppendSortColumns();
    AppendTableColumns(tableCount);
    AppendExpressionColumns();
    if (columns_ == 0) AppendOnlyColumn(tableCount);
    AppendFromClause();
    result.engineAppliesCriteria = AppendWhereClause();
    AppendOrderBy(tableCount);

    result.text = std::move(out_);
    result.leadingSortColumns = leadingSortColumns_;
    result.joinOrder = std::move(order_);
    return result;
  }

 private:
  std::string Column(const FieldRecord& field, std::optional<int> slot) const {
    return SqlColumnReference(report_, dialect_, field, slot);
  }

  // Counts the item as well as choosing its separator, so it must be called exactly once for each
  // item. Build reads the count to see whether anything was selected.
  char NextItemSeparator() { return columns_++ == 0 ? ' ' : ','; }

  std::span<const SortKey> SortKeys() const {
    std::span<const SortKey> keys = request_.sortKeys;
    if (keys.size() > kMaxSortKeysInSql) keys = keys.first(kMaxSortKeysInSql);
    // A key without a field ends the list, and the keys after it are dropped too: A, missing, C
    // leaves A alone. Both the select list and ORDER BY take their keys from here, which keeps
    // their positions in step.
    const auto missing = std::ranges::find_if(keys, [this](const SortKey& key) {
      return report_.fields.FieldByIndex(key.field) == nullptr;
    });
    return keys.first(missing - keys.begin());
  }

  // Keys that ORDER BY can only name by their place in the select list.
  bool SortsByPosition(const FieldRecord& key) const {
    // This must agree with the branches of AppendSortColumns. A key that is positional here but
    // adds no column there would shift the position of every later one.
    if (dialect_.expressionsInOrderBy) return false;
    return (IsCharacterField(key) && request_.collation.sortIgnoresCase) || HasFieldSql(key);
  }

  void AppendSortColumns() {
    if (dialect_.expressionsInOrderBy) return;
    for (const SortKey& key : SortKeys()) {
      const FieldRecord& field = *report_.fields.FieldByIndex(key.field);
      if (IsCharacterField(field) && request_.collation.sortIgnoresCase) {
        const char separator = NextItemSeparator();
        out_ += FormatMessage(Message::SqlFoldedItem,
                              {separator, Column(field, SlotOf(report_, field))});
      } else if (HasFieldSql(field)) {
        const char separator = NextItemSeparator();
        out_ += FormatMessage(Message::SqlItem, {separator, Column(field, std::nullopt)});
      } else {
        continue;
      }
      // Goes out with the result, so that whoever binds the columns knows how many stand before
      // the fields' own.
      ++leadingSortColumns_;
    }
  }

  void AppendTableColumns(int tableCount) {
    const bool qualify = tableCount > 1 || dialect_.alwaysQualifyColumns;
    for (const int slot : order_) {
      const RelationSlot& table = *report_.Table(slot);
      if (!table.firstField) continue;
      for (int i = 0; i < table.fieldCount; ++i) {
        // A table's fields lie next to each other in the report's field list, so the first index
        // and the count are enough to reach them.
        const FieldRecord* field = report_.fields.FieldByIndex(table.firstField->index + i);
        if (!field || !field->IsNeeded()) continue;
        const char separator = NextItemSeparator();
        out_ += FormatMessage(
            Message::SqlItem,
            {separator, Column(*field, qualify ? std::optional(slot) : std::nullopt)});
      }
    }
  }

  void AppendExpressionColumns() {
    for (const FieldRecord& field : report_.fields) {
      if (!field.IsNeeded() || field.IsDerived()) continue;
      // A calculated field with SQL text is selected only where the dialect sets alwaysEngineEval;
      // a field marked FromDataSource is selected in every dialect.
      const bool computed =
          field.optionWord.Has(OptionBit::FromDataSource) ||
          (dialect_.alwaysEngineEval && field.IsCalculated() && !field.sqlText.empty());
      if (!computed) continue;
      const char separator = NextItemSeparator();
      out_ += FormatMessage(Message::SqlItem, {separator, Column(field, std::nullopt)});
    }
  }

  // A statement must select something, even when every needed field is calculated.
  void AppendOnlyColumn(int tableCount) {
    const RelationSlot& master = *report_.Table(kMasterSlot);
    if (!master.firstField) return;
    FieldRecord& field = *report_.fields.FieldByIndex(master.firstField->index);
    // Building the text changes the report here. ReportQuery allocates the value buffers after the
    // text is built, so the column added here is among the needed fields by then.
    field.typeWord.Set(TypeBit::Needed);
    ++columns_;
    if (tableCount == 1 && !dialect_.alwaysQualifyColumns) {
      out_ += FormatMessage(Message::SqlOnlyColumn, {Column(field, std::nullopt)});
    } else {
      // The column is asked for without its slot because the table reference is a separate
      // argument; with the slot the qualifier would appear twice.
      out_ += FormatMessage(
          Message::SqlOnlyQualifiedColumn,
          {SqlTableReference(report_, dialect_, kMasterSlot), Column(field, std::nullopt)});
    }
  }

  std::string TableItem(int slot, Message message, char separator) const {
    const bool alias = TableNeedsAlias(report_, dialect_, slot);
    const std::string name = SqlTableName(report_, dialect_, slot, false);
    const std::string aliasText = alias ? report_.Table(slot)->alias : std::string();
    // This message has no place for a separator, since the join's conditions follow the table
    // directly.
    if (message == Message::SqlOuterJoin) {
      return FormatMessage(message, {name, alias ? " " : "", aliasText});
    }
    return FormatMessage(message, {name, alias ? " " : "", aliasText, separator});
  }

  // One entry of the FROM list: a table, or tables joined by outer-join escapes.
  struct FromItem {
    std::string text;
    // Every table inside the text, so that a later link can find the entry that already holds its
    // parent.
    std::vector<int> slots;
  };

  void AppendFromClause() {
    // The conditions inside FROM use the plain sign, since the escape itself says that the join is
    // outer. AppendJoinCondition sets its own sign for each table in WHERE.
    equality_ = " " + Text(Message::SqlEquals) + " ";
    std::vector<FromItem> items;
    for (const int slot : order_) {
      const RelationSlot* table = LinkedSlot(report_, slot);
      // Plain links, and outer links of the other styles, are left to AppendWhereClause.
      if (dialect_.UsesOdbcOuterJoins() && table && IsOuterLink(*table)) {
        const int parent = ParentSlot(report_, *table);
        const auto item = std::ranges::find_if(items, [parent](const FromItem& i) {
          return std::ranges::find(i.slots, parent) != i.slots.end();
        });
        // When no entry holds the parent yet, the table starts an entry of its own and its link
        // goes to WHERE.
        if (item != items.end()) {
          // A further outer join on tables that are joined already nests their escape, so that
          // every link stays in the statement.
          current_ = slot;
          std::string joined = "{oj ";
          // The side that may lack a row is written second: the new table for RelatedOptional, the
          // tables joined so far for ParentOptional.
          if (table->linkType == LinkType::RelatedOptional) {
            joined += FormatMessage(Message::SqlTable, {item->text, "", "", ' '});
            joined += TableItem(slot, Message::SqlOuterJoin, ' ');
          } else {
            joined += TableItem(slot, Message::SqlTable, ' ');
            joined += FormatMessage(Message::SqlOuterJoin, {item->text, "", ""});
          }
          AppendLinkConditions(joined);
          joined += "}";
          // The old text is already part of the new one, so it can be replaced only now. With B
          // linked to A and C linked to B, the entry grows from A to {oj A B} and then to {oj {oj
          // A B} C}, each level with its own conditions.
          item->text = std::move(joined);
          item->slots.push_back(slot);
          // Keeps AppendWhereClause from stating the same link again.
          joinedInFrom_[slot] = true;
          continue;
        }
      }
      FromItem item;
      const bool alias = TableNeedsAlias(report_, dialect_, slot);
      item.text = SqlTableName(report_, dialect_, slot, false);
      if (alias) item.text += " " + report_.Table(slot)->alias;
      item.slots.push_back(slot);
      items.push_back(std::move(item));
    }
    out_ += Text(Message::SqlFrom);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const char separator = i + 1 < items.size() ? ',' : ' ';
      out_ += FormatMessage(Message::SqlTable, {items[i].text, "", "", separator});
    }
  }

  // A field of no table counts as the master's, as in ParentSlot.
  int Position(std::optional<int> slot) const { return positions_[slot.value_or(kMasterSlot)]; }

  // Works on the table in current_ with the sign in equality_; the caller sets both first.
  void AppendLinkConditions(std::string& out) const {
    const RelationSlot& table = *report_.Table(current_);
    const bool columnMarks = dialect_.outerJoins == OuterJoinStyle::ColumnMark;
    bool first = true;
    for (const RelationLink& link : table.links) {
      // A link without a parent field ends the list, while a link whose field cannot be found is
      // only passed over.
      if (link.parentField == kNoField) break;
      const FieldRecord* parent = report_.fields.FieldByIndex(link.parentField);
      const FieldRecord* own = report_.fields.FieldByIndex(link.ownField);
      if (!parent || !own) continue;
      if (!first) out += Text(Message::SqlAnd);
      first = false;
      // The related table's own field decides for both sides, so the two are folded alike or not
      // at all.
      const bool fold = IsCharacterField(*own);
      const std::string& prefix = fold ? casePrefix_ : kNothing;
      const std::string& suffix = fold ? caseSuffix_ : kNothing;
      const std::optional<int> parentSlot = SlotOf(report_, *parent);
      std::string a = prefix + Column(*parent, parentSlot);
      // The mark goes on the column of the optional side and before the closing text, so that it
      // stays next to the column inside the folding function.
      if (columnMarks && table.linkType == LinkType::ParentOptional) {
        a += Text(Message::SqlOuterColumnMark);
      }
      a += suffix;
      std::string b = prefix + Column(*own, current_);
      if (columnMarks && table.linkType == LinkType::RelatedOptional) {
        b += Text(Message::SqlOuterColumnMark);
      }
      b += suffix;
      // The column of the table placed earlier stands on the left: parent at 0 and own table at 1
      // give parent = own. With an operator mark the same sign serves both kinds of outer link, so
      // this order alone tells which side is optional.
      bool swap = Position(current_) < Position(parentSlot);
      // In an ODBC escape a ParentOptional link writes the new table first although it was placed
      // after its parent, so the columns are turned round to match.
      if (dialect_.UsesOdbcOuterJoins() && table.linkType == LinkType::ParentOptional) swap = !swap;
      if (swap) std::swap(a, b);
      out += ' ';
      out += a;
      out += equality_;
      out += b;
      out += ' ';
    }
  }

  // Each call uses up a turn: the first gives WHERE and the later ones AND. Call it only when a
  // condition follows.
  std::string Keyword() {
    const bool first = first_;
    first_ = false;
    return Text(first ? Message::SqlWhere : Message::SqlAnd);
  }

  void AppendJoinCondition(const RelationSlot& table) {
    equality_ = " ";
    // The mark stands directly before the equals sign and is added only for outer links.
    if (dialect_.outerJoins == OuterJoinStyle::OperatorMark && IsOuterLink(table)) {
      equality_ += Text(Message::SqlOuterOperatorMark);
    }
    equality_ += Text(Message::SqlEquals) + " ";
    out_ += Keyword();
    AppendLinkConditions(out_);
  }

  // The joined row is the one whose key is the nearest to the related value.
  void AppendLookupCondition(const RelationSlot& table) {
    const RelationLink& link = table.links.front();
    const FieldRecord* related = report_.fields.FieldByIndex(link.parentField);
    const FieldRecord* own = report_.fields.FieldByIndex(link.ownField);
    // Leaves before Keyword() is called, so a link with a lost field does not use up the WHERE.
    if (!related || !own) return;
    // The index picks from two pairs of neighbouring messages, so the entry after SqlMinimum and
    // the one after SqlAtOrAbove must stay their counterparts. With 0 the smallest key at or above
    // the related value is taken: for 14 among 10, 20 and 30 that is 20.
    const int k = table.joinKind == JoinKind::NearestAbove ? 0 : 1;
    std::string inner = Column(*own, std::nullopt);
    if (dialect_.Is(PlatformType::SqlServer) && IsCharacterField(*own)) {
      inner = Text(Message::SqlTrimFunction) + "(" + inner + ")";
    }
    const std::string subquery = FormatMessage(
        Message::SqlNearestMatch,
        {Message::SqlMinimum + k, inner, SqlTableName(report_, dialect_, current_, false),
         correlation_, casePrefix_, correlation_, Column(*own, std::nullopt), caseSuffix_,
         Message::SqlAtOrAbove + k, casePrefix_, Column(*related, SlotOf(report_, *related)),
         caseSuffix_});
    out_ +=
        FormatMessage(Message::SqlNearestCondition, {Keyword(), Column(*own, current_), subquery});
    // The subquery reads the same table again and needs a name of its own to tell its rows from
    // the outer ones. The first lookup uses 1 and the next 2.
    ++correlation_;
  }

  bool AppendWhereClause() {
    for (const int slot : order_) {
      const RelationSlot* table = LinkedSlot(report_, slot);
      if (!table || joinedInFrom_[slot]) continue;
      current_ = slot;
      if (table->joinKind != JoinKind::Exact) {
        AppendLookupCondition(*table);
      } else {
        AppendJoinCondition(*table);
      }
    }
    // The condition may contain an OR, so it is enclosed; otherwise the OR would split it from the
    // join conditions before it.
    if (!request_.extraCondition.empty()) {
      out_ += Keyword();
      out_ += Text(Message::SqlOpenCondition);
      out_ += request_.extraCondition;
      out_ += Text(Message::SqlCloseCondition);
    }
    // Without a writer the whole selection is left to the engine.
    bool engineApplies = true;
    if (request_.criteria) {
      engineApplies = request_.criteria->AppendCriteriaSql(out_, Keyword());
    }
    // This platform's comparisons differ from the engine's, so the engine checks again.
    return engineApplies || dialect_.Is(PlatformType::NetWareSql);
  }

  void AppendOrderBy(int tableCount) {
    const std::span<const SortKey> keys = SortKeys();
    if (keys.empty()) return;
    // Sorting and comparing have separate switches, so casePrefix_ cannot be used here.
    const bool fold = request_.collation.sortIgnoresCase;
    const std::string prefix = fold ? Text(Message::SqlFoldCase) : std::string();
    const std::string suffix = fold ? Text(Message::SqlFoldCaseEnd) : std::string();
    const bool qualify = tableCount > 1 || dialect_.alwaysQualifySort;
    out_ += Text(Message::SqlOrderBy);
    int position = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const char separator = i == 0 ? ' ' : ',';
      const FieldRecord& field = *report_.fields.FieldByIndex(keys[i].field);
      if (SortsByPosition(field)) {
        // Counts only the keys that go by position. For a folded name, a plain amount and an SQL
        // expression the order reads 1, amount, 2, because the amount added no leading column.
        out_ += FormatMessage(Message::SqlOrderByPosition, {separator, ++position});
      } else {
        // Folding texts are written here only for dialects that take expressions in ORDER BY;
        // elsewhere a folded text key has already gone by position.
        const bool text = IsCharacterField(field);
        const std::optional<int> slot = qualify ? SlotOf(report_, field) : std::nullopt;
        out_ += FormatMessage(
            Message::SqlOrderByItem,
            {separator, text ? prefix : kNothing, Column(field, slot), text ? suffix : kNothing});
      }
      if (!keys[i].ascending) out_ += Text(Message::SqlDescending);
    }
  }

  // A named empty string, so that a choice between it and another string yields a reference and
  // not a temporary copy.
  inline static const std::string kNothing;

  const SelectRequest& request_;
  Report& report_;
  const SqlDialect& dialect_;
  std::vector<int> order_;
  std::array<int, kMaxTables> positions_{};
  std::array<bool, kMaxTables> joinedInFrom_{};
  std::string out_;
  int columns_ = 0;
  int leadingSortColumns_ = 0;
  std::string casePrefix_;
  std::string caseSuffix_;
  char correlation_ = '1';
  std::string equality_;
  bool first_ = true;
  int current_ = kMasterSlot;
};

}  // namespace

// Returns each slot that holds a table once. Ordering rules come from the links, and slot order
// settles what they leave open.
std::vector<int> OrderJoinTables(const Report& report, const SqlDialect& dialect) {
  // An edge (a, b): a is placed only after b.
  std::vector<std::pair<int, int>> edges;
  for (int slot = 1; slot < kMaxTables; ++slot) {
    const RelationSlot* table = LinkedSlot(report, slot);
    if (!table) continue;
    const int parent = ParentSlot(report, *table);
    // With ODBC joins a linked table follows its parent, because AppendFromClause looks for the
    // parent among the entries already made. In other dialects the optional side comes second,
    // which for ParentOptional puts the parent after its related table.
    if (dialect.UsesOdbcOuterJoins() || table->linkType == LinkType::RelatedOptional) {
      edges.emplace_back(slot, parent);
    } else if (table->linkType == LinkType::ParentOptional) {
      edges.emplace_back(parent, slot);
    }
  }
  std::array<bool, kMaxTables> placed{};
  std::vector<int> order;
  // Puts one waiting table directly behind the one it depends on. If table 2 must follow 0 and
  // table 1 is free, the order is 0, 2, 1 and not 0, 1, 2.
  const auto place = [&](int slot) {
    placed[slot] = true;
    order.push_back(slot);
    for (const auto& [a, b] : edges) {
      if (b == slot && !placed[a]) {
        placed[a] = true;
        order.push_back(a);
        break;
      }
    }
  };
  const auto open = [&](int slot) { return report.Table(slot) != nullptr; };

  // The marked table goes first, before any edge is looked at.
  if (dialect.Is(PlatformType::NetWareSql)) {
    for (int slot = 0; slot < kMaxTables; ++slot) {
      if (open(slot) && (report.Table(slot)->keptFlags & kFirstTableMark) != 0) {
        place(slot);
        break;
      }
    }
  }
  if (dialect.UsesOdbcOuterJoins()) {
    for (int slot = 0; slot < kMaxTables; ++slot) {
      // Linked tables of this type go ahead of the remaining ones, the master included, without
      // waiting for their parents.
      if (open(slot) && !placed[slot] && report.Table(slot)->linkType == LinkType::Leading &&
          LinkedSlot(report, slot)) {
        place(slot);
      }
    }
  }
  // Passes repeat until one places nothing. With the single edge (0, 1) slot 0 must wait, slot 1
  // is placed and brings 0 with it, and the order is 1, 0.
  for (bool progress = true; progress;) {
    progress = false;
    for (int slot = 0; slot < kMaxTables; ++slot) {
      if (!open(slot) || placed[slot]) continue;
      const bool ready = std::ranges::all_of(
          edges, [&](const auto& edge) { return edge.first != slot || placed[edge.second]; });
      if (!ready) continue;
      place(slot);
      progress = true;
    }
  }
  // Tables whose links go round in a circle still belong to the statement.
  for (int slot = 0; slot < kMaxTables; ++slot) {
    if (open(slot) && !placed[slot]) place(slot);
  }
  return order;
}

std::string SqlTableName(const Report& report, const SqlDialect& dialect, int slot, bool filePart) {
  const RelationSlot* table = report.Table(slot);
  if (!table) return {};
  if (OpenedAsFile(dialect, *table)) {
    // FROM needs the full path, while a qualifier takes the bare name: C:\data\orders.dbf gives
    // orders. For tables not opened as files filePart makes no difference.
    if (!filePart) return table->path;
    std::string_view name = FileName(table->path);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
      name = name.substr(0, dot);
    }
    return std::string(name);
  }
  std::string name = table->path;
  const std::string& quote = dialect.identifierQuote;
  if (dialect.Is(PlatformType::SqlServer) && slot != kMasterSlot) {
    // A table of another database than the master's is named as it stands.
    const std::string& master = report.Table(kMasterSlot)->path;
    if (const std::size_t dot = master.find('.'); dot != std::string::npos) {
      // The dot is part of the comparison, so with the master sales.dbo.orders a table in sales2
      // is not mistaken for one in sales.
      if (!os::StartsWithNoCase(name, master.substr(0, dot + 1))) return name;
    }
  }
  // Must come before the extension is cut, which looks for a quote at the end of the name.
  if (dialect.Is(PlatformType::Btrieve)) name = MoveBtrieveQuote(std::move(name), quote);
  if (const std::size_t dot = name.find('.'); dot != std::string::npos) {
    if (dialect.useFileExtension) {
      // Two dots mean a leading database part, which is dropped: sales.dbo.orders becomes
      // dbo.orders, while orders.dat stays whole.
      if (name.find('.', dot + 1) != std::string::npos) name.erase(0, dot + 1);
    } else {
      const bool quoted = !quote.empty() && name.ends_with(quote);
      // Cuts at the last dot, which takes a closing quote along; the quote is put back, so
      // "orders.dat" in quotes becomes "orders" in quotes.
      name.resize(name.rfind('.'));
      if (quoted) name += quote;
    }
  }
  return name;
}

std::optional<std::string> MasterDatabase(const Report& report) {
  const RelationSlot* master = report.Table(kMasterSlot);
  if (!master) return std::nullopt;
  // The part before the first dot: sales.dbo.orders gives sales. A path without a dot names no
  // database.
  const std::size_t dot = master->path.find('.');
  if (dot == std::string::npos) return std::nullopt;
  return master->path.substr(0, dot);
}

std::string MoveBtrieveQuote(std::string name, std::string_view quote) {
  if (quote.empty() || !name.ends_with(quote)) return name;
  const std::size_t firstQuote = name.find(quote);
  // Only an opening quote in the middle is moved: C:\data\"orders.dat" becomes
  // "C:\data\orders.dat". A name that already starts with the quote, or has just the closing one,
  // stays as it is.
  if (firstQuote != 0 && firstQuote != name.size() - quote.size()) {
    name.erase(firstQuote, quote.size());
    name.insert(0, quote);
  }
  return name;
}

// True guarantees that the alias is not empty, so callers can write it without a further check.
bool TableNeedsAlias(const Report& report, const SqlDialect& dialect, int slot) {
  const RelationSlot* table = report.Table(slot);
  if (!table || table->alias.empty()) return false;
  if (dialect.alwaysUseTableAlias) return true;
  const std::string name = SqlTableName(report, dialect, slot, false);
  if (name.find_first_of(".:\\") != std::string::npos) return true;
  if (!dialect.identifierQuote.empty() && name.find(dialect.identifierQuote) != std::string::npos) {
    return true;
  }
  // Two tables with the same bare name, such as one table linked to itself, could not be told
  // apart as qualifiers. Case does not count.
  const std::string filePart = SqlTableName(report, dialect, slot, true);
  for (int other = 0; other < kMaxTables; ++other) {
    if (other != slot && report.Table(other) &&
        os::EqualNoCase(SqlTableName(report, dialect, other, true), filePart)) {
      return true;
    }
  }
  return false;
}

std::string SqlTableReference(const Report& report, const SqlDialect& dialect, int slot) {
  // FROM asks the same question, so a column is qualified by the alias exactly when the table is
  // listed with one.
  if (TableNeedsAlias(report, dialect, slot)) return report.Table(slot)->alias;
  return SqlTableName(report, dialect, slot, true);
}

std::string SqlColumnReference(const Report& report, const SqlDialect& dialect,
                               const FieldRecord& field, std::optional<int> slot) {
  // The text of a calculated field is returned as it stands: neither the slot, the quotes nor the
  // case folding touch it.
  if (field.IsCalculated() && !field.sqlText.empty()) return field.sqlText;
  const std::string& quote = dialect.identifierQuote;
  std::string reference;
  // A slot takes precedence over FromDataSource, so a caller that wants the expression of such a
  // field must pass none.
  if (slot) {
    reference = SqlTableReference(report, dialect, *slot) + "." + quote + field.name + quote;
  } else if (field.optionWord.Has(OptionBit::FromDataSource)) {
    reference = SqlExpressionText(field);
  } else {
    reference = quote + field.name + quote;
  }
  return FoldIdentifierCase(reference, dialect.identifierCase);
}

SelectText BuildSelectText(const SelectRequest& request) { return SelectBuilder(request).Build(); }

std::string StatementToRun(const SelectRequest& request, const SelectText& select,
                           std::string_view replacement) {
  if (request.userStatement.empty()) return select.text;
  return SubstituteRunParameters(request.userStatement, replacement);
}

// The tables are listed without their link conditions, since the statement serves to describe the
// type of its one column and not to deliver rows.
std::string ProbeStatementText(const Report& report, const SqlDialect& dialect,
                               std::string_view expression) {
  const std::vector<int> order = OrderJoinTables(report, dialect);
  std::string text = Text(Message::SqlSelect) + " ";
  text += expression;
  text += Text(Message::SqlFrom);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const int slot = order[i];
    const char separator = i + 1 < order.size() ? ',' : ' ';
    const bool alias = TableNeedsAlias(report, dialect, slot);
    const std::string name = SqlTableName(report, dialect, slot, false);
    const std::string& aliasText = report.Table(slot)->alias;
    // This message always has a place for an alias, so the table's name fills it when there is
    // none.
    if (dialect.alwaysUseTableAlias) {
      text += FormatMessage(Message::SqlAliasedTable, {name, alias ? aliasText : name, separator});
    } else {
      text += FormatMessage(Message::SqlTable,
                            {name, alias ? " " : "", alias ? aliasText : "", separator});
    }
  }
  // A condition that no row meets keeps the source from working through every combination of the
  // unlinked tables.
  if (dialect.addWhereFalse) text += " where 1 = 2";
  return text;
}

}  // namespace zdk
