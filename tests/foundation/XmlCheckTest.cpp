// The xmlcheck tool, run as a program: printing, converting, and its one-line error reports.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/SimpleXML.h"
#include "tests/support/TempFolder.h"

namespace vc {
namespace {

class XmlCheck : public testing::Test {
 protected:
  // Every test is skipped when the tool file cannot be opened, so a build without the tool reports
  // skips, not failures; dir ends in a slash so Path can append bare names.
  void SetUp() override {
    tool = std::string(VC_BINARY_DIR) + "/tools/xmlcheck";
    if (!std::ifstream(tool)) GTEST_SKIP() << "xmlcheck is not built";
    dir = temp_.String() + "/";
  }

  std::string Path(const std::string& name) const { return dir + name; }

  static void Write(const std::string& path, const std::string& data) {
    // Binary mode keeps the bytes as given, so non-ASCII text and binary data reach the tool
    // unchanged.
    std::ofstream(path, std::ios::binary) << data;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs the tool with the arguments; answers its exit status, output and error text.
  int Run(const std::string& args) {
    // Standard output and error go to files in the temporary folder and are read back once the
    // shell returns; the arguments pass through the shell as written.
    std::string command = tool + " " + args + " >" + Path("out") + " 2>" + Path("err");
    int status = std::system(command.c_str());
    out = Read(Path("out"));
    err = Read(Path("err"));
    // A run that did not end by a normal exit, such as one killed by a signal, answers -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  test::TempFolder temp_{"vc-xmlcheck"};
  std::string tool, dir, out, err;
};

TEST_F(XmlCheck, PrintsTheTextForm) {
  Write(Path("a.xml"), "<?xml version=\"1.0\"?>\n<a x='1'>\n  <b>t &amp; u</b>\n</a>\n");
  EXPECT_EQ(Run(Path("a.xml")), 0);
  // Single quotes become double quotes, and the whitespace-only text between tags is not written.
  EXPECT_EQ(out, "<?xml version=\"1.0\"?><a x=\"1\"><b>t &amp; u</b></a>");
  EXPECT_EQ(err, "");
}

TEST_F(XmlCheck, ConvertsToTheBinaryFormAndBack) {
  const std::string text = "<a x=\"1\"><b>t &amp; \xC3\xA9</b><!--c--><![CDATA[d]]></a>";
  Write(Path("a.xml"), text);
  ASSERT_EQ(Run("--binary " + Path("a.xml") + " " + Path("a.bin")), 0) << err;
  EXPECT_TRUE(IsBinaryXml(Read(Path("a.bin"))));
  EXPECT_EQ(Run(Path("a.bin")), 0) << err;
  EXPECT_EQ(out, text);
}

TEST_F(XmlCheck, ReportsErrorsOnOneLine) {
  Write(Path("bad.xml"), "<a>\n  <b></c>\n</a>");
  EXPECT_EQ(Run(Path("bad.xml")), 1);
  EXPECT_EQ(out, "");
  // What a person reads is English, chosen by the error's kind; the library's own text stays out.
  std::string expected = Path("bad.xml") + ": error: " +
                         std::string(XmlErrorDescription(TXmlErrorKind::SSimpleXmlError17)) +
                         " at line 2, column 8\n";
  EXPECT_EQ(err, expected);
  EXPECT_EQ(err.find(XmlErrorMessage(TXmlErrorKind::SSimpleXmlError17, {"b"})), std::string::npos);

  std::string bin = LoadXmlDocumentFromXML("<a><b/></a>")->GetBinaryXML(0);
  // Dropping the last three bytes of a valid binary document gives input the binary reader must
  // reject, and its report names a byte offset, not a line and column.
  Write(Path("cut.bin"), bin.substr(0, bin.size() - 3));
  EXPECT_EQ(Run(Path("cut.bin")), 1);
  EXPECT_NE(
      err.find(": error: " + std::string(XmlErrorDescription(TXmlErrorKind::SSimpleXmlError23)) +
               " at offset "),
      std::string::npos)
      << err;
  // The whole report, file name included, is a single line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);

  EXPECT_EQ(Run(Path("missing.xml")), 1);
  EXPECT_EQ(err.rfind(Path("missing.xml") + ": error: ", 0), 0u) << err;
  // With no argument the tool exits with 2, apart from the 1 used for unreadable or invalid files.
  EXPECT_EQ(Run(""), 2);
}

}  // namespace
}  // namespace vc
