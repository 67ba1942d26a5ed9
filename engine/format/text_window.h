// The window through which a memo or text block is read: 255 characters at a time, its lines
// joined into paragraphs, with the fields that it names by "\NAME" inserted and its "<...>"
// attribute codes followed.
//
// A short window holds the characters. A long one (attributed text) holds each character followed
// by its attribute byte, and the window's side block holds for each character its font size
// shifted left by 16 bits with its font index.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/format/field_format.h"

namespace zdk {

constexpr int kWindowCharacters = 255;
constexpr int kRestartWindow = 255;  // characters used: read the text again from its start
constexpr int kRunThroughText = -1;  // read the text once from its start and keep nothing

// Where the window's bytes come from: the text's file, through its cache.
class TextSource {
 public:
  // False past the end of the text or when the byte cannot be read.
  virtual bool ByteAt(std::int32_t offset, char& byte) = 0;

 protected:
  ~TextSource() = default;
};

// Applies a run of attribute codes (what stands between "<" and ">") to the window's font, size
// and attribute byte for the characters that follow. False when the run does not parse.
class AttributeCodes {
 public:
  virtual bool Apply(std::string_view codes, const FieldRecord& field, TextWindowState& window) = 0;

 protected:
  ~AttributeCodes() = default;
};

class TextWindowReader {
 public:
  // Without attribute codes every "<" is text. Memo text is OEM unless the report says otherwise.
  TextWindowReader(const Report& report, FieldFormatter& formatter, AttributeCodes* codes);

  // Drops the first `used` characters of the window (1 to 254) and reads as many more, or starts
  // again (kRestartWindow, kRunThroughText). Returns how many characters the window holds.
  int RefillFieldText(const FieldRecord& field, ValueBuffer& buffer, TextSource& source, int used,
                      bool longWindow);

  // While set, every field that a text inserts is added to `named` once, and nothing is
  // formatted: for running through a text to learn what it names.
  void CollectNamedFields(std::vector<FieldRecord*>* named) { named_ = named; }

 private:
  bool NextCharacter(char& character);
  void Store(char character);
  void Step(char character);
  void BeginInsert(const FieldRecord& inserted);
  void EndMarkup(bool applied);

  const Report& report_;
  FieldFormatter& formatter_;
  AttributeCodes* codes_;
  std::vector<FieldRecord*>* named_ = nullptr;

  // For the refill under way.
  const FieldRecord* field_ = nullptr;
  ValueBuffer* buffer_ = nullptr;
  TextSource* source_ = nullptr;
  bool long_ = false;
  bool storing_ = true;
  int count_ = 0;
  std::int32_t position_ = 0;
  std::int32_t characterStart_ = 0;  // of the character being read, to read it again
  std::int32_t markupStart_ = 0;     // of the "\" or "<" that opened the markup
  bool markupFailed_ = false;        // so that the next "\" or "<" is text, once
  std::string markup_;
  std::string insert_;
};

}  // namespace zdk
