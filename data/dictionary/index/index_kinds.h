// The nine kinds of index file that a dictionary may come with, each described by how its header
// is recognised and read and how its pages decode.

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/dictionary/index/index_layout.h"
#include "zdk/bytes.h"

namespace zdk::dictionary {

// The bytes of the file that is being opened.
class IndexSource {
 public:
  // Null on a failed or short read.
  virtual std::optional<std::string> Read(std::int64_t position, std::size_t size) const = 0;
  virtual std::int64_t Length() const = 0;
  virtual const std::string& Path() const = 0;

 protected:
  ~IndexSource() = default;
};

// The leaf entries of a tree, in order; kinds whose tag directory is itself a tree list their
// tags through it.
using TreeWalk = std::function<std::optional<std::vector<IndexEntry>>(const IndexLayout&)>;

struct IndexKind {
  int number = 0;
  int headerSize = 1024;
  bool recordsInInterior = false;  // an interior entry is a record, not only a signpost

  // Whether a file of that extension and header is of this kind. A file that is plainly meant to
  // be of the kind but is inconsistent gives an error instead.
  std::optional<IndexError> (*Recognise)(std::string_view header,
                                         std::string_view extension) = nullptr;
  // The tags of a file of several trees; empty for a file of one.
  std::vector<IndexTag> (*ReadTags)(const IndexSource& file, std::string_view header,
                                    const TreeWalk& walk) = nullptr;
  // The layout of the file's tree, or of the tag's.
  std::optional<IndexError> (*ReadLayout)(const IndexSource& file, std::string_view header,
                                          const IndexTag* tag, IndexLayout& layout) = nullptr;
  std::int64_t (*PagePosition)(std::uint32_t page, int pageSize) = nullptr;
  // Throws MalformedData for a page whose counts run off its end.
  IndexPage (*DecodePage)(ByteReader page, const IndexLayout& layout) = nullptr;
};

// Finds the kind of a file in the order that keeps look-alike headers apart. Null with the error
// when none fits.
const IndexKind* RecogniseIndexKind(std::string_view header, std::string_view extension,
                                    IndexError& error);

// The kind whose pages a tag's own file has (the tags of kind 7 live in files of kind 0 form).
const IndexKind& IndexKindNumber(int number);

}  // namespace zdk::dictionary
