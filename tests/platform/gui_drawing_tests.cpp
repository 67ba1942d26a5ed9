// The drawing layer: the standard faces and what stands in for a face that is not installed,
// characters that no face can draw, texts joined into runs, and documents of the PDF device.
// Widths come from the faces' published advance widths (units of 2048 to the em).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/application.h"
#include "platform/gui/font.h"
#include "platform/gui/printer.h"
#include "platform/gui/surface.h"
#include "tests/support/scratch_directory.h"

namespace zdk::gui {
namespace {

constexpr int kEm = 2048;
constexpr int kScreenPpi = 96;

// Fonts need the window system, offscreen here.
void EnsureApplication() {
  // Function-local statics are built on the first call and kept for later ones, so a test can run
  // alone or after others. The arguments are static too, so whatever the application holds on to
  // stays valid as long as it does.
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  static Application application(argc, argv);
}

class Drawing : public testing::Test {
 protected:
  void SetUp() override { EnsureApplication(); }

  // The font is made against picture_, so it is measured for the same surface that the tests draw
  // on.
  Font Make(const std::string& face, int height = kEm, bool fixedPitch = false,
            CharacterSet characterSet = CharacterSet::Ansi) {
    FontRequest request;
    request.face = face;
    request.height = height;
    request.fixedPitch = fixedPitch;
    request.characterSet = characterSet;
    return Font(request, picture_);
  }

  // The test framework builds a new fixture for each test, so the count of undrawn characters
  // starts afresh with this surface.
  ImageSurface picture_{{400, 200}, kScreenPpi};
};

// The name is matched without regard to case. A name that is unknown or empty falls back by pitch:
// Liberation Mono if fixed pitch is asked for, as the two rows for "No Such Face" show, and
// otherwise Liberation Sans.
TEST_F(Drawing, StandardFacesAreDrawnWithTheirFreeTwins) {
  struct Face {
    const char* asked;
    bool fixedPitch;
    const char* drawn;
    unsigned char character;
    int width;  // at an em of 2048 pixels, the face's own units
  };
  for (const Face& face : std::vector<Face>{
           {"Arial", false, "Liberation Sans", 'W', 1933},
           {"arial", false, "Liberation Sans", 'i', 455},
           {"Times New Roman", false, "Liberation Serif", 'W', 1933},
           {"Courier New", true, "Liberation Mono", 'W', 1229},
           {"Courier", true, "Liberation Mono", 'i', 1229},
           {"No Such Face", false, "Liberation Sans", 'W', 1933},
           {"No Such Face", true, "Liberation Mono", 'W', 1229},
           {"", true, "Liberation Mono", 'W', 1229},
       }) {
    const Font font = Make(face.asked, kEm, face.fixedPitch);
    EXPECT_EQ(font.DrawnFace(), face.drawn) << face.asked;
    EXPECT_EQ(font.CharWidth(face.character), face.width) << face.asked << " " << face.character;
  }
  const Font arial = Make("Arial");
  // A text is as wide as the sum of its characters, here 4321, with no kerning between these
  // letters.
  EXPECT_EQ(arial.TextWidth("WiW"), 1933 + 455 + 1933);
  // The requested height is the em and not the line: ascent and descent add up to 2288 at an em of
  // 2048, and the external leading comes on top.
  EXPECT_EQ(arial.Metrics().ascent, 1854);
  EXPECT_EQ(arial.Metrics().descent, 434);
  EXPECT_EQ(arial.Metrics().externalLeading, 67);
}

TEST_F(Drawing, TheStandardFacesAreListedFirst) {
  const std::vector<FaceInfo> faces = InstalledFaces();
  // Stops the test if the list is short, since the lines below index it directly.
  ASSERT_GE(faces.size(), 4U);
  // The list gives the names that callers ask for, not those of the Liberation faces drawn in
  // their place.
  EXPECT_EQ(faces[0].name, "Arial");
  EXPECT_EQ(faces[1].name, "Times New Roman");
  EXPECT_EQ(faces[2].name, "Courier New");
  EXPECT_EQ(faces[3].name, "Courier");
  EXPECT_TRUE(faces[3].deviceFace);
  EXPECT_TRUE(faces[2].fixedPitch);
  EXPECT_FALSE(faces[0].fixedPitch);
}

TEST_F(Drawing, ACharacterThatNoFaceHasIsDrawnAsAQuestionMarkAndCounted) {
  const Font arial = Make("Arial", 40);
  // 0x81 has no character in the ANSI set; 0xC4 is a line piece in the OEM set.
  EXPECT_FALSE(arial.CanDraw(0x81));
  // The width must be that of the question mark drawn instead, or measured and drawn text would
  // drift apart.
  EXPECT_EQ(arial.CharWidth(0x81), arial.CharWidth('?'));
  EXPECT_TRUE(Make("Courier-LD", 40, true, CharacterSet::Oem).CanDraw(0xC4));
  EXPECT_TRUE(arial.CanDraw(0xE9));

  picture_.SelectFont(arial);
  // The literal is in two pieces because a hex escape takes in every hex digit after it: the b
  // would otherwise become part of the number.
  picture_.DrawText(10, 100,
                    "a\x81"
                    "b\x81");
  EXPECT_EQ(picture_.UndrawnCharacters(), 2);
  picture_.ClearFont();
  // The count carries on from 2 across calls and font changes. Without a font each of the four
  // characters counts, which gives 6.
  picture_.DrawText(10, 150, "lost");
  EXPECT_EQ(picture_.UndrawnCharacters(), 6) << "no font, nothing drawn";
}

TEST(PdfDocument, WritesItsPagesOrSaysWhyNot) {
  EnsureApplication();
  const ScratchDirectory scratch;
  const std::string path = scratch.File("out.pdf");
  // Starts as an error so that None after Open proves that Open set it.
  PrintError error = PrintError::Aborted;
  const std::unique_ptr<PrintDocument> document =
      PrintDocument::Open(kPdfDevice, path, nullptr, error);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(error, PrintError::None);
  EXPECT_EQ(document->DotsPerInchX(), kPdfDotsPerInch);
  // 5100 dots over 8.5 inches are 600 to the inch.
  EXPECT_EQ(document->PhysicalSize().width, 5100) << "letter, 8.5 inches";
  EXPECT_FALSE(document->StartPage()) << "no page outside a document";
  ASSERT_TRUE(document->StartDocument("one page"));
  // The refused call leaves the open document as it was: its page can still be started.
  EXPECT_FALSE(document->StartDocument("another")) << "one document at a time";
  ASSERT_TRUE(document->StartPage());
  EXPECT_TRUE(document->CanDraw());
  EXPECT_TRUE(document->EndPage());
  EXPECT_FALSE(document->CanDraw());
  EXPECT_EQ(document->EndDocument(), PrintError::None);
  EXPECT_TRUE(std::filesystem::exists(path));

  // A finished document object can be started again and writes to the same path. The file of the
  // first run is still there at this point, so the check after Abort also shows that it does not
  // survive.
  ASSERT_TRUE(document->StartDocument("dropped"));
  ASSERT_TRUE(document->StartPage());
  document->Abort();
  EXPECT_FALSE(std::filesystem::exists(path)) << "an aborted document leaves no file";

  EXPECT_EQ(PrintDocument::Open("No Such Printer", path, nullptr, error), nullptr);
  EXPECT_EQ(error, PrintError::UnknownDevice);
  EXPECT_EQ(QueryDevice("No Such Printer"), nullptr);
  const std::unique_ptr<DeviceCapabilities> pdf = QueryDevice(kPdfDevice);
  ASSERT_NE(pdf, nullptr);
  // Paper sizes are in tenths of a millimetre: 2100 by 2970 is 210 by 297 mm.
  EXPECT_TRUE(std::ranges::any_of(pdf->papers, [](const PaperInfo& paper) {
    return paper.code == 9 && paper.width == 2100 && paper.length == 2970;
  })) << "A4";
}

}  // namespace
}  // namespace zdk::gui
