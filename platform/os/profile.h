// Settings files: "[section]" lines followed by "key=value" lines. Names compare without regard to
// case, the first of equal names counts, and a missing file is an empty one.

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zdk::os {

class Profile {
 public:
  struct Entry {
    std::string key;
    std::string value;
  };

  static Profile Read(std::string_view path);

  // The file of that name in the settings directory, else in the program directory.
  static Profile ReadSettings(std::string_view name);

  // The value without surrounding blanks and quotes, or `absent` when there is no such key.
  std::string Text(std::string_view section, std::string_view key,
                   std::string_view absent = {}) const;
  int Integer(std::string_view section, std::string_view key, int absent) const;

  // In file order.
  std::vector<Entry> Section(std::string_view section) const;

 private:
  struct Line {
    std::string section;
    Entry entry;
  };
  std::vector<Line> lines_;
};

// Sets one key and keeps the rest of the file as it is. The file and its directory are created when
// they are missing.
bool WriteProfileText(std::string_view path, std::string_view section, std::string_view key,
                      std::string_view value);

// WriteProfileText on the file that Profile::ReadSettings reads; one that is still the program
// directory's is copied to the settings directory first.
bool WriteSetting(std::string_view name, std::string_view section, std::string_view key,
                  std::string_view value);

}  // namespace zdk::os
