/*
 * Turns a requested face, size and style into a table of 256 glyphs with whole-pixel advances, so
 * that later measuring is plain lookup and addition. The Font constructor does the work: it makes
 * sure that the free faces are loaded, picks a family through DrawingFamily, builds the raw faces,
 * then fills the glyph table and the metrics from them. The table of standard faces steers both
 * this and InstalledFaces, which lists those names first and then what Qt's font database adds.
 */
#include "platform/gui/font.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/gui/font_native.h"
#include "platform/gui/qt_text.h"
#include "platform/os/code_page.h"

namespace zdk::gui {
namespace {

// The standard faces and the free faces with the same measures that draw them.
struct StandardFace {
  const char* name;
  const char* drawnWith;
  bool fixedPitch;
  bool deviceFace;
};

constexpr std::array<StandardFace, 4> kStandardFaces{{
    {"Arial", "Liberation Sans", false, false},
    {"Times New Roman", "Liberation Serif", false, false},
    {"Courier New", "Liberation Mono", true, false},
    {"Courier", "Liberation Mono", true, true},
}};

constexpr const char* kProportionalStandIn = "Arial";
constexpr const char* kFixedStandIn = "Courier New";

// Faces that have pictures for most characters, asked in turn for one the face lacks.
constexpr std::array<const char*, 3> kStandInFamilies{"DejaVu Sans", "DejaVu Sans Mono",
                                                      "Liberation Sans"};

// Where Debian puts the free faces, for a machine whose font configuration does not list them.
constexpr std::array<const char*, 2> kLiberationFolders{"/usr/share/fonts/truetype/liberation2",
                                                        "/usr/share/fonts/truetype/liberation"};

constexpr unsigned char kQuestionMark = '?';
constexpr int kLowestWeight = 100;
constexpr int kHighestWeight = 900;

bool FamilyKnown(const QString& family) {
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// Loads the free faces from their files once, when the font configuration does not know them.
void EnsureStandardFaces() {
  static const bool loaded = [] {
    // The first face that is missing loads the Liberation files of both folders, and the break
    // then ends the search, since one pass brings in the other faces too. A folder that does not
    // exist lists no files.
    for (const StandardFace& face : kStandardFaces) {
      if (FamilyKnown(QString::fromLatin1(face.drawnWith))) continue;
      for (const char* folder : kLiberationFolders) {
        const QDir dir(QString::fromLatin1(folder));
        for (const QString& file :
             dir.entryList({QStringLiteral("Liberation*.ttf")}, QDir::Files)) {
          QFontDatabase::addApplicationFont(dir.filePath(file));
        }
      }
      break;
    }
    return true;
  }();
  (void)loaded;
}

const StandardFace* FindStandardFace(std::string_view name) {
  for (const StandardFace& face : kStandardFaces) {
    if (os::EqualNoCase(name, face.name)) return &face;
  }
  return nullptr;
}

// The family that draws a face: a standard face's free twin, an installed face itself, else the
// standard face of its pitch.
QString DrawingFamily(const FontRequest& request) {
  // The standard names are tried before the installed ones, so "Arial" is drawn with Liberation
  // Sans even where a real Arial is installed, and a text keeps its width from machine to machine.
  if (const StandardFace* standard = FindStandardFace(request.face)) {
    return QString::fromLatin1(standard->drawnWith);
  }
  QString family = ToQString(request.face);
  if (!request.face.empty() && FamilyKnown(family)) return family;
  const StandardFace* standIn =
      FindStandardFace(request.fixedPitch ? kFixedStandIn : kProportionalStandIn);
  return QString::fromLatin1(standIn->drawnWith);
}

QFont MakeQFont(const QString& family, const FontRequest& request) {
  QFont font(family);
  // Qt takes only pixel sizes above zero, so a height of 0 or less becomes 1.
  font.setPixelSize(std::max(request.height, 1));
  font.setWeight(
      static_cast<QFont::Weight>(std::clamp(request.weight, kLowestWeight, kHighestWeight)));
  font.setItalic(request.italic);
  font.setUnderline(request.underline);
  font.setStrikeOut(request.strikeOut);
  font.setStyleStrategy(QFont::NoFontMerging);
  // Unhinted, so that a text measures in proportion to its size on every device.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

char16_t UnicodeOf(unsigned char character, CharacterSet characterSet) {
  const char byte = static_cast<char>(character);
  return characterSet == CharacterSet::Ansi ? os::AnsiToUnicode(byte) : os::OemToUnicode(byte);
}

// Faces are asked in order, so the earliest that has the character wins. Glyph 0 is a font's
// picture for a missing character and counts as not found. When no face has the character, the
// caller's glyph is left as it was.
bool FindGlyph(const std::vector<QRawFont>& faces, char16_t unicode, FontGlyph& glyph) {
  for (std::size_t face = 0; face < faces.size(); ++face) {
    if (!faces[face].supportsCharacter(QChar(unicode))) continue;
    const QChar character(unicode);
    quint32 index = 0;
    int count = 1;
    if (!faces[face].glyphIndexesForChars(&character, 1, &index, &count) || index == 0) continue;
    const QList<QPointF> advances = faces[face].advancesForGlyphIndexes(QList<quint32>{index});
    glyph = {index, static_cast<int>(face),
             advances.isEmpty() ? 0 : static_cast<int>(std::lround(advances.front().x())), true};
    return true;
  }
  return false;
}

int Rounded(qreal value) { return static_cast<int>(std::lround(value)); }

}  // namespace

std::vector<FaceInfo> InstalledFaces(const Surface*) {
  std::vector<FaceInfo> faces;
  faces.reserve(std::size(kStandardFaces));
  for (const StandardFace& standard : kStandardFaces) {
    faces.push_back({standard.name, standard.fixedPitch, true, standard.deviceFace});
  }
  // The font configuration can be asked only while an application runs; without one a report
  // still has the standard faces, which are drawn from their files.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return faces;
  EnsureStandardFaces();
  const QStringList families = QFontDatabase::families();
  faces.reserve(kStandardFaces.size() + static_cast<std::size_t>(families.size()));
  for (const QString& family : families) {
    if (QFontDatabase::isPrivateFamily(family)) continue;
    const std::string name = os::Utf8ToAnsi(family.toStdString());
    // A real Arial in the database is already listed by its standard entry; adding it would offer
    // the same name twice.
    if (FindStandardFace(name)) continue;
    FaceInfo info;
    info.name = name;
    info.fixedPitch = QFontDatabase::isFixedPitch(family);
    info.scalable = QFontDatabase::isScalable(family);
    const QStringList styles = QFontDatabase::styles(family);
    info.hasBold = std::ranges::any_of(styles, [](const QString& style) {
      return style.contains(QStringLiteral("Bold"), Qt::CaseInsensitive);
    });
    info.hasItalic = std::ranges::any_of(styles, [](const QString& style) {
      return style.contains(QStringLiteral("Italic"), Qt::CaseInsensitive) ||
             style.contains(QStringLiteral("Oblique"), Qt::CaseInsensitive);
    });
    if (!info.scalable) {
      for (const int points : QFontDatabase::pointSizes(family)) info.sizes.push_back(points);
    }
    faces.push_back(std::move(info));
  }
  return faces;
}

Font::Font(const FontRequest& request, const Surface&) : native_(std::make_unique<Native>()) {
  EnsureStandardFaces();
  Native& font = *native_;
  font.request = request;
  QRawFont primary = QRawFont::fromFont(MakeQFont(DrawingFamily(request), request));
  // When Qt gives no usable raw font, the request is tried again under a standard name, which
  // keeps size, weight and style and changes just the face.
  if (!primary.isValid()) {
    FontRequest standIn = request;
    standIn.face = request.fixedPitch ? kFixedStandIn : kProportionalStandIn;
    primary = QRawFont::fromFont(MakeQFont(DrawingFamily(standIn), standIn));
  }
  font.faces.push_back(primary);
  for (const char* family : kStandInFamilies) {
    if (!FamilyKnown(QString::fromLatin1(family))) continue;
    QRawFont standIn = QRawFont::fromFont(MakeQFont(QString::fromLatin1(family), request));
    if (standIn.isValid()) font.faces.push_back(standIn);
  }
  font.drawnFace = os::Utf8ToAnsi(primary.familyName().toStdString());

  FontGlyph unknown;
  FindGlyph(font.faces, kQuestionMark, unknown);
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int character = 0; character < 256; ++character) {
    const auto byte = static_cast<unsigned char>(character);
    FontGlyph& glyph = font.glyphs[byte];
    if (!FindGlyph(font.faces, UnicodeOf(byte, request.characterSet), glyph)) {
      glyph = unknown;
      // The copied question mark carries known as true; clearing it lets CanDraw tell a substitute
      // mark from a real one.
      glyph.known = false;
    }
  }

  FontMetrics& metrics = font.metrics;
  metrics.ascent = Rounded(primary.ascent());
  metrics.descent = Rounded(primary.descent());
  metrics.externalLeading = Rounded(primary.leading());
  // What the cell has beyond the height asked for: ascent 15 and descent 4 at height 16 leave 3. A
  // face that fills less than the height gives 0, not a negative leading.
  metrics.internalLeading =
      std::max(metrics.ascent + metrics.descent - std::max(request.height, 1), 0);
  metrics.averageWidth = Rounded(primary.averageCharWidth());
  metrics.maxWidth = Rounded(primary.maxCharWidth());
}

Font::~Font() = default;

const FontRequest& Font::Request() const { return native_->request; }
std::string Font::DrawnFace() const { return native_->drawnFace; }
const FontMetrics& Font::Metrics() const { return native_->metrics; }

int Font::CharWidth(unsigned char character) const { return native_->glyphs[character].advance; }

// Adds the stored advances without kerning: characters of 7, 6 and 7 pixels make 20, and an empty
// text 0. A byte such as 0xE4 may be a negative char; the cast makes it entry 228 of the table.
int Font::TextWidth(std::string_view text) const {
  int width = 0;
  for (const char character : text) width += CharWidth(static_cast<unsigned char>(character));
  return width;
}

bool Font::CanDraw(unsigned char character) const { return native_->glyphs[character].known; }

}  // namespace zdk::gui
