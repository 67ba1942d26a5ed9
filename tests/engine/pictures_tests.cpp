#include "engine/fonts/pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "base/messages.h"
#include "platform/gui/image.h"
#include "tests/support/report_builder.h"
#include "tests/support/run_end.h"
#include "tests/support/scratch_directory.h"

namespace zdk::test {
namespace {

// Eight by four pixels.
constexpr char kTile[] =
    "/* XPM */\n"
    "static char *tile[] = {\n"
    "\"8 4 2 1\",\n"
    "\"  c #F0F0F0\",\n"
    "\". c #000000\",\n"
    "\"........\",\n"
    "\".      .\",\n"
    "\".      .\",\n"
    "\"........\"};\n";

// The device draws the part of the picture that the report shows: a copy of that part when it
// is not the whole image.
TEST(Pictures, TheShownPartIsKeptInsideTheImageAndDrawnAlone) {
  ScratchDirectory scratch;
  const std::string file = scratch.File("tile.xpm");
  std::ofstream(file) << kTile;
  struct Case {
    PictureRecord::Part stored;
    PictureRecord::Part shown;
    int copyWidth;  // 0: the whole image is drawn
    int copyHeight;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {0, 0, 7, 3}, 0, 0},     // never set: all of it
      {{2, 1, 5, 2}, {2, 1, 5, 2}, 4, 2},     // cropped
      {{-3, -1, 20, 9}, {0, 0, 7, 3}, 0, 0},  // past every edge: all of it
      {{6, 2, 30, 1}, {6, 2, 7, 2}, 2, 1},    // right and bottom kept inside, not above the top
  };
  for (const Case& c : cases) {
    ReportBuilder builder;
    PictureRecord& picture = builder.report.pictures.emplace_back();
    picture.fileName = file;
    picture.shownPart = c.stored;
    LoadPicture(builder.report, picture);
    ASSERT_TRUE(picture.image);
    EXPECT_EQ(picture.image->Width(), 8);
    EXPECT_EQ(picture.shownPart, c.shown) << c.stored.left << "," << c.stored.top;
    if (c.copyWidth == 0) {
      EXPECT_FALSE(picture.deviceBitmap);
    } else {
      ASSERT_TRUE(picture.deviceBitmap);
      EXPECT_EQ(picture.deviceBitmap->Width(), c.copyWidth);
      EXPECT_EQ(picture.deviceBitmap->Height(), c.copyHeight);
    }
  }
}

TEST(Pictures, AMissingOrUnreadableFileEndsTheRunWithItsName) {
  ScratchDirectory scratch;
  const std::string damaged = scratch.File("damaged.xpm");
  std::ofstream(damaged) << "/* XPM */\nstatic char *x[] = {\"8 4";
  for (const std::string& file : {scratch.File("gone.bmp"), damaged}) {
    ReportBuilder builder;
    PictureRecord& picture = builder.report.pictures.emplace_back();
    picture.fileName = file;
    EXPECT_NE(RunEndText([&] { LoadPicture(builder.report, picture); }).find(file),
              std::string::npos)
        << file;
  }
}

}  // namespace
}  // namespace zdk::test
