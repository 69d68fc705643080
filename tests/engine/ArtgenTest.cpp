// Runs the built artgen and reads its pictures back: the names the data set refers to, sizes,
// real content (colours, soft edges, transparency where the engine blends) and identical bytes
// from run to run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/TempFolder.h"
#include "tests/support/ToolRun.h"
#include "tools/artgen/WebGeometry.h"

extern char** environ;

namespace vc {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

// The built tool's path in the build folder; SharedRun also reads this file's size and time stamp
// to tell one build of artgen from the next.
const std::string kArtgen = VC_BINARY_DIR "/tools/artgen";

// Runs artgen, standard output to outPath. Answers the exit status.
int RunArtgen(std::vector<std::string> args, const std::string& outPath) {
  // Every test calls artgen through here, each with its own output file under the suite's temp
  // folder, so runs do not overwrite each other's standard output.
  return test::RunTool(kArtgen, std::move(args), {}, outPath);
}

// A decoded picture as 8-bit RGBA, rows top to bottom, four bytes per pixel with no padding
// between rows.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // x and y must lie inside the picture. Example: pixel (2, 1) of a 32-wide picture starts at byte
  // (1 * 32 + 2) * 4 = 136, and the pointer reaches its R, G, B and A in that order.
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Uses libpng's simplified API. The begin call reads only the header; the finish call decodes into
// the buffer. Answers false when either step fails, and `out` may then hold a size without pixels.
bool Decode(const std::string& bytes, Image& out) {
  png_image image;
  // The simplified API needs the struct zeroed with only `version` set before the begin call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  // Set after the header is read and before the finish call, so libpng converts any stored colour
  // type to four bytes per pixel.
  image.format = PNG_FORMAT_RGBA;
  out.width = int(image.width);
  out.height = int(image.height);
  // The buffer size for this format, width * height * 4; a 220x56 button needs 49280 bytes. The
  // row stride of 0 below means rows are packed tightly.
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

// Chunk names in file order (after the signature).
std::vector<std::string> Chunks(const std::string& bytes) {
  // Names only: lengths and CRCs are read only to step over each chunk.
  std::vector<std::string> names;
  // Starts past the 8-byte PNG signature. Each chunk is a 4-byte length, a 4-byte type, the data
  // and a 4-byte CRC. The loop stops when fewer than 8 bytes remain for a header.
  for (size_t pos = 8; pos + 8 <= bytes.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
    // The length is big-endian. Example: the first chunk, IHDR with length 13 at offset 8, puts
    // the next chunk at 8 + 12 + 13 = 33.
    size_t length = size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3];
    names.emplace_back(bytes.substr(pos + 4, 4));
    pos += 12 + length;
  }
  return names;
}

// Opaque: a full-screen picture, every pixel alpha 255. Otherwise the engine blends it: clear
// corners, a solid middle and anti-aliased edges in between.
struct Expected {
  // Path relative to artgen's output folder, as --list prints it.
  const char* file;
  // Exact size in pixels; a mismatch stops that picture's checks.
  int width, height;
  // True only for full-screen pictures with no clear pixel at all.
  bool opaque;
  // The fewest distinct RGB values allowed among pixels that are not fully clear.
  int minColours;
};

// Every picture listed here must be named by --list and must pass the size and content test.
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
    {"images/edit_field.png", 400, 40, false, 50},
    {"images/edit_caret.png", 3, 26, false, 1},
    {"images/listbox_background.png", 300, 300, false, 50},
    {"images/listbox_selection.png", 270, 30, false, 50},
    {"images/scroll_up_normal.png", 28, 28, false, 50},
    {"images/scroll_up_selected.png", 28, 28, false, 50},
    {"images/scroll_up_disabled.png", 28, 28, false, 20},
    {"images/scroll_down_normal.png", 28, 28, false, 50},
    {"images/scroll_down_selected.png", 28, 28, false, 50},
    {"images/scroll_down_disabled.png", 28, 28, false, 20},
    {"images/trackbar_groove.png", 440, 28, false, 50},
    {"images/trackbar_thumb.png", 24, 28, false, 50},
    {"images/trackbar_thumb_selected.png", 24, 28, false, 50},
    {"images/highscore_table.png", 480, 330, false, 100},
    {"images/dialog_newuser.png", 520, 270, false, 200},
    {"images/dialog_profiles.png", 620, 440, false, 200},
    {"images/dialog_query.png", 420, 300, false, 200},
    {"images/dialog_options.png", 560, 470, false, 200},
    {"images/dialog_highscores.png", 560, 500, false, 200},
};

// Each test runs its checks against one shared artgen run. Tests that write files of their own put
// them in a temp folder that lives as long as the suite.
class ArtgenTest : public ::testing::Test {
 protected:
  // Runs once per process before the first test; runA_ keeps the status that every test asserts.
  static void SetUpTestSuite() {
    folder_ = std::make_unique<test::TempFolder>("vc-artgen");
    root_ = folder_->Path();
    runA_ = SharedRun();
  }

  // Each test runs in a process of its own: the pictures of one run are shared between them,
  // made again when artgen was built anew (its size and time stamp name the run).
  static int SharedRun() {
    // A fixed folder in the build tree, so separate test processes find the same pictures.
    shared_ = fs::path(VC_BINARY_DIR) / "tests" / "artgen-run";
    fs::create_directories(shared_.parent_path());
    // The exclusive flock makes processes take turns: only one can remove and regenerate the
    // shared pictures while the others wait. If the lock file cannot be opened or locked, the
    // answer is -1 and every test that needs the run fails.
    const int lock = open((shared_.string() + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) return -1;
    std::error_code ec;
    // Errors reading the tool's size or time go into `ec` and are not reported.
    const std::string stamp =
        std::to_string(fs::file_size(kArtgen, ec)) + " " +
        std::to_string(fs::last_write_time(kArtgen, ec).time_since_epoch().count());
    const fs::path stampFile = shared_.string() + ".stamp";
    int status = 0;
    // The earlier run is reused only when the stored stamp equals this build's stamp exactly.
    if (ReadFile(stampFile) != stamp) {
      // Old pictures are removed first, so files an older artgen wrote cannot linger and change
      // what Written() finds.
      fs::remove_all(shared_, ec);
      fs::remove(stampFile, ec);
      status = RunArtgen({shared_.string()}, (root_ / "a.out").string());
      // The stamp is written only after a successful run, so a failed run is tried again by the
      // next process.
      if (status == 0) std::ofstream(stampFile, std::ios::binary) << stamp;
    }
    // Closing the descriptor releases the lock for waiting processes.
    close(lock);
    return status;
  }
  static void TearDownTestSuite() { folder_.reset(); }

  static Image Load(const std::string& file) {
    Image image;
    // EXPECT rather than ASSERT. A failed decode comes back as an empty image, and the callers'
    // size checks then stop the test.
    EXPECT_TRUE(Decode(ReadFile(shared_ / file), image)) << file;
    return image;
  }

  // Every file of the first run, relative to its folder.
  static std::set<std::string> Written() {
    // Sorted and unique, so it compares directly with the set of names --list prints.
    std::set<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(shared_))
      if (entry.is_regular_file()) written.insert(fs::relative(entry.path(), shared_).string());
    return written;
  }

  // Static inline members are shared by every test of the suite within one process.
  static inline std::unique_ptr<test::TempFolder> folder_;
  static inline fs::path root_;
  static inline fs::path shared_;
  // Stays -1 until SetUpTestSuite runs; an empty stamp file or a failed lock also leave a status
  // other than 0.
  static inline int runA_ = -1;
};

TEST_F(ArtgenTest, ListNamesEveryPictureItWrites) {
  // --list prints one file name per line to its standard output.
  ASSERT_EQ(RunArtgen({"--list"}, (root_ / "list.out").string()), 0);
  std::istringstream lines(ReadFile(root_ / "list.out"));
  std::vector<std::string> listed;
  for (std::string line; std::getline(lines, line);) listed.push_back(line);
  const std::set<std::string> names(listed.begin(), listed.end());
  // A name listed twice makes the set smaller than the list.
  EXPECT_EQ(names.size(), listed.size()) << "a file listed twice";
  for (const Expected& e : kPictures) EXPECT_TRUE(names.count(e.file)) << e.file;

  ASSERT_EQ(runA_, 0);
  // The written files and the listed names must match exactly, with none extra on either side.
  EXPECT_EQ(Written(), names);
}

TEST_F(ArtgenTest, BadUsageFails) {
  // Both a call with no arguments and one with two plain arguments must end with a nonzero status.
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
    // A pixel counts as clear at alpha 0, solid at 255 and soft anywhere in between.
    int clear = 0, solid = 0, soft = 0;  // pixels by alpha: 0, 255, between
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const uint8_t* p = img.At(x, y);
        // Only pixels that are not fully clear count toward colours. RGB is packed into 24 bits,
        // so (1, 2, 3) becomes 0x010203.
        if (p[3] != 0) colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        (p[3] == 0 ? clear : p[3] == 255 ? solid : soft)++;
      }
    EXPECT_GE(int(colours.size()), e.minColours);
    if (e.opaque) {
      // Opaque means every one of width * height pixels is solid.
      EXPECT_EQ(solid, e.width * e.height);
    } else {
      EXPECT_GT(clear, 0);
      EXPECT_GT(soft, 0);
      // Three corners are checked: top left, top right and bottom left.
      for (auto [x, y] : {std::pair{0, 0}, {e.width - 1, 0}, {0, e.height - 1}})
        EXPECT_EQ(img.At(x, y)[3], 0) << x << "," << y;
      // A panel or button covers its middle (a disabled button lets a little through).
      if (e.width > 32 && e.height > 32) {
        // Only pictures larger than 32 in both directions are checked, so the cursors, checkboxes,
        // caret, scroll buttons and trackbar pieces skip this.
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
  // Every pair of the four states is compared, six pairs in all, by their full pixel bytes.
  for (size_t i = 0; i < images.size(); ++i)
    for (size_t j = i + 1; j < images.size(); ++j)
      EXPECT_NE(images[i].rgba, images[j].rgba) << states[i] << " vs " << states[j];
  // The disabled face is grey: no channel stands out in its middle.
  const uint8_t* p = images[3].At(110, 28);
  // (110, 28) is the centre of the 220x56 button. The highest channel may exceed the lowest by at
  // most 4.
  EXPECT_LE(std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}), 4);
}

TEST_F(ArtgenTest, PointerTipSitsOnItsHotSpot) {
  ASSERT_EQ(runA_, 0);
  Image img = Load("images/cursor_arrow.png");
  // Hot spot (2, 2): the arrow covers it and nothing lies above or left of it.
  EXPECT_GT(img.At(2, 2)[3], 128);
  // All of row 0 and column 0 stay nearly clear (alpha below 64), so nothing is drawn above or to
  // the left of the hot spot.
  for (int i = 0; i < 32; ++i) {
    EXPECT_LT(img.At(i, 0)[3], 64) << i;
    EXPECT_LT(img.At(0, i)[3], 64) << i;
  }
}

TEST_F(ArtgenTest, WaitSheetHoldsEightDistinctFrames) {
  ASSERT_EQ(runA_, 0);
  Image img = Load("images/cursor_wait.png");
  // Eight 32-pixel cells side by side; the height is not checked here.
  ASSERT_EQ(img.width, 8 * 32);
  std::set<std::vector<uint8_t>> frames;
  for (int f = 0; f < 8; ++f) {
    std::vector<uint8_t> frame;
    int inked = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const uint8_t* p = img.At(f * 32 + x, y);
        // Each frame's bytes go into a set, so identical frames would collapse into one entry.
        frame.insert(frame.end(), p, p + 4);
        // Counts pixels with any alpha at all.
        inked += p[3] > 0;
        // Each frame stays inside its own cell: its border columns are clear.
        if (x == 0 || x == 31) {
          EXPECT_EQ(p[3], 0) << "frame " << f << " row " << y;
        }
      }
    // More than 200 of the cell's 1024 pixels must carry ink.
    EXPECT_GT(inked, 200) << "frame " << f;
    frames.insert(frame);
  }
  // Eight entries in the set means no two frames are the same.
  EXPECT_EQ(frames.size(), 8u);
}

TEST_F(ArtgenTest, RunsGiveIdenticalBytesWithoutTimeChunks) {
  ASSERT_EQ(runA_, 0);
  // A second run into this suite's own folder. Its files are compared with the shared run, which
  // may come from an earlier process of the same build.
  ASSERT_EQ(RunArtgen({(root_ / "b").string()}, (root_ / "b.out").string()), 0);
  for (const std::string& file : Written()) {
    SCOPED_TRACE(file);
    std::string a = ReadFile(shared_ / file), b = ReadFile(root_ / "b" / file);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b);
    // Files that are not PNG pictures are only compared byte for byte.
    if (file.size() < 4 || file.substr(file.size() - 4) != ".png") continue;
    std::vector<std::string> chunks = Chunks(a);
    // No tIME chunk, which would record when the file was written.
    EXPECT_EQ(std::count(chunks.begin(), chunks.end(), "tIME"), 0);
    EXPECT_EQ(chunks.back(), "IEND");
  }
}

// ---- The board's pictures ----

// Alpha of a picture at a point in its own pixels; 0 outside.
int AlphaAt(const Image& img, float x, float y) {
  // floor keeps fractions below zero outside: x = -0.5 becomes -1 and answers 0 rather than
  // reading pixel 0.
  const int px = int(std::floor(x)), py = int(std::floor(y));
  if (px < 0 || py < 0 || px >= img.width || py >= img.height) return 0;
  return img.At(px, py)[3];
}

TEST_F(ArtgenTest, BallSheetsShareOneLayoutAndEachColourHasItsOwnMark) {
  ASSERT_EQ(runA_, 0);
  // Every sheet uses square cells of this side.
  const int cell = web::kBallSize;
  std::vector<Image> sheets;
  for (const char* name : {"Items", "ItemsActive", "ItemsShine1", "ItemsShine2", "ItemsSpin"}) {
    SCOPED_TRACE(name);
    sheets.push_back(Load(std::string("images/board/") + name + ".png"));
    const Image& img = sheets.back();
    // Frames run across the sheet and looks run down it.
    ASSERT_EQ(img.width, web::kBallFrames * cell);
    ASSERT_EQ(img.height, web::kBallLooks * cell);
    // A ball in the middle of every cell, nothing in its corners: no cell bleeds into the next.
    for (int look = 0; look < web::kBallLooks; ++look)
      for (int f = 0; f < web::kBallFrames; ++f) {
        // For each cell, the centre must be solid and both top corners clear.
        EXPECT_EQ(img.At(f * cell + cell / 2, look * cell + cell / 2)[3], 255) << look << "," << f;
        EXPECT_EQ(img.At(f * cell, look * cell)[3], 0) << look << "," << f;
        EXPECT_EQ(img.At(f * cell + cell - 1, look * cell)[3], 0) << look << "," << f;
      }
  }
  // Each other sheet differs from the plain Items sheet.
  for (size_t i = 1; i < sheets.size(); ++i) EXPECT_NE(sheets[0].rgba, sheets[i].rgba) << i;
  // The spin turns: a quarter of the way round the red ball looks different.
  auto cellPixels = [&](const Image& img, int look, int frame) {
    std::vector<uint8_t> px;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        const uint8_t* p = img.At(frame * cell + x, look * cell + y);
        px.insert(px.end(), p, p + 4);
      }
    return px;
  };
  // Compares frame 0 of look 0 with the frame a quarter of the way through the spin.
  EXPECT_NE(cellPixels(sheets[4], 0, 0), cellPixels(sheets[4], 0, web::kBallFrames / 4));

  // Without hue: the lightness pattern of each colour's ball, with its mean and spread taken
  // out, differs from every other colour's in every frame of every sheet (a turning mark
  // included), so a mark tells them apart.
  auto pattern = [&](const Image& img, int look, int frame) {
    // A 20x20 window from 12 to 31 in each direction inside the cell. Each pixel becomes its
    // lightness, weighted 0.3 red, 0.59 green and 0.11 blue.
    std::vector<float> l;
    for (int y = 12; y < 32; ++y)
      for (int x = 12; x < 32; ++x) {
        const uint8_t* p = img.At(frame * cell + x, look * cell + y);
        l.push_back(0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]);
      }
    float mean = 0, var = 0;
    for (float v : l) mean += v / float(l.size());
    for (float v : l) var += (v - mean) * (v - mean) / float(l.size());
    // Each value becomes its distance from the mean in standard deviations, so only the shape of
    // the light and dark pattern is left to compare.
    for (float& v : l) v = (v - mean) / std::sqrt(var);
    return l;
  };
  for (size_t s = 0; s < sheets.size(); ++s)
    for (int f = 0; f < web::kBallFrames; ++f) {
      std::vector<std::vector<float>> patterns;
      // Only looks 0 to 6, seven colours, are compared, whatever kBallLooks is.
      for (int look = 0; look < 7; ++look) patterns.push_back(pattern(sheets[s], look, f));
      for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b) {
          float diff = 0;
          for (size_t i = 0; i < patterns[a].size(); ++i)
            diff += std::fabs(patterns[a][i] - patterns[b][i]) / float(patterns[a].size());
          EXPECT_GT(diff, 0.25f) << "colours " << a << " and " << b
                                 << " differ only by hue in sheet " << s << ", frame " << f;
        }
    }
}

TEST_F(ArtgenTest, WebPiecesLineUpWithTheHoles) {
  ASSERT_EQ(runA_, 0);
  const std::vector<web::Link> links = web::Links();
  // The web must have exactly 88 links, each with its own picture.
  ASSERT_EQ(links.size(), 88u);
  std::set<std::string> names;
  for (const web::Link& l : links) {
    SCOPED_TRACE(l.Name());
    names.insert(l.Name());
    const Image img = Load("images/board/web/" + l.Name() + ".png");
    // The link's rectangle on the screen; the picture's size must equal it.
    const web::Rect r = web::LinkRect(l);
    ASSERT_EQ(img.width, r.width);
    ASSERT_EQ(img.height, r.height);
    if (l.ring) {  // the glow that tints a ring link covers the same rectangle
      const Image glow = Load("images/board/web/glow_" + l.Name() + ".png");
      EXPECT_EQ(glow.width, r.width);
      EXPECT_EQ(glow.height, r.height);
      const web::Point m = web::ThreadPoint(l, 0.5f);
      // Board coordinates become picture coordinates by adding the board's origin and subtracting
      // the rectangle's top-left corner.
      EXPECT_GT(AlphaAt(glow, m.x + web::kBoardLeft - r.left, m.y + web::kBoardTop - r.top), 200);
    }
    // The thread runs through both holes' centres and its own middle.
    for (float t : {0.0f, 0.5f, 1.0f}) {
      // t = 0 and t = 1 are the two ends of the thread and t = 0.5 is its middle.
      const web::Point p = web::ThreadPoint(l, t);
      EXPECT_GT(AlphaAt(img, p.x + web::kBoardLeft - r.left, p.y + web::kBoardTop - r.top), 150)
          << "t=" << t;
    }
    const web::Point a = web::HoleCentre(l.a.ring, l.a.spoke),
                     b = web::HoleCentre(l.b.ring, l.b.spoke);
    // A ring link joins two holes on the same ring; any other link joins ring n to ring n + 1.
    if (l.ring)
      EXPECT_EQ(l.a.ring, l.b.ring);
    else
      EXPECT_EQ(l.b.ring, l.a.ring + 1);
    // Holes next to each other on a ring are a chord apart, 2r·sin(π / spokes). A radial link
    // spans one ring step. Both must match within 0.01.
    EXPECT_NEAR(
        std::hypot(a.x - b.x, a.y - b.y),
        l.ring ? 2 * web::RingRadius(l.a.ring) * std::sin(web::kPi / web::kSpokes) : web::kRingStep,
        0.01);
  }
  // Fewer unique names than links means two links share a picture name.
  EXPECT_EQ(names.size(), links.size());
  EXPECT_TRUE(names.count("hole60hole67")) << "the wrapping ring link puts spoke 0 first";
  for (int s = 0; s < web::kSpokes; ++s) {
    const Image img = Load("images/board/web/" + web::RimName(s) + ".png");
    const web::Rect r = web::RimRect(s);
    ASSERT_EQ(img.width, r.width);
    ASSERT_EQ(img.height, r.height);
    // Ring index kRings is the outermost ring, so each rim piece must cover the centre of that
    // spoke's last hole.
    const web::Point h = web::HoleCentreOnScreen(web::kRings, s);
    EXPECT_GT(AlphaAt(img, h.x - r.left, h.y - r.top), 150) << s;
  }
}

TEST_F(ArtgenTest, LocationsAreFinishedAndTheirPartsGrowAroundTheWeb) {
  ASSERT_EQ(runA_, 0);
  // Twelve locations, each with a background and five parts.
  for (int l = 1; l <= 12; ++l) {
    const std::string where = "images/locations/location" + std::to_string(l);
    const Image back = Load(where + "_background.png");
    ASSERT_EQ(back.width, 800);
    ASSERT_EQ(back.height, 600);
    std::set<uint32_t> colours;
    // Every background pixel must be opaque; the first clear pixel stops this test.
    for (int i = 0; i < 800 * 600; ++i) {
      const uint8_t* p = &back.rgba[size_t(i) * 4];
      ASSERT_EQ(p[3], 255) << where << " pixel " << i;
      colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    EXPECT_GE(colours.size(), 1500u) << where;
    for (int part = 1; part <= 5; ++part) {
      SCOPED_TRACE(where + " part " + std::to_string(part));
      const Image img = Load(where + "_part" + std::to_string(part) + ".png");
      ASSERT_EQ(img.width, 800);
      ASSERT_EQ(img.height, 600);
      // inked counts pixels weighted by alpha. sx and sy sum the positions with the same weights,
      // so dividing them by inked gives the centre of the ink.
      double inked = 0, sx = 0, sy = 0;
      int middle = 0, middleInked = 0;
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
          const int a = img.At(x, y)[3];
          inked += a / 255.0, sx += x * a / 255.0, sy += y * a / 255.0;
          // A disc of radius 150 around the screen centre (400, 300). A pixel in it counts as
          // inked above alpha 32.
          if (std::hypot(x - 400, y - 300) < 150) middle++, middleInked += a > 32;
        }
      // More than 0.2% of the screen (960 pixel-equivalents) and less than half of it.
      EXPECT_GT(inked, 800 * 600 * 0.002) << "a part adds something";
      EXPECT_LT(inked, 800 * 600 * 0.5) << "a part is mostly clear";
      // Fewer than one in fifty of the disc's pixels may carry ink.
      EXPECT_LT(middleInked, middle / 50) << "the web's middle stays clear";
      // Parts 1-4 grow from their corners: lower left, lower right, upper left, upper right.
      if (part <= 4 && inked > 0) {
        // Part 1 gives right false and lower true; part 2 right and lower; part 3 neither; part 4
        // right only. The ink's centre must fall on that side of each middle line.
        const bool right = part % 2 == 0, lower = part <= 2;
        EXPECT_EQ(sx / inked > 400, right) << sx / inked;
        EXPECT_EQ(sy / inked > 300, lower) << sy / inked;
      }
    }
  }
}

TEST_F(ArtgenTest, DeclarationsNameEveryBoardPictureOnce) {
  ASSERT_EQ(runA_, 0);
  // Resource names in one declarations file, each once; the files they name collected.
  std::set<std::string> files;
  // Finds each resource element by plain string search rather than an XML parser. attr takes the
  // first key="..." at or after the element's start.
  auto declared = [&](const std::string& file) {
    const std::string text = ReadFile(shared_ / file);
    std::set<std::string> names;
    int count = 0;
    for (size_t pos = 0; (pos = text.find("<resource ", pos)) != std::string::npos;
         ++pos, ++count) {
      auto attr = [&](const std::string& key) {
        // Skips past the key, the equals sign and the opening quote.
        size_t start = text.find(key + "=\"", pos) + key.size() + 2;
        return text.substr(start, text.find('"', start) - start);
      };
      EXPECT_EQ(attr("type"), "ImageResource");
      names.insert(attr("name"));
      std::string path = attr("file");
      EXPECT_EQ(path.rfind("data\\", 0), 0u) << path;
      std::replace(path.begin(), path.end(), '\\', '/');
      // `files` collects across every declarations file, so a picture declared in two different
      // files fails as well.
      EXPECT_TRUE(files.insert(path.substr(5)).second) << path << " declared twice";
    }
    // `count` counts elements; fewer unique names than elements means a name was repeated.
    EXPECT_EQ(int(names.size()), count) << file << ": a resource name declared twice";
    return names;
  };
  const std::set<std::string> board = declared("ini/board_images.xml");
  for (const char* name :
       {"img_Items", "img_ItemsActive", "img_ItemsShine1", "img_ItemsShine2", "img_ItemsSpin",
        "img_letter", "img_uncover_letter", "img_empty_hole", "img_selectedhole", "img_frog",
        "img_web_hole", "img_web_hub", "img_web_hole60hole67", "img_web_out_hole60",
        "img_webglow_hole60hole67", "img_particle_dot"})
    EXPECT_TRUE(board.count(name)) << name;
  // A location's pictures go with its levels, under the same names for every location.
  for (int l = 1; l <= 12; ++l) {
    const std::string file = "ini/location" + std::to_string(l) + "_images.xml";
    // Every location file declares exactly these seven names.
    EXPECT_EQ(declared(file),
              (std::set<std::string>{"img_level_background", "img_level_part1", "img_level_part2",
                                     "img_level_part3", "img_level_part4", "img_level_part5",
                                     "img_location_items"}))
        << file;
    // Each location file must point at its own location's pictures, checked here through part 5's
    // file name.
    EXPECT_NE(ReadFile(shared_ / file).find("location" + std::to_string(l) + "_part5.png"),
              std::string::npos)
        << file;
  }
  std::set<std::string> pictures;
  // Only pictures in these four folders must be declared; the equality below means each is
  // declared once and none is left out.
  for (const std::string& f : Written())
    if (f.rfind("images/board/", 0) == 0 || f.rfind("images/locations/", 0) == 0 ||
        f.rfind("images/map/", 0) == 0 || f.rfind("images/howto/", 0) == 0)
      pictures.insert(f);
  EXPECT_EQ(files, pictures);
}

// The preview mode leaves a mock board scene, the enlarged board pictures and the locations'
// items in the build folder, for a person to look at.
TEST_F(ArtgenTest, PreviewWritesTheMockBoardSceneIntoTheBuildFolder) {
  // Preview output stays in the build folder after the test, unlike the temp folder's files.
  const fs::path out = fs::path(VC_BINARY_DIR) / "preview";
  fs::create_directories(out);
  // "1" previews location 1 as an 800x600 scene, with a solid pixel at its centre.
  for (const char* what : {"1", "board", "items"}) {
    const fs::path file = out / (std::string("artgen_") + what + ".png");
    ASSERT_EQ(RunArtgen({"--preview", what, file.string()}, (root_ / "preview.out").string()), 0);
    Image img;
    ASSERT_TRUE(Decode(ReadFile(file), img)) << what;
    if (std::string(what) == "1") {
      ASSERT_EQ(img.width, 800);
      ASSERT_EQ(img.height, 600);
      EXPECT_EQ(img.At(400, 300)[3], 255);
    }
  }
  // Location 13 is refused with exit status 2, one past the twelve tested above.
  EXPECT_EQ(RunArtgen({"--preview", "13", (root_ / "none.png").string()},
                      (root_ / "preview.out").string()),
            2);
}

// The program's icon at the desktop's sizes: square, a clear margin around a solid tile, a
// picture rather than a flat fill, and the same bytes each run; sizes it cannot draw are refused.
TEST_F(ArtgenTest, IconIsDrawnAtEachSizeAndOthersAreRefused) {
  // Each size is drawn twice, and the two files must be byte-identical.
  for (int size : {16, 24, 48, 256}) {
    SCOPED_TRACE(size);
    const fs::path file = root_ / ("icon" + std::to_string(size) + ".png");
    ASSERT_EQ(
        RunArtgen({"--icon", std::to_string(size), file.string()}, (root_ / "icon.out").string()),
        0);
    Image img;
    ASSERT_TRUE(Decode(ReadFile(file), img));
    ASSERT_EQ(img.width, size);
    ASSERT_EQ(img.height, size);
    // Two top corners must be clear, and a point in the top middle must be solid; for size 16 that
    // point is (8, 2).
    EXPECT_EQ(img.At(0, 0)[3], 0);
    EXPECT_EQ(img.At(size - 1, 0)[3], 0);
    EXPECT_EQ(img.At(size / 2, size / 8)[3], 255);
    std::set<uint32_t> colours;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const uint8_t* p = img.At(x, y);
        if (p[3] == 255) colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
      }
    // At least 40 distinct solid colours below 32 pixels and 400 at the larger sizes.
    EXPECT_GE(int(colours.size()), size < 32 ? 40 : 400);
    const fs::path again = root_ / "again.png";
    ASSERT_EQ(
        RunArtgen({"--icon", std::to_string(size), again.string()}, (root_ / "icon.out").string()),
        0);
    EXPECT_EQ(ReadFile(again), ReadFile(file));
  }
  // Out-of-range, zero, negative, suffixed and empty sizes must all end with status 2 and leave no
  // file behind.
  for (const char* bad : {"15", "513", "0", "-16", "48px", ""}) {
    SCOPED_TRACE(bad);
    const fs::path file = root_ / "bad.png";
    EXPECT_EQ(RunArtgen({"--icon", bad, file.string()}, (root_ / "icon.out").string()), 2);
    EXPECT_FALSE(fs::exists(file));
  }
}

}  // namespace
}  // namespace vc
