/*
 * Turns the stored infix code of a selection into a compact prefix tree and reads that tree back.
 * BuildCriteriaTree runs a TreeParser, which shifts tokens onto a parse stack, reduces them to
 * linked nodes, checks the shape of the result and writes it out as bytes. A written node is its
 * connector or operator byte, a length for groups and lists, and then its members or operands. The
 * reading functions walk these bytes by position, counted from the start of the whole tree, so a
 * TreeNode is only usable with the tree it was read from.
 */
#include "data/criteria/selection_tree.h"

#include <array>

#include "zdk/bytes.h"

namespace zdk {
namespace {

// The classes of the parser's tokens; the bottom of the parse stack is End.
enum class TokenClass : std::uint8_t { End, Open, Close, And, Or, Operator, Value };
// Must equal the number of classes, and their order must be that of the rows and columns of
// kActions, since the class values index the table directly.
constexpr int kTokenClasses = 7;

// Shift and Pop consume the next token. Reduce leaves it in place, so the same token is looked up
// again against the new top of the stack.
enum class Action : std::uint8_t { Accept, Shift, Pop, Reduce, Error };

// By the class on top of the parse stack (rows) and the class of the next token (columns).
constexpr Action A = Action::Accept;
constexpr Action S = Action::Shift;
constexpr Action P = Action::Pop;
constexpr Action R = Action::Reduce;
constexpr Action E = Action::Error;
// OR shifts a following AND while AND reduces before an OR, so "a OR b AND c" groups b and c
// first. Equal connectors reduce at once, from left to right. The row for ")" is all errors
// because a closing parenthesis is popped with its partner and never lies on the stack.
constexpr std::array<std::array<Action, kTokenClasses>, kTokenClasses> kActions = {{
    //  end (  )  AND OR op value
    {A, S, E, S, S, S, S},  // bottom
    {E, S, P, S, S, S, S},  // (
    {E, E, E, E, E, E, E},  // )
    {R, S, R, R, R, S, S},  // AND
    {R, S, R, S, R, S, S},  // OR
    {R, E, R, R, R, E, S},  // operator
    {R, E, R, R, R, R, R},  // value
}};

// Marks a length of two bytes, which leaves 15 bits for the length itself and so gives the limit
// below.
constexpr std::size_t kLongLength = 0x80;
constexpr std::size_t kMaxLength = 0x7FFF;

// A token as a range of the code. The default value serves as the bottom of the parse stack.
struct ParseEntry {
  TokenClass tokenClass = TokenClass::End;
  std::size_t position = 0;
  std::size_t size = 0;
};

// Links are indexes into nodes_, with -1 for none, so they stay valid when the vector grows. Under
// an operator the first child is the field and its siblings are the values; under a connector the
// children are the members.
struct ParseNode {
  ParseEntry token;
  int firstChild = -1;
  int nextSibling = -1;
};

// Fields fall into the same class as literals, because a field may stand on either side of an
// operator. CheckNode later makes sure that the first operand is a field.
std::optional<TokenClass> ClassOf(std::uint8_t byte) {
  switch (static_cast<CriteriaToken>(byte)) {
    case CriteriaToken::End:
      return TokenClass::End;
    case CriteriaToken::Open:
      return TokenClass::Open;
    case CriteriaToken::Close:
      return TokenClass::Close;
    case CriteriaToken::And:
      return TokenClass::And;
    case CriteriaToken::Or:
      return TokenClass::Or;
    case CriteriaToken::Field:
    case CriteriaToken::Text:
    case CriteriaToken::Number:
    case CriteriaToken::Date:
    case CriteriaToken::Logical:
    case CriteriaToken::Memo:
      return TokenClass::Value;
    default:
      break;
  }
  if (IsOperatorByte(byte)) return TokenClass::Operator;
  return std::nullopt;
}

// How many values an operator takes; a list takes at least one.
std::size_t ValueCount(SelectionOperator op) {
  if (IsRange(op)) return 2;
  // This holds for blank tests as well: their code has one logical value, which keeps the size of
  // each non-list condition computable.
  return 1;
}

// Good for one run: Write needs the single root that a successful Parse leaves, and the code must
// outlive the parser because nodes only point into it.
class TreeParser {
 public:
  explicit TreeParser(std::string_view code) : code_(code) {}

  TreeBuildResult Parse();
  void Write(std::string& tree) const { WriteNode(nodeStack_.front(), tree); }

 private:
  std::optional<ParseEntry> NextToken();
  TreeBuildResult Reduce();
  TreeBuildResult ReduceConnector(const ParseEntry& connector);
  std::optional<int> NewNode(const ParseEntry& token);
  void Append(int chain, int node);
  bool CheckNode(int node) const;
  void WriteNode(int node, std::string& tree) const;
  std::uint8_t Byte(const ParseNode& node) const {
    return static_cast<std::uint8_t>(code_[node.token.position]);
  }

  std::string_view code_;
  std::size_t position_ = 0;
  // Tokens shifted but not yet reduced.
  std::vector<ParseEntry> parseStack_;
  std::vector<ParseNode> nodes_;
  // Roots of the finished subtrees. A condition still being read is here as a chain of values that
  // starts with its field.
  std::vector<int> nodeStack_;
};

// EndOfValues bytes are passed over, as the action table finds the end of the values by itself.
// The token found is not consumed; Parse moves on when it shifts or pops. Code that stops without
// a zero byte is read as if it ended with one.
std::optional<ParseEntry> TreeParser::NextToken() {
  while (position_ < code_.size() &&
         code_[position_] == static_cast<char>(CriteriaToken::EndOfValues)) {
    ++position_;
  }
  if (position_ >= code_.size()) return ParseEntry{TokenClass::End, position_, 0};
  const std::optional<TokenClass> tokenClass = ClassOf(code_[position_]);
  const std::size_t size = CriteriaTokenSize(code_, position_);
  if (!tokenClass || size == 0) return std::nullopt;
  return ParseEntry{*tokenClass, position_, size};
}

std::optional<int> TreeParser::NewNode(const ParseEntry& token) {
  if (std::ssize(nodes_) >= kMaxTreeNodes) return std::nullopt;
  nodes_.push_back({token});
  return static_cast<int>(nodes_.size() - 1);
}

// Any member of the chain will do as a start, since the walk goes to its last one.
void TreeParser::Append(int chain, int node) {
  while (nodes_[chain].nextSibling >= 0) chain = nodes_[chain].nextSibling;
  nodes_[chain].nextSibling = node;
}

// For "a = 1 OR b = 2 AND c = 3" the OR stays on the stack while AND is shifted and reduced, and
// End then reduces the OR, giving OR(a = 1, AND(b = 2, c = 3)).
TreeBuildResult TreeParser::Parse() {
  parseStack_.push_back({});
  for (;;) {
    const std::optional<ParseEntry> next = NextToken();
    if (!next) return TreeBuildResult::Syntax;
    const TokenClass top = parseStack_.back().tokenClass;
    switch (kActions[static_cast<int>(top)][static_cast<int>(next->tokenClass)]) {
      case Action::Accept:
        // The table alone lets some broken code through: "()" ends with no node, and two
        // parenthesised conditions without a connector end with two.
        if (nodeStack_.size() != 1 || !CheckNode(nodeStack_.front())) {
          return TreeBuildResult::Syntax;
        }
        return TreeBuildResult::Ok;
      case Action::Shift:
        if (std::ssize(parseStack_) >= kMaxParseDepth) return TreeBuildResult::LimitExceeded;
        parseStack_.push_back(*next);
        position_ += next->size;
        break;
      case Action::Pop:
        // What stood between the parentheses is already a node, so they leave no trace in the tree
        // beyond its nesting.
        parseStack_.pop_back();
        position_ += next->size;
        break;
      case Action::Reduce:
        if (const TreeBuildResult result = Reduce(); result != TreeBuildResult::Ok) return result;
        break;
      case Action::Error:
        return TreeBuildResult::Syntax;
    }
  }
}

TreeBuildResult TreeParser::Reduce() {
  const ParseEntry entry = parseStack_.back();
  parseStack_.pop_back();
  switch (entry.tokenClass) {
    case TokenClass::Value: {
      const std::optional<int> node = NewNode(entry);
      if (!node) return TreeBuildResult::LimitExceeded;
      // The field opens a chain and the values after it join that chain. Once the operator is
      // reduced the top node is no longer a value, so the next condition's field starts a chain of
      // its own.
      if (!nodeStack_.empty() && nodes_[nodeStack_.back()].token.tokenClass == TokenClass::Value) {
        Append(nodeStack_.back(), *node);
      } else {
        if (std::ssize(nodeStack_) >= kMaxParseDepth) return TreeBuildResult::LimitExceeded;
        nodeStack_.push_back(*node);
      }
      return TreeBuildResult::Ok;
    }
    case TokenClass::Operator: {
      if (nodeStack_.empty() || nodes_[nodeStack_.back()].token.tokenClass != TokenClass::Value) {
        return TreeBuildResult::Syntax;
      }
      const std::optional<int> node = NewNode(entry);
      if (!node) return TreeBuildResult::LimitExceeded;
      // The operator takes the whole chain as its children and replaces it on the stack.
      nodes_[*node].firstChild = nodeStack_.back();
      nodeStack_.back() = *node;
      return TreeBuildResult::Ok;
    }
    case TokenClass::And:
    case TokenClass::Or:
      return ReduceConnector(entry);
    default:
      return TreeBuildResult::Syntax;
  }
}

// Equal connectors are merged into one flat group where possible. The left side keeps its place on
// the stack, and the result is left there.
TreeBuildResult TreeParser::ReduceConnector(const ParseEntry& connector) {
  if (nodeStack_.size() < 2) return TreeBuildResult::Syntax;
  const int right = nodeStack_.back();
  nodeStack_.pop_back();
  const int left = nodeStack_.back();
  const auto isGroupOfConnector = [&](int node) {
    return nodes_[node].token.tokenClass == connector.tokenClass;
  };
  // A bare value has no operator, so it cannot be joined.
  for (const int node : {left, right}) {
    if (nodes_[node].token.tokenClass == TokenClass::Value) return TreeBuildResult::Syntax;
  }
  // "a AND b AND c" arrives as AND(a, b) and c and becomes AND(a, b, c). The right side is added
  // as one member even if it is such a group itself: "(a AND b) AND (c AND d)" gives AND(a, b,
  // AND(c, d)).
  if (isGroupOfConnector(left)) {
    Append(nodes_[left].firstChild, right);
    return TreeBuildResult::Ok;
  }
  // "a AND (b AND c)" puts a in front of the existing members, which keeps the order of the
  // conditions.
  if (isGroupOfConnector(right)) {
    nodes_[left].nextSibling = nodes_[right].firstChild;
    nodes_[right].firstChild = left;
    nodeStack_.back() = right;
    return TreeBuildResult::Ok;
  }
  const std::optional<int> group = NewNode(connector);
  if (!group) return TreeBuildResult::LimitExceeded;
  nodes_[*group].firstChild = left;
  nodes_[left].nextSibling = right;
  nodeStack_.back() = *group;
  return TreeBuildResult::Ok;
}

// Whether a condition has its field and the values that its operator takes, in every node below.
bool TreeParser::CheckNode(int node) const {
  const ParseNode& parsed = nodes_[node];
  if (parsed.token.tokenClass == TokenClass::And || parsed.token.tokenClass == TokenClass::Or) {
    for (int member = parsed.firstChild; member >= 0; member = nodes_[member].nextSibling) {
      if (!CheckNode(member)) return false;
    }
    return true;
  }
  // Refuses a value without an operator, such as a selection that is only a field.
  if (parsed.token.tokenClass != TokenClass::Operator) return false;
  const auto op = static_cast<SelectionOperator>(Byte(parsed));
  const int field = parsed.firstChild;
  if (field < 0 || Byte(nodes_[field]) != static_cast<std::uint8_t>(CriteriaToken::Field)) {
    return false;
  }
  std::size_t values = 0;
  for (int value = nodes_[field].nextSibling; value >= 0; value = nodes_[value].nextSibling) {
    ++values;
    const bool isLogical = Byte(nodes_[value]) == static_cast<std::uint8_t>(CriteriaToken::Logical);
    // Together with the count below, a blank test must have exactly one logical value.
    if (TakesNoValues(op) && !isLogical) return false;
  }
  return IsList(op) ? values >= 1 : values == ValueCount(op);
}

void WriteLength(std::string& tree, std::size_t length) {
  if (length < kLongLength) {
    ByteWriter(tree).U8(length);
  } else {
    // The shift binds before the OR: a length of 300 is written as 0x81 0x2C.
    ByteWriter(tree).U8(kLongLength | length >> 8).U8(length & 0xFF);
  }
}

// The body is built first because its length stands in front of it. Operand tokens are copied
// unchanged from the code, so the same readers serve both forms.
void TreeParser::WriteNode(int node, std::string& tree) const {
  const ParseNode& parsed = nodes_[node];
  std::string body;
  const bool isGroup = parsed.token.tokenClass != TokenClass::Operator;
  for (int child = parsed.firstChild; child >= 0; child = nodes_[child].nextSibling) {
    if (isGroup) {
      WriteNode(child, body);
    } else {
      const ParseEntry& token = nodes_[child].token;
      body.append(code_.substr(token.position, token.size));
    }
  }
  tree.push_back(static_cast<char>(Byte(parsed)));
  // Other conditions need no length, as EndOfOperands finds their end from the operator.
  if (isGroup || IsList(static_cast<SelectionOperator>(Byte(parsed)))) {
    WriteLength(tree, body.size());
  }
  tree.append(body);
}

// Moves the position past the length bytes: 0x81 0x2C gives 1 * 256 + 44 = 300.
std::optional<std::size_t> ReadLength(std::string_view tree, std::size_t& position) {
  if (position >= tree.size()) return std::nullopt;
  std::size_t length = static_cast<std::uint8_t>(tree[position++]);
  if (length >= kLongLength) {
    if (position >= tree.size()) return std::nullopt;
    length = (length & ~kLongLength) << 8 | static_cast<std::uint8_t>(tree[position++]);
  }
  return length;
}

// Just past the field token and the values of a condition whose operator fixes their number.
std::optional<std::size_t> EndOfOperands(std::string_view tree, std::size_t position,
                                         SelectionOperator op) {
  // One token for the field and then the values: three in all for Between, two for Equal.
  for (std::size_t token = 0; token < 1 + ValueCount(op); ++token) {
    if (position >= tree.size()) return std::nullopt;
    const std::size_t size = CriteriaTokenSize(tree, position);
    if (size == 0) return std::nullopt;
    position += size;
  }
  return position;
}

}  // namespace

TreeBuild BuildCriteriaTree(std::string_view criteria) {
  TreeBuild build;
  if (criteria.empty() || criteria.front() == static_cast<char>(CriteriaToken::End)) {
    // One zero byte stands for no conditions. TreeRoot finds no node in it, yet the string is not
    // empty, so EngineSelection does not build the tree again for every record.
    build.tree.assign(1, '\0');
    return build;
  }
  TreeParser parser(criteria);
  build.result = parser.Parse();
  if (build.result == TreeBuildResult::Ok) parser.Write(build.tree);
  // Checking after writing is enough: a body too long for its length bytes makes the whole tree
  // too long, and the tree is then replaced below.
  if (build.result == TreeBuildResult::Ok && build.tree.size() > kMaxLength) {
    build.result = TreeBuildResult::LimitExceeded;
  }
  if (build.result != TreeBuildResult::Ok) build.tree.assign(1, '\0');
  return build;
}

std::optional<TreeNode> ReadTreeNode(std::string_view tree, std::size_t position) {
  if (position >= tree.size()) return std::nullopt;
  const auto byte = static_cast<std::uint8_t>(tree[position]);
  TreeNode node;
  node.position = position;
  node.leftToEngine = (byte & kLeftToEngineBit) != 0;
  // The mark shares the byte with the kind, so it is taken off before the kind is compared.
  const std::uint8_t kind = byte & ~kLeftToEngineBit;
  std::size_t next = position + 1;
  if (kind == static_cast<std::uint8_t>(CriteriaToken::And) ||
      kind == static_cast<std::uint8_t>(CriteriaToken::Or)) {
    node.isGroup = true;
    node.connector = static_cast<CriteriaToken>(kind);
  } else if (IsOperatorByte(kind)) {
    node.op = static_cast<SelectionOperator>(kind);
  } else {
    return std::nullopt;
  }
  if (node.isGroup || IsList(node.op)) {
    const std::optional<std::size_t> length = ReadLength(tree, next);
    if (!length || next + *length > tree.size()) return std::nullopt;
    node.bodyStart = next;
    node.end = next + *length;
    return node;
  }
  node.bodyStart = next;
  const std::optional<std::size_t> end = EndOfOperands(tree, next, node.op);
  if (!end) return std::nullopt;
  node.end = *end;
  return node;
}

std::vector<TreeNode> GroupMembers(std::string_view tree, const TreeNode& group) {
  std::vector<TreeNode> members;
  if (!group.isGroup) return members;
  // Cutting at the group's end keeps a member from reaching beyond it, while starting at 0 keeps
  // positions relative to the whole tree.
  const std::string_view body = tree.substr(0, group.end);
  for (std::size_t position = group.bodyStart; position < group.end;) {
    const std::optional<TreeNode> member = ReadTreeNode(body, position);
    // One unreadable member voids the list, so a caller gets no partial group; the result then
    // looks like that of an empty one.
    if (!member) return {};
    members.push_back(*member);
    position = member->end;
  }
  return members;
}

// Works on the stored code for CriteriaToRows and on the tree for ReadConditionOperands.
std::optional<CriteriaValue> ReadCriteriaValue(std::string_view code, std::size_t position) {
  if (position >= code.size() || CriteriaTokenSize(code, position) == 0) return std::nullopt;
  ByteReader reader(code);
  reader.Seek(position);
  CriteriaValue value;
  value.kind = static_cast<CriteriaToken>(reader.U8());
  switch (value.kind) {
    case CriteriaToken::Field:
      value.field = reader.I16();
      break;
    case CriteriaToken::Number:
      value.number = reader.F64();
      break;
    case CriteriaToken::Date:
      value.date = reader.I32();
      break;
    case CriteriaToken::Logical:
      value.logical = reader.U8() != 0;
      break;
    case CriteriaToken::Text:
    case CriteriaToken::Memo:
      value.text = reader.Text();
      break;
    default:
      return std::nullopt;
  }
  return value;
}

std::optional<ConditionOperands> ReadConditionOperands(std::string_view tree,
                                                       const TreeNode& condition) {
  if (condition.isGroup) return std::nullopt;
  const std::string_view body = tree.substr(0, condition.end);
  ConditionOperands operands;
  std::size_t position = condition.bodyStart;
  const std::optional<CriteriaValue> field = ReadCriteriaValue(body, position);
  if (!field || field->kind != CriteriaToken::Field) return std::nullopt;
  operands.field = field->field;
  position += CriteriaTokenSize(body, position);
  // Running to the end of the node covers lists and fixed operators alike. For a blank test the
  // result holds its one logical value.
  while (position < condition.end) {
    const std::optional<CriteriaValue> value = ReadCriteriaValue(body, position);
    if (!value) return std::nullopt;
    operands.values.push_back(*value);
    position += CriteriaTokenSize(body, position);
  }
  if (operands.values.empty()) return std::nullopt;
  return operands;
}

// Changes one bit in place, so the positions of all nodes stay valid. TreeNode copies read earlier
// keep their old leftToEngine and must be read again to see the change.
void MarkLeftToEngine(SelectionTreeCode& tree, const TreeNode& node, bool left) {
  char& byte = tree[node.position];
  byte = static_cast<char>(left ? byte | kLeftToEngineBit : byte & ~kLeftToEngineBit);
}

// The root is at the very start of the tree, so a zero byte there means that there is nothing to
// test.
std::optional<TreeNode> TreeRoot(std::string_view tree) {
  if (tree.empty() || tree.front() == '\0') return std::nullopt;
  return ReadTreeNode(tree, 0);
}

}  // namespace zdk
