// The floor of the PDF case: Qt alone drawing as many lines as the report has detail rows, each of
// six cells, into a PDF file on letter pages, with the glyphs looked up once and every line drawn
// as one glyph run.
//
//   bench_bare_pdf ROWS FILE

#include <QApplication>
#include <QGlyphRun>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kDotsPerInch = 600;
constexpr int kLinesPerInch = 6;
constexpr int kLinesPerPage = 66;
constexpr int kPointSize = 12;  // ten characters to the inch in a fixed-pitch face
constexpr int kCells = 6;
constexpr int kCellWidth = 12;
constexpr int kFirstCharacter = 32;
constexpr int kLastCharacter = 126;

// Glyph indexes and advances of the printable ASCII characters, found once.
struct GlyphCache {
  std::array<quint32, kLastCharacter + 1> index{};
  std::array<qreal, kLastCharacter + 1> advance{};

  explicit GlyphCache(const QRawFont& font) {
    for (int c = kFirstCharacter; c <= kLastCharacter; ++c) {
      const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(c)));
      index[static_cast<std::size_t>(c)] = glyphs.isEmpty() ? 0 : glyphs.front();
      const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
      advance[static_cast<std::size_t>(c)] = advances.isEmpty() ? 0 : advances.front().x();
    }
  }
};

// The six cells of one detail line, as a report of the sales table shows them.
std::string LineText(long row) {
  std::string line;
  const std::array<std::string, kCells> cells = {
      std::to_string(row),
      "2026-01-" + std::to_string(10 + row % 18),
      "P" + std::to_string(row % 100),
      std::to_string(row % 10 + 1),
      std::to_string(row % 1000) + ".50",
      std::to_string((row % 10 + 1) * (row % 1000)) + ".00"};
  for (const std::string& cell : cells) {
    line += std::string(static_cast<std::size_t>(kCellWidth) - cell.size(), ' ') + cell;
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_bare_pdf ROWS FILE\n");
    return 2;
  }
  const long rows = std::atol(argv[1]);
  QApplication application(argc, argv);
  QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
  writer.setResolution(kDotsPerInch);
  writer.setPageSize(QPageSize(QPageSize::Letter));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QFont font("Courier New");
  font.setPointSize(kPointSize);
  QPainter painter(&writer);
  painter.setFont(font);
  const QRawFont raw = QRawFont::fromFont(font);
  const GlyphCache cache(raw);
  const qreal lineHeight = static_cast<qreal>(kDotsPerInch) / kLinesPerInch;

  QList<quint32> indexes;
  QList<QPointF> positions;
  for (long row = 1; row <= rows; ++row) {
    const long onPage = (row - 1) % kLinesPerPage;
    if (row > 1 && onPage == 0) writer.newPage();
    const std::string text = LineText(row);
    indexes.resize(static_cast<qsizetype>(text.size()));
    positions.resize(static_cast<qsizetype>(text.size()));
    qreal x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<std::size_t>(static_cast<unsigned char>(text[i]));
      indexes[static_cast<qsizetype>(i)] = cache.index[c];
      positions[static_cast<qsizetype>(i)] = QPointF(x, 0);
      x += cache.advance[c];
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, lineHeight * static_cast<qreal>(onPage + 1)), run);
  }
  return painter.end() ? 0 : 1;
}
