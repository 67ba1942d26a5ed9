// Recorded lines as the text driver decodes them into a text file: a page of lines, each begun,
// recorded and ended as a run emits them, under the settings that the first byte chooses.

#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/os/file.h"
#include "platform/os/module.h"
#include "zdk/page_driver.h"

namespace {

using namespace zdk;
namespace op = page_operation;

constexpr int kLineHeight = 120;
constexpr int kMaxLines = 64;

PrinterFontEntry Face(const char* name, CharacterSet characterSet) {
  PrinterFontEntry entry;
  std::strncpy(entry.logFont.faceName, name, sizeof entry.logFont.faceName - 1);
  entry.logFont.characterSet = characterSet;
  return entry;
}

// An ordinary face, the line-drawing face, and a face of that name without its character set.
const std::vector<PrinterFontEntry> kFonts = {Face("Arial", CharacterSet::Ansi),
                                              Face(kLineDrawingFace, CharacterSet::Symbol),
                                              Face(kLineDrawingFace, CharacterSet::Ansi)};

const os::Module& TextDriver() {
  static const os::Module driver = os::Module::Load(std::string(ZDK_BIN_DIR) + "/zdkexp.so");
  return driver;
}

template <typename Result, typename... Parameters, typename... Arguments>
Result Call(Ordinal<Result(op::Context, Parameters...)> ordinal, PageWriterContext& context,
            Arguments... arguments) {
  return TextDriver().Find(ordinal)(&context, arguments...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t choice = data[0];
  const std::string path = fuzz::WriteScratchFile("LINES.TXT", "");
  os::File file = os::File::Create(path);
  PageWriterContext context{TextFileLayout{}};
  TextFileLayout& out = context.TextFile();
  out.fileCharset = choice & 1 ? kLineDrawingHardBlank : kHardBlank;
  out.bandPerLine = (choice & 2) != 0;
  out.fontTable = kFonts.data();
  out.fontCount = static_cast<int>(kFonts.size());
  out.outputFile = &file;
  const PageSetupRecord setup{.pageHeight = choice & 4 ? 100 : 0, .leftMargin = (choice >> 4) * 10};
  if (Call(op::PWINIT, context, &setup, "", "", path.c_str()) != kDeviceOpen) return 0;
  fuzz::InputParts parts(data + 1, size - 1);
  for (int line = 0; line < kMaxLines; ++line) {
    const std::string_view bytes = parts.Next();
    if (bytes.empty()) break;
    Call(op::PWBOL, context, kLineHeight, true);
    Call(op::PWRECORDLINE, context, bytes.data(), static_cast<int>(bytes.size()));
    Call(op::PWEOL, context, 0, true);
    if (choice & 8) Call(op::PWENDBAND, context, line, true);
  }
  Call(op::PWFF, context, true);
  Call(op::PWRESET, context, 0);
  (void)file.Close();
  return 0;
}
