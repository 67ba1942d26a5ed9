/*
 * Checks a sort that works within a limited pool and forms runs when the data outgrows it, by
 * comparing its output with std::stable_sort over the same items. A scripted pass feeds it: Read
 * loads the next item into two fields, FillSlots tags the record with the item's index, and Write
 * appends that index to the output, so a finished file is the permutation the sort chose. Further
 * tests compare pairs of sort records directly, check the helpers for pool size and run file
 * names, and use a record engine to see selected records replayed in sorted order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>

#include "data/sort/external_sort.h"
#include "data/sort/record_sorts.h"
#include "tests/data/record_fixture.h"
#include "tests/support/scratch_directory.h"
#include "zdk/bytes.h"

namespace zdk::test {
namespace {

struct Item {
  std::string name;
  double amount = 0;
};

// Sorts items by name, ascending, then by amount, descending, and writes their indexes.
class ItemPass final : public SortPass {
 public:
  // The fields and the item list are kept by reference, so they must outlive the pass.
  ItemPass(FieldRecord& name, FieldRecord& amount, const std::vector<Item>& items)
      : name_(name), amount_(amount), items_(items) {}

  // Called before each record is written, if set, so that a test can look at the work directory
  // while the output is still being made.
  std::function<void()> duringWrite;
  std::size_t stopAt = SIZE_MAX;  // the user cancels as this item would be read

  bool Start() override {
    next_ = 0;
    return true;
  }
  void Finish() override {}
  Status Read() override {
    // Tested ahead of the end of the data: with stopAt at 150, items 0 to 149 are read and the
    // next call stops.
    if (next_ == stopAt) return Status::Stopped;
    if (next_ == items_.size()) return Status::EndOfData;
    name_.current.value.text = items_[next_].name;
    amount_.current.value.number = items_[next_].amount;
    ++next_;
    return Status::Ok;
  }
  void FillSlots(std::span<std::uint32_t> slots) override {
    // Read has already moved on by one, so the item now in the fields is next_ - 1. This relies on
    // a preceding Read that returned Ok; with next_ at 0 the subtraction would wrap around.
    slots[0] = static_cast<std::uint32_t>(next_ - 1);
  }
  bool Write(os::BufferedWriter& output, std::string_view record) override {
    if (duringWrite) duringWrite();
    // Only the slot goes to the output, not the keys, so the file is a plain row of 32-bit indexes
    // that ReadIndexes can take apart.
    return output.Write(BytesOf(SortRecordSlot(record, 0)));
  }

 private:
  FieldRecord& name_;
  FieldRecord& amount_;
  const std::vector<Item>& items_;
  std::size_t next_ = 0;
};

// Names that differ in case, in a character that the collation makes a variant of 'a', or not at
// all, so that most keys are equal to others.
std::vector<Item> MakeItems(int count) {
  // The literals with \xE4 are in two pieces because a hex escape takes in every hex digit that
  // follows, and b is one.
  const std::vector<std::string> names = {"ab",
                                          "Ab",
                                          "\xE4"
                                          "b",
                                          "b",
                                          "a",
                                          "",
                                          "ba",
                                          "AB"};
  std::vector<Item> items;
  for (int index = 0; index < count; ++index) {
    // Index 0 gives names[0], "ab", with amount 0; index 3 gives (15 + 1) % 8 = 0, "ab" again,
    // with 21 % 4 = 1. Eight names and four amounts make at most 32 different items, so longer
    // lists hold full duplicates that only input order can tell apart.
    items.push_back({names[(index * 5 + index / 3) % names.size()], double((index * 7) % 4)});
  }
  return items;
}

Collation MakeCollation() {
  Collation collation;
  collation.AddEquivalence('a', '\xE4');
  collation.Finish();
  collation.switches.sortIgnoresCase = true;
  return collation;
}

std::vector<std::uint32_t> ReadIndexes(const os::File& file) {
  std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
  EXPECT_TRUE(file.ReadAt(0, bytes));
  ByteReader in(bytes);
  std::vector<std::uint32_t> indexes;
  while (!in.AtEnd()) indexes.push_back(in.U32());
  return indexes;
}

// The iterator's own descriptor is among the entries in every call alike, so a count means
// something only when compared with another one. The path is specific to Linux.
int OpenDescriptors() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator()));
}

// Work files are made in a directory of the test's own.
struct TemporaryDirectoryOfItsOwn {
  ScratchDirectory scratch;
  // Read while the members are initialized, before the constructor body replaces the variable.
  std::string before = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  TemporaryDirectoryOfItsOwn() { setenv("TMPDIR", scratch.Path().c_str(), 1); }
  // The body runs before scratch is destroyed, so the variable stops naming the directory before
  // scratch goes away.
  ~TemporaryDirectoryOfItsOwn() {
    if (before.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", before.c_str(), 1);
    }
  }
  bool IsEmpty() const { return std::filesystem::is_empty(scratch.Path()); }
};

TEST(ExternalSort, SortsAsAStableSortDoesForAnyPoolAndAnyNumberOfRuns) {
  struct Case {
    std::size_t pool;
    int count;
    bool spills;
  };
  // The pools range from one that takes 700 items whole to one of 41 bytes. Lists of no items and
  // of one item are the edges where there is nothing to order.
  const std::vector<Case> cases = {
      {60000, 0, false}, {60000, 1, false}, {60000, 700, false}, {2000, 3000, true},
      {997, 1501, true}, {97, 1000, true},  {41, 300, true},
  };
  const Collation collation = MakeCollation();
  ReportBuilder builder;
  FieldRecord& name = builder.Calculated("NAME", {}, ValueType::Text);
  FieldRecord& amount = builder.Calculated("AMOUNT", {});
  for (const Case& test : cases) {
    const std::vector<Item> items = MakeItems(test.count);
    std::vector<std::uint32_t> expected(items.size());
    std::iota(expected.begin(), expected.end(), 0);
    // Sorts indexes instead of items, to match what the pass writes. Items 0 and 3 are both "ab"
    // with amounts 0 and 1, so 3 goes before 0; items equal in both keys stay in index order.
    std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
      const int names = collation.CollateCompare(items[a].name, items[b].name, true, true);
      return names != 0 ? names < 0 : items[a].amount > items[b].amount;
    });

    // Set up before the sort exists, so that its work files are made in this directory.
    TemporaryDirectoryOfItsOwn temporary;
    const int descriptors = OpenDescriptors();
    ItemPass pass(name, amount, items);
    bool leftNames = false;
    // Once true it stays true, so a name seen during a single write is enough to fail the check
    // after the run.
    pass.duringWrite = [&] { leftNames = leftNames || !temporary.IsEmpty(); };
    ExternalSort sort(collation, {.keys = {{&name, true}, {&amount, false}},
                                  .slotCount = 1,
                                  .poolSize = test.pool,
                                  .outputPrefix = "SRT"});
    ASSERT_EQ(sort.Run(pass), Status::Ok) << test.pool;
    EXPECT_EQ(sort.RunsFormed() > 0, test.spills) << test.pool;
    EXPECT_EQ(ReadIndexes(sort.TakeOutput()), expected) << test.pool << " " << test.count;
    EXPECT_FALSE(leftNames);
    EXPECT_TRUE(temporary.IsEmpty());
    // The sort is still in scope here, so its destructor cannot be what closes the files; the
    // output taken above must be closed by now too.
    EXPECT_EQ(OpenDescriptors(), descriptors) << "every work file is closed";
  }
}

TEST(ExternalSort, APoolTooSmallForOneRecordIsAFailureThatSaysSo) {
  // Has to exist before the runs, as it collects the texts that are checked after the loop.
  RecordedFailures failures;
  const Collation collation = MakeCollation();
  ReportBuilder builder;
  FieldRecord& name = builder.Calculated("NAME", {}, ValueType::Text);
  FieldRecord& amount = builder.Calculated("AMOUNT", {});
  const std::vector<Item> items = MakeItems(10);
  // Even 27 bytes are too few for these keys and one slot, while the other tests get by with 41.
  for (const std::size_t pool : {0, 1, 9, 20, 27}) {
    ItemPass pass(name, amount, items);
    ExternalSort sort(collation, {.keys = {{&name, true}, {&amount, false}},
                                  .slotCount = 1,
                                  .poolSize = pool,
                                  .outputPrefix = "SRT"});
    EXPECT_THROW(sort.Run(pass), RunEnded) << pool;
  }
  ASSERT_EQ(failures.texts.size(), 5u);
  EXPECT_NE(failures.texts[0].find("SortPoolSize"), std::string::npos) << failures.texts[0];
}

TEST(ExternalSort, ACancelledSortLeavesNoOutput) {
  const Collation collation = MakeCollation();
  ReportBuilder builder;
  FieldRecord& name = builder.Calculated("NAME", {}, ValueType::Text);
  FieldRecord& amount = builder.Calculated("AMOUNT", {});
  const std::vector<Item> items = MakeItems(200);
  // The large pool still holds everything in memory when the stop comes. With 41 bytes, 150
  // records cannot fit, since their 4-byte slots alone take 600, so the stop comes after the pool
  // has overflowed.
  for (const std::size_t pool : {std::size_t{60000}, std::size_t{41}}) {
    ItemPass pass(name, amount, items);
    pass.stopAt = 150;
    ExternalSort sort(collation, {.keys = {{&name, true}, {&amount, false}},
                                  .slotCount = 1,
                                  .poolSize = pool,
                                  .outputPrefix = "SRT"});
    EXPECT_EQ(sort.Run(pass), Status::Stopped) << pool;
    EXPECT_FALSE(sort.TakeOutput()) << pool;
  }
}

TEST(ExternalSort, KeysCompareByValueAndThenByWhyTheyHaveNone) {
  const Collation collation = MakeCollation();
  ReportBuilder builder;
  struct Case {
    const char* what;
    ValueType type;
    std::function<void(FieldValue&)> first;
    std::function<void(FieldValue&)> second;
    bool ascending;
    int expected;  // -1 the first goes first, 1 the second, 0 equal
  };
  // The setters run long after these helpers have returned, so they capture the arguments by
  // value.
  auto number = [](double n, NoValueBits bits = {}) {
    return [=](FieldValue& value) {
      value.number = n;
      value.attributeBits = bits;
    };
  };
  auto date = [](DayNumber d) { return [=](FieldValue& value) { value.date = d; }; };
  auto text = [](std::string t) { return [=](FieldValue& value) { value.text = t; }; };
  const std::string longText(1000, 'x');
  // A year without its month and day.
  constexpr auto kPartialDate = static_cast<DayNumber>(0x80010000u | 1990u);
  // Where a number has no value, the reason outranks the number: an unavailable 5 goes before a
  // plain 1, and an error holding 1 goes after a plain 5. In the long texts the first has the
  // greater last character, so it would go second if character 1001 counted.
  const std::vector<Case> cases = {
      {"numbers", ValueType::Number, number(1), number(2), true, -1},
      {"numbers, descending", ValueType::Number, number(1), number(2), false, 1},
      {"unavailable before a plain value", ValueType::Number, number(5, NoValue::Unavailable),
       number(1), true, -1},
      {"an error after a plain value", ValueType::Number, number(1, NoValue::Error), number(5),
       true, 1},
      {"invalid after an error", ValueType::Number, number(1, NoValue::Invalid),
       number(1, NoValue::Error), true, 1},
      {"the empty date after every real one", ValueType::Date, date(kEmptyDate), date(300000), true,
       1},
      {"dates", ValueType::Date, date(5), date(7), true, -1},
      {"a partial date after the real ones", ValueType::Date, date(kPartialDate), date(300000),
       true, 1},
      {"the empty date after a partial one", ValueType::Date, date(kEmptyDate), date(kPartialDate),
       true, 1},
      {"a variant sorts after its letter", ValueType::Text,
       text("\xE4"
            "b"),
       text("ab"), true, 1},
      {"case does not count", ValueType::Text, text("AB"), text("ab"), true, 0},
      {"trailing blanks do not count", ValueType::Text, text("ab \xB7 "), text("ab"), true, 0},
      {"only the first thousand characters count", ValueType::Text, text(longText + "b"),
       text(longText + "a"), true, 0},
  };
  for (const Case& test : cases) {
    // A new field for each case keeps values and bits of an earlier case out of this one.
    FieldRecord& field = builder.Calculated(test.what, {}, test.type);
    const std::vector<SortKeyField> keys = {{&field, test.ascending}};
    const SortOrder order(collation, keys, 0);
    std::string first;
    std::string second;
    // One field supplies both values in turn, so the first record must be built before the second
    // setter overwrites it.
    test.first(field.current.value);
    ASSERT_TRUE(BuildSortRecord(first, {}, keys));
    test.second(field.current.value);
    ASSERT_TRUE(BuildSortRecord(second, {}, keys));
    // Gives the second record the later place in the input, which decides the order when the keys
    // are equal.
    SetSortRecordSequence(second, 0, 1);
    // Equal keys keep their input order.
    const bool firstGoesFirst = order.Precedes(first, second);
    const bool secondGoesFirst = order.Precedes(second, first);
    // Exactly one record must precede the other, even with equal keys. A tie therefore shows up as
    // the first going first, which is why 0 is tested together with -1.
    EXPECT_NE(firstGoesFirst, secondGoesFirst) << test.what;
    EXPECT_EQ(firstGoesFirst, test.expected <= 0) << test.what;
  }
}

TEST(ExternalSort, PoolSettingsOutOfReasonFallBackOrAreCapped) {
  // Zero and negative settings give 60000 bytes, and a setting as small as 41 is taken as it is.
  const std::vector<std::pair<int, std::size_t>> cases = {
      {-5, 60000}, {0, 60000}, {41, 41}, {60000, 60000}, {INT32_MAX, kLargestSortPool}};
  for (const auto& [setting, bytes] : cases) EXPECT_EQ(SortPoolBytes(setting), bytes) << setting;
}

TEST(ExternalSort, RunFilesAreNumberedInBase36) {
  // The prefix has three digits: 1295 is 35 * 36 + 35, hence "0ZZ", and 1296 is 36 * 36, hence
  // "100".
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "000"}, {9, "009"}, {10, "00A"}, {35, "00Z"}, {36, "010"}, {1295, "0ZZ"}, {1296, "100"}};
  for (const auto& [index, prefix] : cases) EXPECT_EQ(RunFilePrefix(index), prefix) << index;
}

TEST(ExternalSort, SelectedRecordsAreReplayedInSortedOrder) {
  for (const std::size_t pool : {std::size_t{60000}, std::size_t{60}}) {
    RecordFixture fixture;
    FieldRecord& name = fixture.Column("NAME", ValueType::Text);
    FieldRecord& amount = fixture.Column("AMOUNT");
    FieldRecord& big = fixture.Calculated(
        "BIG",
        [&](FieldValue& value) {
          value.logical = amount.current.value.number >= 5;
          return EvaluationResult::Ok;
        },
        ValueType::Logical);
    fixture.report.selectionField = &big;
    // The apple row fails the selection with its 1. The two figs share a key and must keep their
    // input order, 9 before 6.
    fixture.rows.rows = {{"pear", 5.0}, {"fig", 9.0}, {"apple", 1.0},
                         {"kiwi", 8.0}, {"fig", 6.0}, {"date", 7.0}};
    fixture.Start();
    RecordSortSetup setup{.keys = {{&name, true}}, .poolSize = pool};
    ASSERT_EQ(SortSelectedRecords(fixture.engine, fixture.report.settings.collation, setup),
              Status::Ok);
    // The sort comes first; the output pass then opens the record files and rewinds, and so reads
    // the records in the new order.
    fixture.engine.state.passMode = PassMode::Output;
    ASSERT_EQ(fixture.engine.OpenRecordFiles(), Status::Ok);
    ASSERT_TRUE(fixture.engine.RewindRecordSource(true));
    std::vector<std::string> names;
    EXPECT_EQ(fixture.RunPass([&] {
      // The amount is appended to tell the two figs apart.
      names.push_back(name.current.value.text + std::to_string(int(amount.current.value.number)));
    }),
              Status::EndOfData);
    EXPECT_EQ(names, (std::vector<std::string>{"date7", "fig9", "fig6", "kiwi8", "pear5"})) << pool;
  }
}

}  // namespace
}  // namespace zdk::test
