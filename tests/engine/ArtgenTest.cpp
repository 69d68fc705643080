// Runs the built artgen and reads its pictures back: the names the data set refers to, sizes,
// real content (colours, soft edges, transparency where the engine blends) and identical bytes
// from run to run.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/TempFolder.h"
#include "tests/support/ToolRun.h"

extern char** environ;

namespace vc {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

const std::string kArtgen = VC_BINARY_DIR "/tools/artgen";

// Runs artgen, standard output to outPath. Answers the exit status.
int RunArtgen(std::vector<std::string> args, const std::string& outPath) {
  return test::RunTool(kArtgen, std::move(args), {}, outPath);
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

bool Decode(const std::string& bytes, Image& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  image.format = PNG_FORMAT_RGBA;
  out.width = int(image.width);
  out.height = int(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

// Chunk names in file order (after the signature).
std::vector<std::string> Chunks(const std::string& bytes) {
  std::vector<std::string> names;
  for (size_t pos = 8; pos + 8 <= bytes.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
    size_t length = size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3];
    names.emplace_back(bytes.substr(pos + 4, 4));
    pos += 12 + length;
  }
  return names;
}

// Opaque: a full-screen picture, every pixel alpha 255. Otherwise the engine blends it: clear
// corners, a solid middle and anti-aliased edges in between.
struct Expected {
  const char* file;
  int width, height;
  bool opaque;
  int minColours;
};

const Expected kPictures[] = {
    {"images/splash.png", 800, 600, true, 5000},
    {"images/menu_background.png", 800, 600, true, 2000},
    {"images/button_normal.png", 220, 56, false, 200},
    {"images/button_selected.png", 220, 56, false, 200},
    {"images/button_pressed.png", 220, 56, false, 200},
    {"images/button_disabled.png", 220, 56, false, 50},
    {"images/cursor_arrow.png", 32, 32, false, 20},
    {"images/cursor_wait.png", 256, 32, false, 200},
    {"images/dialog_frame.png", 420, 260, false, 200},
    {"images/checkbox_check_normal.png", 32, 32, false, 50},
    {"images/checkbox_check_selected.png", 32, 32, false, 50},
    {"images/checkbox_check_disabled.png", 32, 32, false, 20},
    {"images/checkbox_uncheck_normal.png", 32, 32, false, 30},
    {"images/checkbox_uncheck_selected.png", 32, 32, false, 30},
    {"images/checkbox_uncheck_disabled.png", 32, 32, false, 10},
    {"images/edit_field.png", 300, 40, false, 50},
    {"images/edit_caret.png", 3, 26, false, 1},
    {"images/listbox_background.png", 300, 300, false, 50},
    {"images/listbox_selection.png", 270, 30, false, 50},
    {"images/scroll_up_normal.png", 28, 28, false, 50},
    {"images/scroll_up_selected.png", 28, 28, false, 50},
    {"images/scroll_up_disabled.png", 28, 28, false, 20},
    {"images/scroll_down_normal.png", 28, 28, false, 50},
    {"images/scroll_down_selected.png", 28, 28, false, 50},
    {"images/scroll_down_disabled.png", 28, 28, false, 20},
    {"images/trackbar_groove.png", 260, 28, false, 50},
    {"images/trackbar_thumb.png", 24, 28, false, 50},
    {"images/trackbar_thumb_selected.png", 24, 28, false, 50},
    {"images/highscore_table.png", 480, 330, false, 100},
    {"images/dialog_newuser.png", 520, 270, false, 200},
    {"images/dialog_profiles.png", 620, 440, false, 200},
    {"images/dialog_query.png", 420, 300, false, 200},
    {"images/dialog_options.png", 560, 470, false, 200},
    {"images/dialog_highscores.png", 560, 500, false, 200},
};

class ArtgenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<test::TempFolder>("vc-artgen");
    root_ = folder_->Path();
    runA_ = RunArtgen({(root_ / "a").string()}, (root_ / "a.out").string());
  }
  static void TearDownTestSuite() { folder_.reset(); }

  static Image Load(const std::string& file) {
    Image image;
    EXPECT_TRUE(Decode(ReadFile(root_ / "a" / file), image)) << file;
    return image;
  }

  static inline std::unique_ptr<test::TempFolder> folder_;
  static inline fs::path root_;
  static inline int runA_ = -1;
};

TEST_F(ArtgenTest, ListNamesEveryPictureItWrites) {
  ASSERT_EQ(RunArtgen({"--list"}, (root_ / "list.out").string()), 0);
  std::istringstream lines(ReadFile(root_ / "list.out"));
  std::vector<std::string> listed;
  for (std::string line; std::getline(lines, line);) listed.push_back(line);
  std::vector<std::string> expected;
  for (const Expected& e : kPictures) expected.emplace_back(e.file);
  EXPECT_EQ(listed, expected);

  ASSERT_EQ(runA_, 0);
  std::set<std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(root_ / "a"))
    if (entry.is_regular_file()) written.insert(fs::relative(entry.path(), root_ / "a").string());
  EXPECT_EQ(written, std::set<std::string>(expected.begin(), expected.end()));
}

TEST_F(ArtgenTest, BadUsageFails) {
  EXPECT_NE(RunArtgen({}, (root_ / "none.out").string()), 0);
  EXPECT_NE(RunArtgen({"x", "y"}, (root_ / "two.out").string()), 0);
}

TEST_F(ArtgenTest, PicturesHaveTheirSizesAndRealContent) {
  ASSERT_EQ(runA_, 0);
  for (const Expected& e : kPictures) {
    SCOPED_TRACE(e.file);
    Image img = Load(e.file);
    ASSERT_EQ(img.width, e.width);
    ASSERT_EQ(img.height, e.height);
    std::set<uint32_t> colours;
    int clear = 0, solid = 0, soft = 0;  // pixels by alpha: 0, 255, between
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const uint8_t* p = img.At(x, y);
        if (p[3] != 0) colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        (p[3] == 0 ? clear : p[3] == 255 ? solid : soft)++;
      }
    EXPECT_GE(int(colours.size()), e.minColours);
    if (e.opaque) {
      EXPECT_EQ(solid, e.width * e.height);
    } else {
      EXPECT_GT(clear, 0);
      EXPECT_GT(soft, 0);
      for (auto [x, y] : {std::pair{0, 0}, {e.width - 1, 0}, {0, e.height - 1}})
        EXPECT_EQ(img.At(x, y)[3], 0) << x << "," << y;
      // A panel or button covers its middle (a disabled button lets a little through).
      if (e.width > 32 && e.height > 32) {
        EXPECT_GE(img.At(e.width / 2, e.height / 2)[3], 200);
      }
    }
  }
}

TEST_F(ArtgenTest, ButtonStatesLookDifferent) {
  ASSERT_EQ(runA_, 0);
  const char* states[] = {"images/button_normal.png", "images/button_selected.png",
                          "images/button_pressed.png", "images/button_disabled.png"};
  std::vector<Image> images;
  for (const char* s : states) images.push_back(Load(s));
  for (size_t i = 0; i < images.size(); ++i)
    for (size_t j = i + 1; j < images.size(); ++j)
      EXPECT_NE(images[i].rgba, images[j].rgba) << states[i] << " vs " << states[j];
  // The disabled face is grey: no channel stands out in its middle.
  const uint8_t* p = images[3].At(110, 28);
  EXPECT_LE(std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}), 4);
}

TEST_F(ArtgenTest, PointerTipSitsOnItsHotSpot) {
  ASSERT_EQ(runA_, 0);
  Image img = Load("images/cursor_arrow.png");
  // Hot spot (2, 2): the arrow covers it and nothing lies above or left of it.
  EXPECT_GT(img.At(2, 2)[3], 128);
  for (int i = 0; i < 32; ++i) {
    EXPECT_LT(img.At(i, 0)[3], 64) << i;
    EXPECT_LT(img.At(0, i)[3], 64) << i;
  }
}

TEST_F(ArtgenTest, WaitSheetHoldsEightDistinctFrames) {
  ASSERT_EQ(runA_, 0);
  Image img = Load("images/cursor_wait.png");
  ASSERT_EQ(img.width, 8 * 32);
  std::set<std::vector<uint8_t>> frames;
  for (int f = 0; f < 8; ++f) {
    std::vector<uint8_t> frame;
    int inked = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const uint8_t* p = img.At(f * 32 + x, y);
        frame.insert(frame.end(), p, p + 4);
        inked += p[3] > 0;
        // Each frame stays inside its own cell: its border columns are clear.
        if (x == 0 || x == 31) {
          EXPECT_EQ(p[3], 0) << "frame " << f << " row " << y;
        }
      }
    EXPECT_GT(inked, 200) << "frame " << f;
    frames.insert(frame);
  }
  EXPECT_EQ(frames.size(), 8u);
}

TEST_F(ArtgenTest, RunsGiveIdenticalBytesWithoutTimeChunks) {
  ASSERT_EQ(runA_, 0);
  ASSERT_EQ(RunArtgen({(root_ / "b").string()}, (root_ / "b.out").string()), 0);
  for (const Expected& e : kPictures) {
    SCOPED_TRACE(e.file);
    std::string a = ReadFile(root_ / "a" / e.file), b = ReadFile(root_ / "b" / e.file);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b);
    std::vector<std::string> chunks = Chunks(a);
    EXPECT_EQ(std::count(chunks.begin(), chunks.end(), "tIME"), 0);
    EXPECT_EQ(chunks.back(), "IEND");
  }
}

}  // namespace
}  // namespace vc
