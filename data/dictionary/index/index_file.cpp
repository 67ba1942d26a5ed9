/*
 * Opens index files of several kinds and walks their key trees in both directions, while an
 * IndexKind does the decoding of headers and pages. Open recognises the kind, picks a tag where
 * there are tags, and checks the layout before it makes an IndexFile. From then on Seek, Next and
 * Previous move a single cursor: path_ holds the pages from the root down to the current one, and
 * place_ tells whether the cursor is before the first entry, on one, or past the last. Kinds with
 * recordsInInterior have records in their interior pages too, delivered between the children; in
 * the others those entries only guide the way down. Failures end in error_ or in an IndexError,
 * not in an exception for malformed data.
 */
#include "data/dictionary/index/index_file.h"

#include <strings.h>

#include <algorithm>

#include "data/dictionary/index/index_kinds.h"
#include "platform/os/code_page.h"
#include "platform/os/path.h"

namespace zdk::dictionary {
namespace {

constexpr int kMaxLevels = 32;  // deeper than any real tree; a deeper one loops
constexpr std::size_t kHeaderRead = 1024;
constexpr int kLongestExpression = 254;
constexpr int kLongestKey = 250;
constexpr std::size_t kTagNameRoom = 12;

}  // namespace

struct IndexFile::Source final : IndexSource {
  os::File file;
  std::string path;
  std::int64_t length = 0;

  static std::unique_ptr<Source> Open(std::string_view path) {
    auto source = std::make_unique<Source>();
    source->file = os::File::OpenForReading(path);
    if (!source->file) return nullptr;
    source->path = std::string(path);
    source->length = source->file.Size();
    return source;
  }

  // All or nothing: a read that comes up short gives null, so a page is decoded only when its full
  // size was read. Header, below, accepts a shorter file.
  std::optional<std::string> Read(std::int64_t position, std::size_t size) const override {
    std::string bytes(size, '\0');
    const auto read = file.ReadAt(position, bytes);
    if (!read || *read != size) return std::nullopt;
    return bytes;
  }
  std::int64_t Length() const override { return length; }
  const std::string& Path() const override { return path; }

  // The header: as much of its first bytes as the file has.
  std::optional<std::string> Header(std::size_t size) const {
    std::string bytes(size, '\0');
    const auto read = file.ReadAt(0, bytes);
    if (!read) return std::nullopt;
    bytes.resize(*read);
    return bytes;
  }
};

// One step of the way from the root to the current entry. On an interior page, position may equal
// the number of entries, which means the last child: with 3 entries it runs from 0 to 3.
struct IndexFile::Level {
  std::uint32_t page = 0;
  IndexPage content;     // text keys in ANSI and of full length
  int position = 0;      // the entry of a leaf, the child gone into of an interior page
  bool onEntry = false;  // an interior page whose own entry is the current one
};

namespace {

std::optional<IndexPage> ReadPage(const IndexSource& source, const IndexKind& kind,
                                  const IndexLayout& layout, const KeyRules& rules,
                                  std::uint32_t page) {
  const auto bytes = source.Read(kind.PagePosition(page, layout.pageSize), layout.pageSize);
  if (!bytes) return std::nullopt;
  try {
    IndexPage decoded = kind.DecodePage(ByteReader(*bytes), layout);
    // Keys are brought into comparable form once, as the page is read, so that Seek can compare
    // them directly and Deliver knows what form it decodes from.
    for (IndexEntry& entry : decoded.entries) entry.key = ComparableKey(entry.key, layout, rules);
    // An interior page without entries and without a last child leads nowhere. An empty leaf is
    // accepted, since an index may have no keys.
    if (!decoded.leaf && decoded.entries.empty() && !decoded.hasLastChild) return std::nullopt;
    return decoded;
  } catch (const MalformedData&) {
    return std::nullopt;
  }
}

// Every leaf entry of a tree whose interior entries are only signposts, in order. No page is read
// more often than the file has pages, so a damaged tree whose pages lead to one another ends.
bool CollectLeaves(const IndexSource& source, const IndexKind& kind, const IndexLayout& layout,
                   std::uint32_t page, int depth, std::int64_t& pagesLeft,
                   std::vector<IndexEntry>& out) {
  // The depth is counted for each branch, but pagesLeft is shared by the whole walk, so a page
  // reached by many ways uses up the same allowance.
  if (depth >= kMaxLevels || --pagesLeft < 0) return false;
  // The rules say ANSI whatever the file holds, because OpenAndRecognise converts the tag names
  // itself afterwards; converting here as well would do it twice.
  const auto content = ReadPage(source, kind, layout, KeyRules{true, nullptr}, page);
  if (!content) return false;
  if (content->leaf) {
    out.insert(out.end(), content->entries.begin(), content->entries.end());
    return true;
  }
  for (const IndexEntry& entry : content->entries) {
    if (!CollectLeaves(source, kind, layout, entry.child, depth + 1, pagesLeft, out)) return false;
  }
  // The last child holds what comes after the last entry, so it must be visited last to keep the
  // order.
  return !content->hasLastChild ||
         CollectLeaves(source, kind, layout, content->lastChild, depth + 1, pagesLeft, out);
}

std::string BaseNameOf(std::string_view path) {
  std::string_view name = os::FileNamePart(path);
  name = name.substr(0, name.find('.'));
  return std::string(name.substr(0, kTagNameRoom));
}

struct Opened {
  std::unique_ptr<IndexFile::Source> source;
  const IndexKind* kind = nullptr;
  std::string header;
  std::vector<IndexTag> tags;
};

// The part that ListTags and Open share. The header and the tags are copies, so they stay valid
// when Open later replaces the source by a tag's own file.
std::optional<Opened> OpenAndRecognise(std::string_view path, const KeyRules& rules,
                                       IndexError& error) {
  Opened opened;
  opened.source = IndexFile::Source::Open(path);
  if (!opened.source) {
    error = IndexError::CannotOpen;
    return std::nullopt;
  }
  const bool tagFile = strcasecmp(std::string(os::FindExtension(path)).c_str(), ".wdx") == 0;
  const auto header = opened.source->Header(tagFile ? 14 : kHeaderRead);
  if (!header) {
    error = IndexError::ReadFailed;
    return std::nullopt;
  }
  opened.header = *header;
  opened.kind = RecogniseIndexKind(opened.header, os::FindExtension(path), error);
  if (opened.kind == nullptr) return std::nullopt;
  const IndexKind& kind = *opened.kind;
  const IndexSource& source = *opened.source;
  // Handed to ReadTags for kinds that keep their tags in a tree. The allowance is the number of
  // whole pages and one more: a file of 10240 bytes with pages of 1024 allows 11 reads. The lambda
  // refers to locals and is good only during that call.
  const TreeWalk walk = [&](const IndexLayout& layout) -> std::optional<std::vector<IndexEntry>> {
    std::vector<IndexEntry> entries;
    std::int64_t pagesLeft = source.Length() / layout.pageSize + 1;
    if (!CollectLeaves(source, kind, layout, layout.root, 0, pagesLeft, entries))
      return std::nullopt;
    return entries;
  };
  try {
    opened.tags = kind.ReadTags(source, opened.header, walk);
  } catch (const MalformedData&) {
    error = IndexError::BadHeader;
    return std::nullopt;
  }
  // Tag names are compared and listed in ANSI, so names from an OEM file are converted here, once
  // for both callers.
  if (!rules.ansiText) {
    for (IndexTag& tag : opened.tags) tag.name = os::OemToAnsi(tag.name);
  }
  return opened;
}

// Kind 0 is the form with a single tree. A kind that shares its ReadTags function has no tags to
// choose from.
bool HasTags(const IndexKind& kind) { return kind.ReadTags != IndexKindNumber(0).ReadTags; }

}  // namespace

// The rules are copied, but the collation in them is a pointer, so the caller's collation must
// outlive the IndexFile.
IndexFile::IndexFile(std::unique_ptr<Source> source, const IndexKind& kind, IndexLayout layout,
                     const KeyRules& rules)
    : source_(std::move(source)), kind_(kind), layout_(std::move(layout)), rules_(rules) {}

IndexFile::~IndexFile() = default;

std::optional<std::vector<std::string>> IndexFile::ListTags(std::string_view path,
                                                            const KeyRules& rules,
                                                            IndexError& error) {
  const auto opened = OpenAndRecognise(path, rules, error);
  if (!opened) return std::nullopt;
  std::vector<std::string> names;
  for (const IndexTag& tag : opened->tags) names.push_back(tag.name);
  return names;
}

std::unique_ptr<IndexFile> IndexFile::Open(std::string_view path, std::string_view tagName,
                                           const KeyRules& rules, IndexError& error) {
  auto opened = OpenAndRecognise(path, rules, error);
  if (!opened) return nullptr;
  const IndexKind* kind = opened->kind;
  const IndexTag* tag = nullptr;
  if (HasTags(*kind)) {
    // Without a tag name, the tag named like the file is wanted: orders.cdx asks for "orders".
    // Upper and lower case do not matter in the comparison.
    const std::string wanted = tagName.empty() ? BaseNameOf(path) : std::string(tagName);
    const auto found = std::ranges::find_if(opened->tags, [&](const IndexTag& candidate) {
      return strcasecmp(candidate.name.c_str(), wanted.c_str()) == 0;
    });
    if (found == opened->tags.end()) {
      error = IndexError::TagNotFound;
      return nullptr;
    }
    tag = &*found;
  }
  IndexLayout layout;
  layout.kind = kind->number;
  try {
    // ReadLayout returns a value only when it refuses the file; an empty result means that the
    // layout is filled in.
    if (const auto refused = kind->ReadLayout(*opened->source, opened->header, tag, layout)) {
      error = *refused;
      return nullptr;
    }
    if (!layout.treeFile.empty()) {
      // The tag's tree is a file of its own, with a header of the single-tree form.
      opened->source = Source::Open(layout.treeFile);
      if (!opened->source) {
        error = IndexError::CannotOpen;
        return nullptr;
      }
      const auto header = opened->source->Header(kHeaderRead);
      if (!header) {
        error = IndexError::ReadFailed;
        return nullptr;
      }
      // The single-tree form reads this header into the same layout, but the pages are still
      // decoded by the kind recognised first, which is what the constructor receives.
      const IndexKind& form = IndexKindNumber(0);
      if (const auto refused = form.ReadLayout(*opened->source, *header, nullptr, layout)) {
        error = *refused;
        return nullptr;
      }
    }
  } catch (const MalformedData&) {
    error = IndexError::BadHeader;
    return nullptr;
  }
  // The length must be a whole number of pages, give or take one extra byte: with pages of 1024,
  // lengths of 4096 and 4097 pass and 4098 is refused. The expression must have 1 to 254
  // characters and the key a length of 1 to 250.
  const std::int64_t slack = opened->source->Length() % layout.pageSize;
  const int expression = static_cast<int>(layout.expression.size());
  if (slack > 1 || expression < 1 || expression > kLongestExpression || layout.keyLength < 1 ||
      layout.keyLength > kLongestKey) {
    error = IndexError::BadHeader;
    return nullptr;
  }
  error = IndexError::None;
  return std::unique_ptr<IndexFile>(
      new IndexFile(std::move(opened->source), *kind, std::move(layout), rules));
}

// Reads a page and makes it the deepest level. On failure path_ is unchanged and error_ is set,
// which lets Next and Previous tell a fault from the end of the index.
bool IndexFile::Push(std::uint32_t page, int position) {
  if (std::ssize(path_) >= kMaxLevels) {
    error_ = IndexError::BadHeader;
    return false;
  }
  auto content = ReadPage(*source_, kind_, layout_, rules_, page);
  if (!content) {
    error_ = IndexError::ReadFailed;
    return false;
  }
  // This may move the levels in memory, so a reference to a Level taken before a Push must not be
  // used after it.
  path_.push_back({page, std::move(*content), position, false});
  return true;
}

// Child i lies to the left of entry i, and the last child to the right of the last entry. With 3
// entries, 0 to 2 are the entries' own children, 3 is the last child if there is one, and 4 gives
// null.
std::optional<std::uint32_t> IndexFile::ChildAt(const Level& level, int child) const {
  const IndexPage& page = level.content;
  const int count = static_cast<int>(page.entries.size());
  if (child >= 0 && child < count) return page.entries[child].child;
  if (child == count && page.hasLastChild) return page.lastChild;
  return std::nullopt;
}

// Goes down from `page` to the first (or last) entry below it.
bool IndexFile::DescendToEdge(std::uint32_t page, bool leftmost) {
  // False without error_ set means that the way ended in an empty leaf or a missing child. The
  // pages pushed so far stay in path_, so callers have to clear it.
  while (true) {
    if (!Push(page, 0)) return false;
    Level& level = path_.back();
    const int count = static_cast<int>(level.content.entries.size());
    if (level.content.leaf) {
      if (count == 0) return false;
      level.position = leftmost ? 0 : count - 1;
      return true;
    }
    // For the last entry of a page with 3 entries, the way leads through position 3 if there is a
    // last child, else through position 2.
    level.position = leftmost ? 0 : (level.content.hasLastChild ? count : count - 1);
    const auto child = ChildAt(level, level.position);
    if (!child) return false;
    page = *child;
  }
}

// Valid only while place_ is OnEntry. The deepest level is then a leaf, or an interior page with
// onEntry set, and position names an entry in either case.
const IndexEntry& IndexFile::CurrentEntry() const {
  const Level& level = path_.back();
  return level.content.entries[level.position];
}

void IndexFile::Rewind() {
  // No page is read here; the next StepForward goes down from the root to the first entry.
  path_.clear();
  place_ = Place::BeforeFirst;
}

void IndexFile::WindToEnd() {
  path_.clear();
  place_ = Place::PastLast;
}

// Puts the cursor on the first entry whose key is not below the one sought. `record` is written
// only for Exact and After.
SeekResult IndexFile::Seek(std::string_view key, std::uint32_t& record) {
  const std::string search = EncodeKey(key, layout_);
  path_.clear();
  // Set ahead of the search, so that each early return leaves the cursor past the last entry.
  place_ = Place::PastLast;
  std::uint32_t page = layout_.root;
  while (true) {
    if (!Push(page, 0)) return SeekResult::Error;
    Level& level = path_.back();
    const auto& entries = level.content.entries;
    // Equal keys stop the search at the leftmost entry, and the way goes into its left child, so
    // the first of several duplicates is found. With entries 10 and 20, a search for 20 goes into
    // child 1 and one for 25 into child 2, the last.
    const auto found = std::ranges::find_if(entries, [&](const IndexEntry& entry) {
      return CompareKeys(entry.key, search, layout_, rules_) >= 0;
    });
    const int at = static_cast<int>(found - entries.begin());
    if (level.content.leaf) {
      // An empty root means an index without keys. An empty leaf further down is treated like one
      // whose keys are all smaller.
      if (entries.empty() && path_.size() == 1) return SeekResult::End;
      level.position = at;
      if (found == entries.end()) {
        // Nothing here is as large: the next entry is the nearest interior one still ahead, in
        // kinds whose interior entries are records, and otherwise there is none.
        path_.pop_back();
        // A position equal to the number of entries means that the way led through the last child,
        // so this page has no entry still ahead and is dropped too.
        while (!path_.empty() &&
               !(kind_.recordsInInterior &&
                 path_.back().position < std::ssize(path_.back().content.entries))) {
          path_.pop_back();
        }
        if (path_.empty()) return SeekResult::End;
        path_.back().onEntry = true;
      }
      place_ = Place::OnEntry;
      record = CurrentEntry().record;
      return CompareKeys(CurrentEntry().key, search, layout_, rules_) == 0 ? SeekResult::Exact
                                                                           : SeekResult::After;
    }
    level.position = at;
    const auto child = ChildAt(level, at);
    if (!child) return SeekResult::End;
    page = *child;
  }
}

bool IndexFile::StepForward() {
  if (place_ == Place::PastLast) return false;
  // place_ is set to PastLast before going down, so an empty or unreadable tree leaves the cursor
  // at the end.
  if (place_ == Place::BeforeFirst) {
    path_.clear();
    place_ = Place::PastLast;
    if (!DescendToEdge(layout_.root, true)) return false;
    place_ = Place::OnEntry;
    return true;
  }
  Level& deepest = path_.back();
  if (deepest.content.leaf && deepest.position + 1 < std::ssize(deepest.content.entries)) {
    ++deepest.position;
    return true;
  }
  if (deepest.onEntry) {
    // After an interior record come the keys of the child to its right.
    deepest.onEntry = false;
    // The child to the right of entry i is child i + 1. With onEntry cleared, position again means
    // the child gone into.
    ++deepest.position;
    const auto child = ChildAt(deepest, deepest.position);
    if (child && DescendToEdge(*child, true)) return true;
    place_ = Place::PastLast;
    return false;
  }
  // The leaf is used up, so the climb begins. With entries 10 and 20 and records in interior
  // pages, the order is child 0, 10, child 1, 20, last child: after child i comes entry i, and
  // after the last child the climb goes on.
  path_.pop_back();
  while (!path_.empty()) {
    Level& level = path_.back();
    if (kind_.recordsInInterior && level.position < std::ssize(level.content.entries)) {
      level.onEntry = true;
      return true;
    }
    // Here interior entries are no records, so the walk goes straight to the next child. If the
    // way down fails, the walk ends rather than trying further children, and `level` may no longer
    // be valid by then.
    if (!kind_.recordsInInterior) {
      if (const auto child = ChildAt(level, level.position + 1)) {
        ++level.position;
        if (DescendToEdge(*child, true)) return true;
        break;
      }
    }
    path_.pop_back();
  }
  place_ = Place::PastLast;
  path_.clear();
  return false;
}

bool IndexFile::StepBack() {
  if (place_ == Place::BeforeFirst) return false;
  if (place_ == Place::PastLast) {
    path_.clear();
    place_ = Place::BeforeFirst;
    if (!DescendToEdge(layout_.root, false)) return false;
    place_ = Place::OnEntry;
    return true;
  }
  Level& deepest = path_.back();
  if (deepest.content.leaf && deepest.position > 0) {
    --deepest.position;
    return true;
  }
  if (deepest.onEntry) {
    // Before an interior record come the keys of the child to its left.
    deepest.onEntry = false;
    // The position stays as it is: the child to the left of entry i is child i, whereas
    // StepForward has to add 1.
    const auto child = ChildAt(deepest, deepest.position);
    if (child && DescendToEdge(*child, false)) return true;
    place_ = Place::BeforeFirst;
    return false;
  }
  path_.pop_back();
  while (!path_.empty()) {
    Level& level = path_.back();
    // Coming up from child i, the entry before it is i - 1: from child 2 the walk steps back to
    // entry 1 and, on the next call, into child 1. From child 0 nothing lies before on this page,
    // so the climb goes on.
    if (level.position > 0) {
      --level.position;
      if (kind_.recordsInInterior) {
        level.onEntry = true;
        return true;
      }
      if (const auto child = ChildAt(level, level.position); child && DescendToEdge(*child, false))
        return true;
      break;
    }
    path_.pop_back();
  }
  place_ = Place::BeforeFirst;
  path_.clear();
  return false;
}

StepResult IndexFile::Deliver(StepResult result, IndexKey& out) {
  if (result != StepResult::Done) return result;
  const IndexEntry& entry = CurrentEntry();
  // The keys held in path_ are already in ANSI, so the rules say so whatever the file's own text
  // is; otherwise they would be converted a second time.
  out.key = DecodeKey(entry.key, layout_, KeyRules{true, rules_.collation});
  out.record = entry.record;
  return StepResult::Done;
}

StepResult IndexFile::Next(IndexKey& out) {
  error_ = IndexError::None;
  // Taken before the step, because StepForward changes place_. Finding nothing from the very start
  // means an empty index; finding nothing later is just the end.
  const bool fromStart = place_ == Place::BeforeFirst;
  if (StepForward()) return Deliver(StepResult::Done, out);
  // A failed step can leave pages of an unfinished way down in path_, so the cursor is brought
  // into the plain end state here. After an error, a further Next reports PastLast.
  place_ = Place::PastLast;
  path_.clear();
  if (error_ != IndexError::None) return StepResult::Error;
  return fromStart ? StepResult::Empty : StepResult::PastLast;
}

StepResult IndexFile::Previous(IndexKey& out) {
  error_ = IndexError::None;
  // The mirror of Next: finding nothing on the way back from the very end means that the index is
  // empty.
  const bool fromEnd = place_ == Place::PastLast;
  if (StepBack()) return Deliver(StepResult::Done, out);
  place_ = Place::BeforeFirst;
  path_.clear();
  if (error_ != IndexError::None) return StepResult::Error;
  return fromEnd ? StepResult::Empty : StepResult::BeforeFirst;
}

// Moves nothing and reads no page. After a Seek this is how a caller gets the key itself, since
// Seek hands back only the record number.
StepResult IndexFile::Current(IndexKey& out) {
  if (place_ == Place::BeforeFirst) return StepResult::BeforeFirst;
  if (place_ == Place::PastLast || path_.empty()) return StepResult::PastLast;
  return Deliver(StepResult::Done, out);
}

}  // namespace zdk::dictionary
