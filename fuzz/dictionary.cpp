// A data dictionary's three files: an xBase table, its memo file and an index of any kind, each a
// part of the input. They are opened as a run opens them, every record and memo read, and the
// index walked both ways and sought.

#include "data/dictionary/index/index_file.h"
#include "data/dictionary/xbase_table.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace zdk::dictionary;

constexpr const char* kIndexNames[] = {"D.NDX", "D.NTX", "D.IDX", "D.MDX",   "D.CDX",
                                       "D.WDX", "D.NSX", "D.NX",  "DICT.IDX"};

void ReadTable(std::string_view table, std::string_view memo, std::uint8_t memoName) {
  const std::string path = zdk::fuzz::WriteScratchFile("D.DBF", table);
  // An odd choice byte names the memo file D.FPT and an even one D.DBT. The other name is then
  // removed, or a file left by an earlier input would still lie beside this table.
  zdk::fuzz::WriteScratchFile(memoName % 2 ? "D.FPT" : "D.DBT", memo);
  std::filesystem::remove(zdk::fuzz::ScratchFolder() / (memoName % 2 ? "D.DBT" : "D.FPT"));
  const auto opened = XbaseTable::Open(path);
  if (!opened) return;
  const std::uint32_t records = std::min<std::uint32_t>(opened->RecordCount(), 64);
  for (std::uint32_t number = 1; number <= records; ++number) {
    const auto record = opened->ReadRecord(number);
    if (!record || opened->Memo() == nullptr) continue;
    for (const XbaseColumn& column : opened->Columns()) {
      if (column.type != 'M') continue;
      // Digits are gathered and any other character is skipped, so a blank-padded 5000 gives 5000,
      // which the modulo below brings to block 904.
      std::uint32_t block = 0;
      for (const char digit : record->substr(column.offset, column.length)) {
        if (digit >= '0' && digit <= '9') block = block * 10 + (digit - '0');
      }
      opened->Memo()->Read(block % 4096, memoName % 4 < 2);
    }
  }
}

// One byte steers three choices. For 0x14, which is 20, the name is entry 20 % 9 = 2, D.IDX; being
// even, it makes the first key rule true; and bit 0x10 asks for the tag D.
void ReadIndex(std::string_view bytes, std::string_view tagFile, std::uint8_t kind,
               std::string_view key) {
  const char* name = kIndexNames[kind % std::size(kIndexNames)];
  const std::string path = zdk::fuzz::WriteScratchFile(name, bytes);
  zdk::fuzz::WriteScratchFile("D.W00", tagFile);
  IndexError error;
  const KeyRules rules{kind % 2 == 0, nullptr};
  IndexFile::ListTags(path, rules, error);
  const auto index = IndexFile::Open(path, kind & 0x10 ? "D" : "", rules, error);
  if (!index) return;
  IndexKey entry;
  int steps = 0;
  index->Rewind();
  // Both walks share steps: the forward one ends by 2000 and the backward one by 4000 in total, so
  // an index whose links form a circle cannot keep them going.
  while (index->Next(entry) == StepResult::Done && ++steps < 2000) {
  }
  index->WindToEnd();
  while (index->Previous(entry) == StepResult::Done && ++steps < 4000) {
  }
  std::uint32_t record = 0;
  index->Seek(key, record);
  index->Current(entry);
  index->Next(entry);
  index->Previous(entry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t choice = data[0];
  // The parts must be taken in this order, as each call uses up input. The index comes last and
  // needs no length; when the input runs short, later parts are empty.
  zdk::fuzz::InputParts parts(data + 1, size - 1);
  const std::string_view table = parts.Next();
  const std::string_view memo = parts.Next();
  const std::string_view key = parts.Next();
  const std::string_view tagFile = parts.Next();
  const std::string_view index = parts.Rest();
  ReadTable(table, memo, choice);
  ReadIndex(index, tagFile, choice, key);
  return 0;
}
