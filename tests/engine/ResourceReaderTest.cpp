/*
 * Builds zip archives field by field and checks the resource search, which reads a path from loose
 * folders or from an archive with the search's extension that stands for a folder of the same
 * name. The tests cover the order of prefixes, the cached root, entry names that ignore case,
 * damaged archives, the entry size limit, reader root types, PackFolder round trips and storage
 * files read through the search. Each test runs in a fresh temporary folder that SetUp makes
 * current and TearDown leaves again.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/ResourceReader.h"
#include "foundation/XMLStorage.h"
#include "tests/support/TempFolder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

// Zip fields are little-endian, low byte first.
void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// Window bits of -15 give raw deflate with no zlib header or trailer, which is what a method-8 zip
// entry holds. deflateBound sizes the output so a single Z_FINISH call completes.
std::string RawDeflate(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, uLong(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// One archive entry, with ways to make it lie about itself.
struct Entry {
  // badCrc is XORed into the true CRC; `declared` replaces the uncompressed size written in both
  // headers.
  Entry(std::string n, std::string d, bool deflate = true, uint32_t badCrc = 0,
        std::optional<uint32_t> declared = std::nullopt)
      : name(std::move(n)),
        data(std::move(d)),
        deflated(deflate),
        crcXor(badCrc),
        declaredSize(declared) {}
  std::string name;
  std::string data;
  bool deflated;
  uint32_t crcXor;                       // nonzero: a wrong CRC
  std::optional<uint32_t> declaredSize;  // the uncompressed size the headers claim
  // When set, it is written in place of data, and crcXor is taken as the CRC unchanged.
  std::optional<std::string> packed;     // a ready deflated body, with crcXor as its CRC
};

// A zip archive written byte by byte, so that tests control every field.
std::string MakeZip(const std::vector<Entry>& entries) {
  std::string zip, directory;
  for (const Entry& e : entries) {
    // A packed entry has empty data, so its CRC has to be supplied rather than computed.
    const uint32_t crc = e.packed ? e.crcXor
                                  : uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()),
                                                   uInt(e.data.size()))) ^
                                        e.crcXor;
    const std::string body = e.packed ? *e.packed : e.deflated ? RawDeflate(e.data) : e.data;
    // Only the uncompressed size can be made to lie; the compressed size is always the real body
    // length.
    const uint32_t size = e.declaredSize.value_or(uint32_t(e.data.size()));
    const uint32_t offset = uint32_t(zip.size());
    // Fields shared by the local header and the central directory record, in the order both hold
    // them: version, flags, method (8 deflated, 0 stored), time, date, CRC, compressed size,
    // uncompressed size, name length, extra length.
    auto common = [&](std::string& s) {
      Put16(s, 20);  // version needed
      Put16(s, 0);   // flags
      Put16(s, e.deflated ? 8 : 0);
      Put16(s, 0);     // time
      Put16(s, 0x21);  // date
      Put32(s, crc);
      Put32(s, uint32_t(body.size()));
      Put32(s, size);
      Put16(s, uint16_t(e.name.size()));
      Put16(s, 0);  // extra
    };
    // Local file header; `offset` saved above lets the directory record point back to it.
    Put32(zip, 0x04034b50);
    common(zip);
    zip += e.name + body;
    // Central directory record: after the shared fields come comment length, disk, attributes and
    // the local header offset.
    Put32(directory, 0x02014b50);
    Put16(directory, 20);  // made by
    common(directory);
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory += e.name;
  }
  const uint32_t dirOffset = uint32_t(zip.size());
  zip += directory;
  // End of central directory: disk numbers, entry counts on this disk and in all, directory size
  // and offset, comment length; the counts are 16-bit.
  Put32(zip, 0x06054b50);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, uint16_t(entries.size()));
  Put16(zip, uint16_t(entries.size()));
  Put32(zip, uint32_t(directory.size()));
  Put32(zip, dirOffset);
  Put16(zip, 0);
  return zip;
}

// Files (plain or archives) to lay out below a fresh current folder.
using Layout = std::vector<std::pair<std::string, std::string>>;

class ResourceReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(root_.Path());
  }
  void TearDown() override { fs::current_path(old_); }
  void Lay(const Layout& layout) {
    for (const auto& [path, content] : layout) {
      // A bare file name has an empty parent, so "." is passed to create_directories instead.
      fs::create_directories(fs::path(path).parent_path().empty() ? "."
                                                                  : fs::path(path).parent_path());
      std::ofstream(path, std::ios::binary) << content;
    }
  }

  test::TempFolder root_{"vc-res"};
  fs::path old_;
  // An empty root with the ".qdf" extension, so paths resolve against the current folder.
  TResourceSearch search_{{}, ".qdf"};
};

struct Step {
  std::string path;
  // nullopt means the lookup must fail.
  std::optional<std::string> bytes;  // none: nothing found
};
struct Case {
  const char* title;
  Layout layout;
  std::vector<Step> steps;
};

TEST_F(ResourceReaderTest, SearchTable) {
  const std::string big(100000, 'q');
  // In the hostile case, crc.txt and crc0.txt carry a wrong CRC, huge.bin and short.bin claim
  // sizes their four stored bytes lack, junk.qdf starts like a local header but is not one, and
  // cut.qdf stops after 30 bytes.
  const Case cases[] = {
      {"folder beside an archive of the same name wins, without falling back into it",
       {{"data/images/ball.png", "loose"},
        {"data.qdf", MakeZip({{"images/ball.png", "packed"}, {"only.txt", "z"}})}},
       {{"data/images/ball.png", "loose"}, {"data/only.txt", std::nullopt}}},
      {"entry names match without regard to case; both separators work",
       {{"data.qdf", MakeZip({{"images/ball.png", "ball"}, {"big.bin", big}})}},
       {{"data/Images/Ball.PNG", "ball"},
        {"data\\images\\ball.png", "ball"},
        {"data/big.bin", big},
        {"data/images/none.png", std::nullopt}}},
      {"longest prefix first: an archive inside a folder before that folder",
       {{"data/images.qdf", MakeZip({{"ball.png", "inner"}})}, {"data/top.txt", "top"}},
       {{"data/images/ball.png", "inner"}, {"data/top.txt", "top"}}},
      {"a miss in the cached root goes on to the full search",
       {{"data/x.txt", "x"}, {"data/images.qdf", MakeZip({{"b.png", "packed-b"}})}},
       {{"data/x.txt", "x"},
        {"data/images/b.png", "packed-b"},
        {"data/x.txt", "x"},
        {"database/x", std::nullopt}}},
      {"the cached archive answers the next paths",
       {{"data.qdf", MakeZip({{"a.xml", "A"}, {"sub/b.xml", "B"}})}, {"data2/c.xml", "C"}},
       {{"data/a.xml", "A"}, {"data/sub/b.xml", "B"}, {"data2/c.xml", "C"}, {"data/a.xml", "A"}}},
      {"a bare name is looked for in the current folder",
       {{"x.xml", "<x/>"}},
       {{"x.xml", "<x/>"}, {"y.xml", std::nullopt}}},
      {"stored and empty entries; the first of two equal names wins",
       {{"p.qdf", MakeZip({{"s.txt", "stored", false},
                           {"e.txt", "", true},
                           {"Dup.txt", "first"},
                           {"dup.TXT", "second"}})}},
       {{"p/s.txt", "stored"}, {"p/e.txt", ""}, {"p/dup.txt", "first"}}},
      {"hostile archives give no data",
       {{"h.qdf", MakeZip({{"crc.txt", "some text that fails its check", true, 0x1234},
                           {"crc0.txt", "stored but wrong", false, 1},
                           {"huge.bin", "tiny", false, 0, 0x20000000u},
                           {"short.bin", "tiny", false, 0, 100},
                           {"ok.txt", "fine"}})},
        {"junk.qdf", "PK\x03\x04 this is not an archive at all"},
        {"cut.qdf", MakeZip({{"a.txt", "a"}}).substr(0, 30)}},
       {{"h/crc.txt", std::nullopt},
        {"h/crc0.txt", std::nullopt},
        {"h/huge.bin", std::nullopt},
        {"h/short.bin", std::nullopt},
        {"h/ok.txt", "fine"},
        {"junk/a.txt", std::nullopt},
        {"cut/a.txt", std::nullopt}}},
      {"nothing along the path", {}, {{"no/such/file.png", std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case starts from an empty folder and a cleared cache, so no case sees files or a cached
    // root left by an earlier one.
    for (const auto& entry : fs::directory_iterator(root_.Path())) fs::remove_all(entry.path());
    search_.ClearCache();
    Lay(c.layout);
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.path);
      // Three entry points must agree on each step: ReadBytes, OpenStream and LoadText, which
      // gives empty text on a miss.
      EXPECT_EQ(search_.ReadBytes(s.path), s.bytes);
      std::unique_ptr<std::istream> stream = search_.OpenStream(s.path);
      EXPECT_EQ(stream != nullptr, s.bytes.has_value());
      if (stream && s.bytes) {
        EXPECT_EQ(StreamToText(stream.get()), *s.bytes);
      }
      EXPECT_EQ(search_.LoadText(s.path), s.bytes.value_or(""));
    }
  }
}

// Each search holds its own root, extension and open archive: two searches never disturb each
// other, and relative names are joined to the root, whatever the current folder.
TEST_F(ResourceReaderTest, SearchesAreJoinedToTheirRootAndIndependent) {
  Lay({{"one/data.qdf", MakeZip({{"a.txt", "packed"}})},
       {"two/data/a.txt", "loose"},
       {"two/b.txt", "bare"}});
  // One root ends with a separator and the other does not; both must join relative names the same
  // way.
  TResourceSearch one((root_ / "one").string(), ".qdf"), two((root_ / "two/").string(), ".qdf");
  // With the current folder moved away, only the searches' own roots can find these files.
  fs::current_path(fs::temp_directory_path());
  EXPECT_EQ(one.ReadBytes("data/a.txt"), "packed");
  EXPECT_EQ(two.ReadBytes("data\\a.txt"), "loose");
  EXPECT_EQ(one.ReadBytes("data/a.txt"), "packed");
  EXPECT_EQ(two.ReadBytes("b.txt"), "bare");
  EXPECT_EQ(one.ReadBytes("b.txt"), std::nullopt);
  // An absolute name skips two's root and reaches one's archive.
  EXPECT_EQ(two.ReadBytes((root_ / "one/data/a.txt").string()), "packed");  // absolute names stay
  TResourceSearch zip((root_ / "one").string(), ".zip");
  // With ".zip" the .qdf archive is not recognised as a folder.
  EXPECT_EQ(zip.ReadBytes("data/a.txt"), std::nullopt);
  EXPECT_EQ(one.ReadBytes(""), std::nullopt);
}

TEST_F(ResourceReaderTest, AnswerDoesNotDependOnWhatWasReadBefore) {
  Lay({{"data/x.txt", "x"}, {"data/images.qdf", MakeZip({{"b.png", "b"}})}});
  ASSERT_EQ(search_.ReadBytes("data/images/b.png"), "b");
  search_.ClearCache();
  // After this read the folder data is cached; the next read must still reach the archive
  // data/images.qdf beneath it.
  ASSERT_EQ(search_.ReadBytes("data/x.txt"), "x");  // the folder data is now the cached root
  EXPECT_EQ(search_.ReadBytes("data/images/b.png"), "b");
}

// A small archive that inflates to more than the entry limit is refused before inflating.
TEST_F(ResourceReaderTest, EntryPastTheSizeLimitGivesNoData) {
  // One byte past the limit; zeros compress so well that the archive stays small.
  const uint32_t size = uint32_t(kMaxPackedEntrySize + 1);
  const std::string zeros(1 << 20, '\0');
  z_stream z{};
  // Level 1 raw deflate. The input is fed in 1 MiB slices of the same zero buffer and the CRC is
  // updated per slice, so the headers tell the truth and only the size check can refuse the entry.
  deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string body;
  uLong crc = crc32(0, nullptr, 0);
  char out[1 << 16];
  // Runs until every slice is consumed; the last slice switches the flush to Z_FINISH.
  for (uint32_t left = size; left > 0 || z.avail_in > 0;) {
    if (z.avail_in == 0) {
      const uint32_t n = std::min<uint32_t>(left, uint32_t(zeros.size()));
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
      z.avail_in = n;
      crc = crc32(crc, z.next_in, n);
      left -= n;
    }
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = sizeof out;
    deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    body.append(out, sizeof out - z.avail_out);
  }
  // Z_FINISH may need more than one output buffer, so deflate is called until it reports the
  // stream end.
  for (int rc = Z_OK; rc != Z_STREAM_END;) {
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = sizeof out;
    rc = deflate(&z, Z_FINISH);
    body.append(out, sizeof out - z.avail_out);
  }
  deflateEnd(&z);
  // Empty data and the true size, so `packed` supplies the body and the CRC is the one computed
  // above.
  Entry bomb("bomb.bin", "", true, uint32_t(crc), size);
  bomb.packed = body;
  Lay({{"b.qdf", MakeZip({bomb, {"ok.txt", "ok"}})}});
  EXPECT_EQ(search_.ReadBytes("b/bomb.bin"), std::nullopt);
  // Refusing one entry leaves the archive's other entries readable.
  EXPECT_EQ(search_.ReadBytes("b/ok.txt"), "ok");
}

TEST_F(ResourceReaderTest, ReaderRoots) {
  // The "res:dir/f.txt" entry creates a real folder named res:dir, which the check below needs.
  Lay({{"dir/f.txt", "f"}, {"arc.qdf", MakeZip({{"g.txt", "g"}})}, {"res:dir/f.txt", "f"}});
  EXPECT_EQ(TResourceReader("dir", ".qdf").RootType(), rtDirectory);
  EXPECT_EQ(TResourceReader("dir/", ".qdf").RootType(), rtDirectory);
  EXPECT_EQ(TResourceReader("arc", ".qdf").RootType(), rtStream);
  EXPECT_EQ(TResourceReader("arc.qdf", ".qdf").RootType(), rtStream);
  EXPECT_EQ(TResourceReader("missing", ".qdf").RootType(), rtUnknown);
  EXPECT_EQ(TResourceReader("dir/f.txt", ".qdf").RootType(),
            rtUnknown);                                                 // a file that is no archive
  EXPECT_EQ(TResourceReader("res:dir", ".qdf").RootType(), rtUnknown);  // even with such a folder
  // The prefix is matched without regard to case and stripped from Path.
  TResourceReader res("RES:dir", ".qdf");
  EXPECT_EQ(res.RootType(), rtUnknown);
  EXPECT_EQ(res.Path(), "dir");
  EXPECT_EQ(TResourceReader("arc", ".qdf").ReadText("G.TXT"), "g");
  EXPECT_EQ(TResourceReader("dir", ".qdf").ReadText("missing"), "");
  EXPECT_EQ(StreamToText(nullptr), "");

  // The extension is the program's choice.
  EXPECT_EQ(TResourceReader("arc", ".zip").RootType(), rtUnknown);
}

TEST_F(ResourceReaderTest, PackFolderGivesAnArchiveTheSearchReads) {
  const std::string big(300000, 'x');
  Lay({{"src/a.txt", "alpha"}, {"src/sub/deep/b.bin", big}, {"src/empty", ""}});
  ASSERT_EQ(PackFolder("src", "pack.qdf"), "");
  EXPECT_EQ(TResourceReader("pack", ".qdf").RootType(), rtStream);
  EXPECT_EQ(search_.ReadBytes("pack/a.txt"), "alpha");
  EXPECT_EQ(search_.ReadBytes("pack\\sub\\deep\\b.bin"), big);
  EXPECT_EQ(search_.ReadBytes("pack/empty"), "");
  // 300000 repeated bytes packing below 10000 bytes shows the entries are deflated.
  EXPECT_LT(fs::file_size("pack.qdf"), 10000u);  // deflated

  // Equal input gives an equal archive.
  ASSERT_EQ(PackFolder("src", "again.qdf"), "");
  // Packing the same folder twice must give byte-for-byte equal files.
  std::ifstream one("pack.qdf", std::ios::binary), two("again.qdf", std::ios::binary);
  EXPECT_EQ(StreamToText(&one), StreamToText(&two));

  EXPECT_NE(PackFolder("nowhere", "x.qdf"), "");
  EXPECT_FALSE(fs::exists("x.qdf"));
}

// With the search installed, every file name the persistence service takes may lead into an
// archive, also one named by "_outstorage".
TEST_F(ResourceReaderTest, PersistenceReadsThroughTheSearch) {
  Lay({{"data.qdf", MakeZip({{"ini/base.xml", "<base color=\"red\"/>"},
                             {"ini/w.xml", "<w _outstorage=\"file=data/ini/base.xml\"/>"}})}});
  // Routes storage file reads through the search; the hook is removed right after opening. The
  // _outstorage attribute in w.xml names base.xml, which the same hook must find inside the
  // archive.
  SetStorageFileReader([this](const std::string& name) { return search_.ReadBytes(name); });
  Ref<IHierStorage> s = OpenStorageFile("data\\ini\\w.xml");
  SetStorageFileReader(nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->ReadValue("color", "").AsStringDef(""), "red");
}

}  // namespace
}  // namespace vc
