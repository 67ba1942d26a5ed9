// Every kind of index against a plain sorted list of the same keys: a full walk both ways, a seek
// for every key and for the gaps between them, and stepping on from where a seek landed.

#include "data/dictionary/index/index_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/os/file.h"
#include "tests/support/index_writer.h"
#include "tests/support/scratch_directory.h"
#include "zdk/bytes.h"

namespace zdk::dictionary {
namespace {

using testing::IndexWriterKey;
using testing::IndexWriterOptions;
using testing::IndexWriterTag;
using testing::PaddedKey;
using testing::WriteIndexFile;

// The longest text key, such as K499ZZZZZ, has 9 characters, so a padded key ends in at least one
// space. The seeks rely on that to form their gaps.
constexpr int kKeyLength = 10;

// Kinds 0 to 4 share one extension. IndexFile::Open is not told the kind, so it has only the file
// and its name to go by.
const char* ExtensionOf(int kind) {
  switch (kind) {
    case 5:
      return ".idx";
    case 6:
      return ".cdx";
    case 7:
      return ".wdx";
    case 8:
      return ".nsx";
    default:
      return ".ndx";
  }
}

// Keys with duplicates and runs of repeated characters, in order, each with its record number.
std::vector<IndexWriterKey> TextKeys(int count, bool descending) {
  // The count is the seed, so the same count gives the same keys on each run and a failure can be
  // repeated.
  std::mt19937 random(count);
  std::vector<IndexWriterKey> keys;
  for (int record = 1; record <= count; ++record) {
    std::string key = "K" + std::to_string(random() % 500);
    if (record % 7 == 0) key += "ZZZZZ";  // a run that kind 8 codes
    keys.push_back({PaddedKey(key, kKeyLength), static_cast<std::uint32_t>(record)});
  }
  // The sort has to be stable: equal keys stay in the order of their record numbers, descending or
  // not, and the walks compare records as well as keys.
  std::ranges::stable_sort(keys, [&](const IndexWriterKey& a, const IndexWriterKey& b) {
    return descending ? a.key > b.key : a.key < b.key;
  });
  return keys;
}

// The index is declared after the directory, so it is destroyed first and lets go of its file
// before the directory goes.
struct Fixture {
  ScratchDirectory directory;
  std::string path;
  std::unique_ptr<IndexFile> index;
};

// Writes the tags into one file and opens the tag named by open. An empty name picks the tag
// called like the file, which is DICT here. The small fan-out spreads even a few dozen keys over
// several pages, so that walks and seeks have to cross from page to page.
std::unique_ptr<Fixture> Write(int kind, const std::vector<IndexWriterTag>& tags,
                               std::string_view open, int fanOut = 3) {
  auto fixture = std::make_unique<Fixture>();
  fixture->path = fixture->directory.File(std::string("DICT") + ExtensionOf(kind));
  WriteIndexFile(fixture->path, tags, IndexWriterOptions{kind, fanOut, 3});
  IndexError error = IndexError::None;
  fixture->index = IndexFile::Open(fixture->path, open, {true, nullptr}, error);
  EXPECT_EQ(error, IndexError::None) << "kind " << kind;
  return fixture;
}

// Key type and class keep the writer's defaults, which suit texts; the test of number keys fills
// in its tags itself. The keys must come in the index's order already, largest first for a
// descending tag.
IndexWriterTag TagOf(std::string name, std::vector<IndexWriterKey> keys, bool descending = false) {
  IndexWriterTag tag;
  tag.name = std::move(name);
  tag.keys = std::move(keys);
  tag.keyLength = kKeyLength;
  tag.descending = descending;
  return tag;
}

// Collects entries until a step gives something other than Done. An empty index must then report
// Empty and a filled one PastLast, so a walk that stops on an error fails here even if its caller
// looks only at the keys.
std::vector<IndexWriterKey> WalkForward(IndexFile& index) {
  std::vector<IndexWriterKey> seen;
  index.Rewind();
  IndexKey key;
  StepResult step;
  while ((step = index.Next(key)) == StepResult::Done) seen.push_back({key.key, key.record});
  EXPECT_EQ(step, seen.empty() ? StepResult::Empty : StepResult::PastLast);
  return seen;
}

std::vector<IndexWriterKey> WalkBackward(IndexFile& index) {
  std::vector<IndexWriterKey> seen;
  index.WindToEnd();
  IndexKey key;
  StepResult step;
  while ((step = index.Previous(key)) == StepResult::Done) seen.push_back({key.key, key.record});
  EXPECT_EQ(step, seen.empty() ? StepResult::Empty : StepResult::BeforeFirst);
  // Turned round so that the result can be compared with the same list as a forward walk.
  std::ranges::reverse(seen);
  return seen;
}

// The record number counts too, so duplicates that come back in another order make the lists
// differ.
bool SameKeys(const std::vector<IndexWriterKey>& a, const std::vector<IndexWriterKey>& b) {
  return std::ranges::equal(a, b, [](const IndexWriterKey& x, const IndexWriterKey& y) {
    return x.key == y.key && x.record == y.record;
  });
}

// Seeks every key and the gap after it; the answer must be the first entry of the list at or after
// the key, and stepping on from there must give the list's next entry.
void ExpectSeeksMatch(IndexFile& index, const std::vector<IndexWriterKey>& keys, bool descending,
                      int kind) {
  // Tells whether an entry lies at or after the sought key in the index's own direction, so a
  // descending index looks for the first entry that is not larger.
  const auto follows = [&](const std::string& entry, const std::string& sought) {
    return descending ? entry <= sought : entry >= sought;
  };
  std::vector<std::string> probes;
  for (const IndexWriterKey& key : keys) {
    probes.push_back(key.key);
    std::string gap = key.key;
    // Only the last padding space is replaced. K12 with its padding becomes a probe that sorts
    // after K12 but still before K120, since the space in fourth place is less than the 0.
    // Descending, the character below the space puts the probe just past the key on the other
    // side.
    gap.back() = descending ? ' ' - 1 : '~';  // just after this key in the index's order
    probes.push_back(gap);
  }
  // Lies beyond the last key in either direction, as the text keys begin with K. For an empty list
  // it is the only probe, and End is the only right answer.
  probes.push_back(descending ? std::string("A") : std::string("ZZZZZZZZZZ"));
  for (const std::string& probe : probes) {
    // A search from the front finds the first of several equal keys, which is where the seek has
    // to land.
    const auto expected = std::ranges::find_if(
        keys, [&](const IndexWriterKey& entry) { return follows(entry.key, probe); });
    std::uint32_t record = 0;
    const SeekResult result = index.Seek(probe, record);
    if (expected == keys.end()) {
      EXPECT_EQ(result, SeekResult::End) << "kind " << kind << " seeking " << probe;
      continue;
    }
    EXPECT_EQ(result, expected->key == probe ? SeekResult::Exact : SeekResult::After)
        << "kind " << kind << " seeking " << probe;
    EXPECT_EQ(record, expected->record) << "kind " << kind << " seeking " << probe;
    IndexKey next;
    const auto after = expected + 1;
    // The seek has already delivered the entry it landed on, so the first step must give the one
    // after it and not the same one again.
    const StepResult step = index.Next(next);
    if (after == keys.end()) {
      EXPECT_EQ(step, StepResult::PastLast) << "kind " << kind << " after " << probe;
    } else {
      EXPECT_EQ(step, StepResult::Done) << "kind " << kind << " after " << probe;
      EXPECT_EQ(next.key, after->key) << "kind " << kind << " after " << probe;
      EXPECT_EQ(next.record, after->record) << "kind " << kind << " after " << probe;
    }
  }
}

class EveryKind : public ::testing::TestWithParam<int> {};

TEST_P(EveryKind, WalksAndSeeksLikeASortedList) {
  const int kind = GetParam();
  // The counts run from an empty index and a single key up to 60 keys, far more than the fan-out
  // of 3.
  for (const int count : {0, 1, 2, 7, 60}) {
    const auto keys = TextKeys(count, false);
    const auto fixture = Write(kind, {TagOf("DICT", keys)}, "");
    ASSERT_NE(fixture->index, nullptr) << "kind " << kind;
    IndexFile& index = *fixture->index;
    EXPECT_TRUE(SameKeys(WalkForward(index), keys)) << "kind " << kind << ", " << count << " keys";
    EXPECT_TRUE(SameKeys(WalkBackward(index), keys)) << "kind " << kind << ", " << count;
    ExpectSeeksMatch(index, keys, false, kind);
  }
}

TEST_P(EveryKind, StepsBackFromWhereASeekLanded) {
  const int kind = GetParam();
  const auto keys = TextKeys(40, false);
  const auto fixture = Write(kind, {TagOf("DICT", keys)}, "");
  IndexFile& index = *fixture->index;
  for (std::size_t at = 0; at < keys.size(); at += 3) {
    std::uint32_t record = 0;
    ASSERT_EQ(index.Seek(keys[at].key, record), SeekResult::Exact);
    // Duplicates: the seek lands on the first of them.
    const std::size_t first = static_cast<std::size_t>(
        std::ranges::find(keys, keys[at].key, &IndexWriterKey::key) - keys.begin());
    IndexKey previous;
    if (first == 0) {
      // No entry precedes the first, so stepping back must say so and not return the landing
      // entry.
      EXPECT_EQ(index.Previous(previous), StepResult::BeforeFirst);
    } else {
      ASSERT_EQ(index.Previous(previous), StepResult::Done) << "kind " << kind;
      EXPECT_EQ(previous.key, keys[first - 1].key) << "kind " << kind;
      EXPECT_EQ(previous.record, keys[first - 1].record) << "kind " << kind;
    }
  }
}

// The range leaves out its end, so the kinds are 0 to 8. A new kind needs a larger end here and,
// unless .ndx suits it, a case in ExtensionOf.
INSTANTIATE_TEST_SUITE_P(Index, EveryKind, ::testing::Range(0, 9));

TEST(Index, DescendingTagsRunFromTheLargestKey) {
  for (const int kind : {1, 3, 6, 8}) {
    const auto keys = TextKeys(45, true);
    const auto fixture = Write(kind, {TagOf("DICT", keys, true)}, "");
    ASSERT_NE(fixture->index, nullptr) << "kind " << kind;
    EXPECT_TRUE(fixture->index->Layout().descending) << "kind " << kind;
    EXPECT_TRUE(SameKeys(WalkForward(*fixture->index), keys)) << "kind " << kind;
    ExpectSeeksMatch(*fixture->index, keys, true, kind);
  }
}

TEST(Index, TagsAreFoundByNameOrByTheFileName) {
  for (const int kind : {3, 6, 7, 8}) {
    const auto names = TextKeys(20, false);
    auto numbers = TextKeys(9, false);
    // Makes these keys differ from the other tags', so that opening the wrong tag shows. The
    // change can upset their order, as K199 and K200 would become KX99 and KX00, so this tag is
    // walked but must not be used for seeks.
    for (IndexWriterKey& key : numbers) key.key[1] = 'X';
    const auto fixture = Write(
        kind, {TagOf("NAMES", names), TagOf("Other", numbers), TagOf("DICT", names)}, "other");
    ASSERT_NE(fixture->index, nullptr) << "kind " << kind;
    EXPECT_TRUE(SameKeys(WalkForward(*fixture->index), numbers)) << "kind " << kind;

    IndexError error = IndexError::None;
    const auto listed = IndexFile::ListTags(fixture->path, {true, nullptr}, error);
    ASSERT_TRUE(listed) << "kind " << kind;
    // The tags may be listed in any order, so the names are sorted before the comparison. Their
    // spelling is kept: Other comes back as written although it was opened as other.
    std::vector<std::string> sorted = *listed;
    std::ranges::sort(sorted);
    EXPECT_EQ(sorted, (std::vector<std::string>{"DICT", "NAMES", "Other"})) << "kind " << kind;

    // With no tag named, the file's own name DICT chooses the tag, which is the last of the three
    // written and not simply the first.
    const auto byFileName = IndexFile::Open(fixture->path, "", {true, nullptr}, error);
    ASSERT_NE(byFileName, nullptr) << "kind " << kind;
    EXPECT_TRUE(SameKeys(WalkForward(*byFileName), names)) << "kind " << kind;

    EXPECT_EQ(IndexFile::Open(fixture->path, "NONE", {true, nullptr}, error), nullptr);
    EXPECT_EQ(error, IndexError::TagNotFound) << "kind " << kind;
  }
}

std::string StoredDouble(double value) { return std::string(BytesOf(value)); }
// Copies at most the size of a double, and bytes that a shorter key lacks stay zero.
double DoubleOf(std::string_view bytes) {
  double value = 0;
  std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
  return value;
}

TEST(Index, NumberKeysSortAndReadBackAsNumbers) {
  const std::vector<double> numbers = {-1e9, -250.5, -3, -0.25, 0, 0.125, 1, 2, 99.5, 1e7, 3e12};
  struct Case {
    int kind;
    char keyType;
    int keyClass;
    int keyLength;
  };
  for (const Case test : {Case{0, 'N', 0, 8}, Case{3, 'N', 0, 12}, Case{3, 'D', 0, 8},
                          Case{4, 'N', 3, 4}, Case{4, 'N', 5, 8}, Case{8, 'N', 0, 8}}) {
    // EncodeKey needs a layout before there is a file to read one from, so this one is filled in
    // by hand. It must agree with the tag below, because the file is written from the tag and
    // decoded by the layout found in it.
    IndexLayout layout;
    layout.kind = test.kind;
    layout.keyType = test.keyType == 'N' ? KeyType::Number : KeyType::Date;
    layout.keyClass = test.keyClass;
    layout.keyLength = test.keyLength;
    IndexWriterTag tag;
    tag.name = "DICT";
    tag.keyType = test.keyType;
    tag.keyClass = test.keyClass;
    tag.keyLength = test.keyLength;
    std::uint32_t record = 0;
    for (const double number : numbers) {
      // A 4-byte integer key cannot hold fractions or values such as 3e12. Six of the eleven
      // numbers remain, and since the skip comes before the record number is raised, they are
      // numbered 1 to 6 without gaps.
      if (test.keyClass == 3 && (std::abs(number) > 2e9 || number != std::trunc(number))) continue;
      tag.keys.push_back({EncodeKey(StoredDouble(number), layout), ++record});
    }
    // Kinds that compare bytes need codings that sort like the numbers.
    if (test.kind == 8 || (test.kind == 3 && test.keyType == 'N')) {
      EXPECT_TRUE(std::ranges::is_sorted(tag.keys, {}, &IndexWriterKey::key)) << test.kind;
    }
    const auto fixture = Write(test.kind, {tag}, "");
    ASSERT_NE(fixture->index, nullptr) << "kind " << test.kind;
    std::vector<double> read;
    fixture->index->Rewind();
    IndexKey key;
    while (fixture->index->Next(key) == StepResult::Done) {
      double value = 0;
      ASSERT_GE(key.key.size(), sizeof value);
      std::memcpy(&value, key.key.data(), sizeof value);
      read.push_back(value);
    }
    if (test.kind == 3 && test.keyType == 'N') {
      // The walk returns these keys in their coded form, which does not read as a double, so only
      // their number is compared.
      EXPECT_EQ(read.size(), record) << "kind 3 decimal keys stay coded";
    } else {
      std::vector<double> expected;
      for (const IndexWriterKey& stored : tag.keys) {
        // The expected values are decoded from the stored keys and not taken from the list above,
        // so whatever the coding itself does to a number counts equally on both sides.
        expected.push_back(DoubleOf(DecodeKey(stored.key, fixture->index->Layout(), {})));
      }
      EXPECT_EQ(read, expected) << "kind " << test.kind;
      EXPECT_TRUE(std::ranges::is_sorted(read)) << "kind " << test.kind;
    }
    std::uint32_t found = 0;
    // Seeks take the plain double and not the coded key, so the index has to encode it first. The
    // value 1 is among the keys of each case, and 1.5 falls between 1 and 2.
    EXPECT_EQ(fixture->index->Seek(StoredDouble(1), found), SeekResult::Exact) << test.kind;
    // An integer key holds the whole part only.
    EXPECT_EQ(fixture->index->Seek(StoredDouble(1.5), found),
              test.keyClass == 3 ? SeekResult::Exact : SeekResult::After)
        << test.kind;
  }
}

TEST(Index, DamagedFilesAreRefused) {
  ScratchDirectory directory;
  const auto keys = TextKeys(30, false);
  IndexError error = IndexError::None;
  const KeyRules rules{true, nullptr};

  EXPECT_EQ(IndexFile::Open(directory.File("MISSING.NDX"), "", rules, error), nullptr);
  EXPECT_EQ(error, IndexError::CannotOpen);

  // A length that is not a whole number of pages, give or take one byte.
  const std::string cut = directory.File("CUT.NDX");
  // The tag is named like the file, so that opening without a name could succeed and only the cut
  // length is left to refuse.
  WriteIndexFile(cut, {TagOf("CUT", keys)}, {0, 3, 3});
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 100);
  EXPECT_EQ(IndexFile::Open(cut, "", rules, error), nullptr);
  EXPECT_EQ(error, IndexError::BadHeader);

  // 48 tags are more than this kind accepts. The file is refused as a whole, although T1 is one of
  // the tags written.
  std::vector<IndexWriterTag> many(48, TagOf("T", keys));
  for (std::size_t tag = 0; tag < many.size(); ++tag) many[tag].name = "T" + std::to_string(tag);
  const std::string tooMany = directory.File("MANY.NSX");
  WriteIndexFile(tooMany, many, {8, 3, 3});
  EXPECT_EQ(IndexFile::Open(tooMany, "T1", rules, error), nullptr);
  EXPECT_EQ(error, IndexError::BadHeader);
}

TEST(Index, APageThatLeadsBackToTheRootEndsTheSearch) {
  ScratchDirectory directory;
  const std::string path = directory.File("LOOP.NDX");
  WriteIndexFile(path, {TagOf("LOOP", TextKeys(40, false))}, {0, 3, 3});
  // Point the root's first child at the root itself.
  std::string bytes = *os::ReadWholeFile(path);
  // The header begins with the number of the root page. Pages are 512 bytes long, and the root's
  // first child number stands 4 bytes into its page.
  const std::uint32_t root = ByteReader(bytes).U32();
  std::memcpy(bytes.data() + root * 512 + 4, &root, sizeof root);
  // The stream is a temporary that closes at the end of this statement, so the changed bytes are
  // in the file before it is opened below.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());

  IndexError error = IndexError::None;
  const auto index = IndexFile::Open(path, "", {true, nullptr}, error);
  // Opening still succeeds, as the loop shows only when a search goes down the tree.
  ASSERT_NE(index, nullptr);
  std::uint32_t record = 0;
  // K0 sorts before or with the smallest key, so the search takes the first child, which is the
  // changed one. It must end with an error and not circle for ever, and so must the first step
  // after a rewind.
  EXPECT_EQ(index->Seek("K0", record), SeekResult::Error);
  IndexKey key;
  index->Rewind();
  EXPECT_EQ(index->Next(key), StepResult::Error);
}

}  // namespace
}  // namespace zdk::dictionary
