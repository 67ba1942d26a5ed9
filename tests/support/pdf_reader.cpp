/*
 * Runs command-line PDF tools and turns what they print into words, page sizes, fonts and pixels.
 * Each reader gets its input from ProgramOutput and then parses it. A failed run arrives as an
 * empty string, which the parsers turn into an empty list or picture, so a test sees missing
 * content and no separate error.
 */
#include "tests/support/pdf_reader.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <regex>
#include <sstream>

namespace zdk {

std::string ProgramOutput(const std::vector<std::string>& arguments) {
  std::array<int, 2> pipeEnds{};
  if (arguments.empty() || pipe(pipeEnds.data()) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stream buffers inherited
    // from the test program, and 127 makes the parent return an empty string.
    _exit(127);
  }
  // While the parent holds a write end, read never reports end of file and the loop below would
  // hang.
  close(pipeEnds[1]);
  std::string output;
  std::array<char, 4096> buffer{};
  ssize_t count = 0;
  // The pipe is drained before waitpid, since a child blocked on a full pipe would never exit.
  while ((count = read(pipeEnds[0], buffer.data(), buffer.size())) > 0) {
    output.append(buffer.data(), static_cast<std::size_t>(count));
  }
  close(pipeEnds[0]);
  int status = 0;
  // The fork result is tested first because waitpid(-1) would wait for any child.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return {};
  }
  return output;
}

std::vector<PdfWord> PdfWords(const std::string& pdf) {
  const std::string html = ProgramOutput({"pdftotext", "-bbox", pdf, "-"});
  static const std::regex kPage(R"(<page width="[0-9.]+" height="[0-9.]+">)");
  static const std::regex kWord(
      R"re(<word xMin="(-?[0-9.]+)" yMin="(-?[0-9.]+)" xMax="(-?[0-9.]+)" yMax="(-?[0-9.]+)">([^<]*)</word>)re");
  std::vector<PdfWord> words;
  int page = 0;
  std::istringstream lines(html);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    // Words take the number of the latest page line, so the count starts at 1 with the first page.
    if (std::regex_search(line, kPage)) ++page;
    if (!std::regex_search(line, match, kWord)) continue;
    words.push_back({page, match[5].str(), std::stod(match[1].str()), std::stod(match[2].str()),
                     std::stod(match[3].str()), std::stod(match[4].str())});
  }
  return words;
}

PdfWord FindWord(const std::vector<PdfWord>& words, const std::string& text, int page) {
  for (const PdfWord& word : words) {
    if (word.text == text && word.page == page) return word;
  }
  return {};
}

std::vector<PdfPageSize> PdfPageSizes(const std::string& pdf) {
  const std::string info = ProgramOutput({"pdfinfo", "-f", "1", "-l", "9999", pdf});
  // The number after "Page" is required: "Page 1 size: 612 x 792 pts" gives 612 and 792.
  static const std::regex kSize(R"(Page +[0-9]+ size: +([0-9.]+) x ([0-9.]+) pts)");
  std::vector<PdfPageSize> sizes;
  for (auto match = std::sregex_iterator(info.begin(), info.end(), kSize);
       match != std::sregex_iterator(); ++match) {
    sizes.push_back({std::stod((*match)[1].str()), std::stod((*match)[2].str())});
  }
  return sizes;
}

std::vector<PdfFont> PdfFonts(const std::string& pdf) {
  const std::string table = ProgramOutput({"pdffonts", pdf});
  std::vector<PdfFont> fonts;
  std::istringstream lines(table);
  std::string line;
  for (int skipped = 0; skipped < 2 && std::getline(lines, line); ++skipped) {
  }
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    if (const std::size_t plus = name.find('+'); plus != std::string::npos) {
      name = name.substr(plus + 1);
    }
    // name, type (one or two words), encoding, emb, sub, uni, object, id
    std::vector<std::string> rest;
    for (std::string field; fields >> field;) rest.push_back(field);
    // Counted from the end because the type may be two words. "TrueType WinAnsi yes yes no 8 0"
    // has 7 fields, so index 2 is the embedded flag; with "CID TrueType" it is index 3.
    const bool embedded = rest.size() >= 5 && rest[rest.size() - 5] == "yes";
    fonts.push_back({name, embedded});
  }
  return fonts;
}

std::uint32_t PdfPicture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFF;
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
  const auto byte = [&](std::size_t offset) {
    // Without the unsigned char step a byte such as 0xFF could be sign-extended and spoil the
    // other colours.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[at + offset]));
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16;
}

PdfPicture RenderPdfPage(const std::string& pdf, int page, int dotsPerInch) {
  const std::string number = std::to_string(page);
  const std::string ppm = ProgramOutput({"pdftoppm", "-r", std::to_string(dotsPerInch), "-f",
                                         number, "-l", number, "-singlefile", pdf});
  // "P6", width, height, the largest value, one blank, then the pixels.
  std::istringstream header(ppm);
  std::string magic;
  PdfPicture picture;
  int largest = 0;
  header >> magic >> picture.width >> picture.height >> largest;
  if (magic != "P6" || largest != 255 || !header) return {};
  // Exactly one blank is skipped, as pixel bytes may look like blanks themselves. After "P6\n4
  // 2\n255" the position is 10, so the pixels start at 11 and must number 4 * 2 * 3 = 24.
  const auto start = static_cast<std::size_t>(header.tellg()) + 1;
  picture.rgb = ppm.substr(start);
  if (picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3) return {};
  return picture;
}

}  // namespace zdk
