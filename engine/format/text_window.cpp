/*
 * Turns a block's bytes into a window of at most kWindowCharacters characters that later refills
 * can move along the text. RefillFieldText runs the loop: NextCharacter delivers one cleaned
 * character, Step takes it through the states of window.readerState, and Store appends what is to
 * be shown. While a field's value is being inserted, characters come from insert_ instead. What a
 * later refill needs is kept in the buffer's window, so several buffers can take turns on one
 * reader. A refill never stops inside markup, so the markup members matter only within one call.
 */
#include "engine/format/text_window.h"

#include <algorithm>

#include "expr/compile.h"
#include "platform/os/code_page.h"

namespace zdk {
namespace {

using Reader = TextWindowState::Reader;

constexpr char kLineBreak = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kTab = '\t';
constexpr char kEndOfText = '\x1A';
constexpr char kSoftBreak = '\x8D';  // left in by editors that wrap words; passed on as it is
constexpr std::size_t kMaxMarkup = 255;

// A field that a text may insert: one whose value the run can have.
bool IsComplete(const FieldRecord& field) {
  if (field.IsCalculated()) return !field.code.empty();
  // Complete with neither condition text nor code, or with both; text without code has not been
  // compiled.
  if (field.IsTotal()) return field.formula.empty() == field.code.empty();
  return true;
}

bool EndsFieldName(char character) {
  return character == ' ' || character == kLineBreak || character == '\\';
}

}  // namespace

TextWindowReader::TextWindowReader(const Report& report, FieldFormatter& formatter,
                                   AttributeCodes* codes)
    : report_(report), formatter_(formatter), codes_(codes) {
  markup_.reserve(kMaxMarkup);
  insert_.reserve(kWindowCharacters * 4);
}

// Moves position_ past everything it used or skipped. At the end of the text it returns false
// without passing the end.
bool TextWindowReader::NextCharacter(char& character) {
  for (;;) {
    char byte = 0;
    if (!source_->ByteAt(position_, byte) || byte == kEndOfText) return false;
    ++position_;
    char following = 0;
    if (byte == kCarriageReturn || byte == kLineBreak) {
      // A CR and LF side by side, in either order, are one break, while two LFs are two. After CR
      // CR LF the first CR is skipped and the pair gives one break.
      const char partner = byte == kCarriageReturn ? kLineBreak : kCarriageReturn;
      const bool paired = source_->ByteAt(position_, following) && following == partner;
      if (paired) ++position_;
      if (byte == kCarriageReturn && !paired) continue;  // a lone CR is no break
      character = kLineBreak;
      return true;
    }
    // Tested before the conversion below, which could turn it into another character.
    if (byte == kSoftBreak) {
      character = byte;
      return true;
    }
    if (byte == kTab) byte = ' ';
    // Compared as unsigned, or bytes from 0x80 up could count as negative and be dropped. Tabs
    // have become blanks by now and so survive.
    if (static_cast<unsigned char>(byte) < ' ') continue;
    character = report_.ansiMemos ? byte : os::OemToAnsi(byte);
    return true;
  }
}

// A long window stores each character with its attribute byte and adds one side entry, with the
// size in the upper half and the font in the lower: size 240 and font 3 give 0x00F00003. The cast
// to 16 bits keeps a negative font index out of the size. count_ counts characters, not bytes.
void TextWindowReader::Store(char character) {
  if (!storing_) return;
  TextWindowState& window = buffer_->window;
  std::string& text = buffer_->value.text;
  text.push_back(character);
  if (long_) {
    text.push_back(static_cast<char>(window.attributeByte));
    window.sideBlock.push_back(static_cast<std::uint32_t>(window.fontSize) << 16 |
                               static_cast<std::uint16_t>(window.fontIndex));
  }
  ++count_;
}

// Formats the whole value into insert_, from which the refill loop then stores it. While names are
// being collected insert_ stays empty, so the insertion ends at once.
void TextWindowReader::BeginInsert(const FieldRecord& inserted) {
  TextWindowState& window = buffer_->window;
  window.continuation = &inserted;
  window.continuationIndex = 0;
  window.readerState = Reader::Inserting;
  insert_.clear();
  if (named_) return;
  // A window of the field's previous copy shows the other fields' previous values too.
  const bool previous = buffer_ == &field_->previous;
  formatter_.FormatFieldValue(inserted, insert_, previous ? &inserted.PreviousValue() : nullptr,
                              kNotForLine, FormatMode::Insert);
  // Plain blanks are trimmed from both ends before hard blanks become spaces; the other way round,
  // the hard ones would be trimmed too. Two blanks, 12 and a hard blank end up as 12 and one
  // space.
  const bool hardEnd = !insert_.empty() && insert_.back() == kHardBlank;
  std::size_t first = insert_.find_first_not_of(' ');
  if (first == std::string::npos) first = insert_.size();
  insert_.erase(0, first);
  if (!hardEnd) {
    while (!insert_.empty() && insert_.back() == ' ') insert_.pop_back();
  }
  for (char& character : insert_) {
    if (character == kHardBlank) character = ' ';
  }
}

// Rejected markup is read again from its opening character, and markupFailed_ makes Step store
// that character as text. Without the flag the same markup would be tried for ever. Storing the
// character clears it, so later markup works again.
void TextWindowReader::EndMarkup(bool applied) {
  buffer_->window.readerState = Reader::Normal;
  if (!applied) {
    position_ = markupStart_;
    markupFailed_ = true;
  }
}

void TextWindowReader::Step(char character) {
  TextWindowState& window = buffer_->window;
  // Gives the character back, so that the next turn of the loop handles it in the new state.
  const auto readAgain = [this] { position_ = characterStart_; };
  switch (window.readerState) {
    case Reader::Normal:
      if (character == kLineBreak) {
        window.readerState = Reader::AfterLineBreak;
      } else if ((character == '\\' || character == '<') && !markupFailed_) {
        markupStart_ = characterStart_;
        markup_.clear();
        window.readerState = character == '\\' ? Reader::FieldReference : Reader::AttributeCode;
      } else {
        markupFailed_ = false;
        Store(character);
      }
      return;
    // A single break joins two lines with a blank, and two or more are kept as they are: a, break,
    // b becomes "a b", while a, break, break, b stores both breaks. The last break of a run is
    // stored only when another character follows, so breaks at the very end of a text are partly
    // dropped.
    case Reader::AfterLineBreak:
      if (character == kLineBreak) {
        Store(kLineBreak);
        window.readerState = Reader::AfterParagraph;
      } else {
        Store(' ');
        window.readerState = Reader::Normal;
        readAgain();
      }
      return;
    case Reader::AfterParagraph:
      Store(kLineBreak);
      if (character != kLineBreak) {
        window.readerState = Reader::Normal;
        readAgain();
      }
      return;
    case Reader::FieldReference: {
      if (!EndsFieldName(character) && markup_.size() < kMaxMarkup) {
        markup_.push_back(character);
        return;
      }
      FieldRecord* named = markup_.empty() ? nullptr : LookupFieldName(report_, markup_);
      // A memo is refused along with unknown names, so an insertion never nests another text. The
      // backslash and the name then appear as plain text.
      if (!named || named->IsMemo() || !IsComplete(*named)) return EndMarkup(false);
      if (named_ && std::find(named_->begin(), named_->end(), named) == named_->end()) {
        named_->push_back(named);
      }
      // A closing backslash is swallowed, but a blank or line break belongs to the text and is
      // read again. So \City\s sets the s directly after the value, while \City s keeps the blank.
      if (character != '\\') readAgain();
      BeginInsert(*named);
      return;
    }
    case Reader::AttributeCode:
      // A doubled < stands for one plain <, but only directly after the opening one.
      if (character == '<' && markup_.empty()) {
        window.readerState = Reader::Normal;
        Store('<');
      } else if (character == '>') {
        EndMarkup(codes_ && codes_->Apply(markup_, *field_, window));
      } else if (markup_.size() < kMaxMarkup) {
        markup_.push_back(character);
      } else {
        EndMarkup(false);
      }
      return;
    case Reader::Inserting:
      return;  // the refill loop stores the inserted text
  }
}

// `used` is the number of characters to drop from the front, or one of the two constants that
// start over. Going on requires the same block and the same longWindow as the refill before.
// Returns how many characters the window holds.
int TextWindowReader::RefillFieldText(const FieldRecord& field, ValueBuffer& buffer,
                                      TextSource& source, int used, bool longWindow) {
  field_ = &field;
  buffer_ = &buffer;
  source_ = &source;
  long_ = longWindow;
  storing_ = used != kRunThroughText;
  TextWindowState& window = buffer.window;
  std::string& text = buffer.value.text;
  if (used == kRestartWindow || used == kRunThroughText) {
    window.readerState = Reader::Normal;
    window.attributeByte = field.attributes.Stored();
    window.fontIndex = field.fontIndex;
    window.fontSize = field.fontSize;
    window.continuation = nullptr;
    window.continuationIndex = 0;
    window.textOffset = 0;
    window.readPosition = 0;
    markupFailed_ = false;
    text.clear();
    window.sideBlock.clear();
    count_ = 0;
  } else {
    const int width = longWindow ? 2 : 1;
    // A long text of 200 bytes holds 100 characters; with 30 used, 60 bytes and 30 side entries go
    // and count_ becomes 70.
    const int held = static_cast<int>(text.size()) / width;
    const int dropped = std::clamp(used, 0, held);
    text.erase(0, static_cast<std::size_t>(dropped) * static_cast<std::size_t>(width));
    if (longWindow) {
      window.sideBlock.erase(
          window.sideBlock.begin(),
          window.sideBlock.begin() + std::min<std::ptrdiff_t>(dropped, window.sideBlock.size()));
    }
    count_ = held - dropped;
    // An insertion that the last refill broke off goes on where it stopped.
    if (window.readerState == Reader::Inserting && window.continuation) {
      // insert_ may hold another buffer's value by now, so it is formatted again. BeginInsert sets
      // the index back to 0, hence the saved copy.
      const int index = window.continuationIndex;
      BeginInsert(*window.continuation);
      window.continuationIndex = index;
    }
  }
  position_ = std::max(window.readPosition, 0);

  // A run through the text stores nothing and so never fills a window; it stops only at the end of
  // the text.
  while (!storing_ || count_ < kWindowCharacters) {
    if (window.readerState == Reader::Inserting) {
      if (window.continuationIndex < static_cast<int>(insert_.size())) {
        Store(insert_[static_cast<std::size_t>(window.continuationIndex++)]);
      } else {
        window.readerState = Reader::Normal;
        window.continuation = nullptr;
        window.continuationIndex = 0;
      }
      continue;
    }
    characterStart_ = position_;
    char character = 0;
    if (!NextCharacter(character)) {
      // The end of the text ends a field name as a blank would, and leaves a code unfinished.
      if (window.readerState == Reader::FieldReference) {
        Step(' ');
        // Step has either begun the insertion or gone back to the backslash, so there is more to
        // store.
        if (window.readerState != Reader::Normal || position_ != characterStart_) continue;
      } else if (window.readerState == Reader::AttributeCode) {
        EndMarkup(false);
        continue;
      }
      // Undoes the skipping of ignored bytes before the end, so that another refill finds the same
      // end.
      position_ = characterStart_;
      break;
    }
    Step(character);
  }
  window.readPosition = position_;
  return count_;
}

}  // namespace zdk
