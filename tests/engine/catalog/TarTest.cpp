// The bundle reader: what the writer packs comes back byte for byte; entries that could write
// outside the destination, links, devices and malformed archives are refused by name.
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/catalog/ContentPath.h"
#include "engine/catalog/Sha256.h"
#include "engine/catalog/Tar.h"
#include "tests/support/CatalogTestSupport.h"

namespace kp::test {
namespace {

namespace fs = std::filesystem;

// One hand-made ustar header (checksum filled in) followed by data, padded, and the end blocks.
std::string Entry(const std::string& name, char type, const std::string& data, const std::string& prefix = "") {
  char h[512] = {};
  std::memcpy(h, name.data(), std::min<size_t>(name.size(), 100));
  std::snprintf(h + 100, 8, "%07o", 0644);
  // Eleven octal digits and a closing NUL fill the 12-byte size field: 2000 bytes are written as
  // 00000003720.
  std::snprintf(h + 124, 12, "%011o", static_cast<unsigned>(data.size()));
  h[156] = type;
  if (type == '1' || type == '2') std::memcpy(h + 157, "target", 6);
  std::memcpy(h + 257, "ustar", 6);
  std::memcpy(h + 263, "00", 2);
  std::memcpy(h + 345, prefix.data(), std::min<size_t>(prefix.size(), 155));
  // The checksum is defined over a header whose own checksum field holds eight spaces. So this
  // comes after all other fields are set and before the sum is taken.
  std::memset(h + 148, ' ', 8);
  unsigned sum = 0;
  // Plain char may be signed, and a byte of 0x80 or more would then lower the sum instead of
  // raising it.
  for (char c : h) sum += static_cast<unsigned char>(c);
  // Six digits and a NUL cover bytes 148 to 154, and the last of the eight spaces stays at 155, as
  // the format has it.
  std::snprintf(h + 148, 8, "%06o", sum);
  std::string out(h, 512);
  out += data;
  // The outer remainder keeps a full block from gaining another: 4 bytes of data get 508 zeros,
  // while 0 or 512 bytes get none.
  out.append((512 - data.size() % 512) % 512, '\0');
  return out;
}
// Two zero blocks mark the end of an archive. Entry does not add them, so that several entries can
// be joined before one End().
std::string End() { return std::string(1024, '\0'); }

class TarTest : public ::testing::Test {
 protected:
  std::string Archive(const std::string& bytes) {
    std::string path = temp.File("archive.tar");
    WriteFile(path, bytes);
    return path;
  }
  TempDir temp;
};

TEST_F(TarTest, WrittenFilesComeBackByteForByte) {
  std::string big(1 << 20, 'x');
  // Sets a varying byte every 4093 positions. As 4093 is not a multiple of 512, the marks fall at
  // different places within the tar blocks.
  for (size_t i = 0; i < big.size(); i += 4093) big[i] = static_cast<char>(i);
  // At 148 characters this is too long for the 100-byte name field, but it can be split at a slash
  // into a 121-character prefix and a 26-character name.
  std::string longName = std::string(60, 'd') + "/" + std::string(60, 'e') + "/file-with-a-long-name.json";
  std::string error;
  TarWriter writer;
  ASSERT_TRUE(writer.Open(temp.File("out.tar"), error)) << error;
  ASSERT_TRUE(writer.AddBytes("top.txt", "hello", error)) << error;
  ASSERT_TRUE(writer.AddBytes("empty.txt", "", error)) << error;
  ASSERT_TRUE(writer.AddDirectory("folder/inner", error)) << error;
  ASSERT_TRUE(writer.AddBytes("folder/inner/big.bin", big, error)) << error;
  ASSERT_TRUE(writer.AddBytes(longName, "deep", error)) << error;
  ASSERT_TRUE(writer.Finish(error)) << error;

  std::vector<TarEntry> entries;
  ASSERT_TRUE(ListTar(temp.File("out.tar"), entries, error)) << error;
  // The writer lists just what was added, in that order, with no entries of its own for the parent
  // folders of longName. The indexes below rely on this.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[4].name, longName);
  EXPECT_TRUE(entries[2].isDirectory);

  fs::create_directory(temp.File("x"));
  ASSERT_TRUE(ExtractTar(temp.File("out.tar"), temp.File("x"), error)) << error;
  EXPECT_EQ(ReadFile(temp.File("x/top.txt")), "hello");
  EXPECT_TRUE(Exists(temp.File("x/empty.txt")));
  EXPECT_EQ(ReadFile(temp.File("x/folder/inner/big.bin")), big);
  // No entry was written for the two long folder names, so the extractor has to create them
  // itself.
  EXPECT_EQ(ReadFile(temp.File("x/" + longName)), "deep");
}

TEST_F(TarTest, SystemTarReadsWhatTheWriterWrites) {
  if (std::system("command -v tar >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tar command";
  std::string error;
  TarWriter writer;
  ASSERT_TRUE(writer.Open(temp.File("out.tar"), error));
  ASSERT_TRUE(writer.AddBytes("a/b.txt", "bee", error));
  ASSERT_TRUE(writer.Finish(error));
  fs::create_directory(temp.File("sys"));
  ASSERT_EQ(std::system(("tar -xf " + temp.File("out.tar") + " -C " + temp.File("sys")).c_str()), 0);
  EXPECT_EQ(ReadFile(temp.File("sys/a/b.txt")), "bee");
}

// The expected words tie each refusal to its own reason, so a case cannot pass because some other
// check turned the archive away.
struct UnsafeCase {
  const char* label;
  std::string archive;
  const char* expected;  // part of the error
};

TEST_F(TarTest, RefusesEntriesThatCouldLeaveTheFolderAndMalformedArchives) {
  std::string good = Entry("ok.txt", '0', "fine");
  std::string badChecksum = Entry("x.txt", '0', "data");
  // Changed after Entry computed the sum, so the stored checksum is now one too low ('x' became
  // 'y').
  badChecksum[0] = 'y';
  // The header promises 2000 bytes, but the file ends 700 bytes into them, in the middle of the
  // second data block.
  std::string cut = Entry("cut.bin", '0', std::string(2000, 'c')).substr(0, 512 + 700);
  const std::vector<UnsafeCase> cases = {
      {"parent folder", Entry("../evil.txt", '0', "x") + End(), "\"..\""},
      {"parent inside", Entry("a/../../evil.txt", '0', "x") + End(), "\"..\""},
      {"parent in prefix", Entry("evil.txt", '0', "x", "..") + End(), "\"..\""},
      {"absolute", Entry("/tmp/evil.txt", '0', "x") + End(), "absolute"},
      {"symbolic link", Entry("link", '2', "") + End(), "symbolic link"},
      {"hard link", Entry("link", '1', "") + End(), "hard link"},
      {"device", Entry("dev", '3', "") + End(), "device"},
      {"named pipe", Entry("fifo", '6', "") + End(), "named pipe"},
      // Long names are read (below); what they name is checked like any other name.
      {"pax name", Entry("pax", 'x', "23 path=../../evil.txt\n") + Entry("short.txt", '0', "x") + End(), "\"..\""},
      {"long name header",
       Entry("././@LongLink", 'L', std::string("../evil.txt") + '\0') + Entry("short.txt", '0', "x") + End(), "\"..\""},
      {"control character", Entry("a\x01b.txt", '0', "x") + End(), "control character"},
      {"base-256 size near 2^63",
       [] {
         std::string e = Entry("huge.bin", '0', "");
         // The high bit of the first size byte marks a binary number in place of octal digits. The
         // low eight bytes, 128 to 135, then read 2^63 - 1, which overflows a signed 64-bit value
         // when rounded up to whole blocks, and the 0xff bytes above them make the full number
         // larger still.
         e[124] = static_cast<char>(0x80);
         for (int i = 125; i < 136; ++i) e[i] = static_cast<char>(i == 128 ? 0x7f : 0xff);
         // The size field has changed, so the checksum is made anew, or the archive would be
         // refused for that instead.
         unsigned sum = 0;
         for (int i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(e[i]);
         std::snprintf(e.data() + 148, 8, "%06o", sum);
         return e + End();
       }(),
       "impossible size"},
      {"backslash", Entry("a\\..\\evil.txt", '0', "x") + End(), "backslash"},
      {"checksum", good + badChecksum + End(), "checksum"},
      {"cut short", good + cut, "cut short"},
      {"twice", good + Entry("ok.txt", '0', "again") + End(), "twice"},
      {"not tar", std::string(512, 'z') + End(), "not a tar archive"},
  };
  for (const UnsafeCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir box;  // box/dest is the destination; nothing may appear beside it
    fs::create_directories(box.File("dest/a"));
    std::string path = box.File("bundle.tar");
    WriteFile(path, c.archive);
    std::string error;
    EXPECT_FALSE(ExtractTar(path, box.File("dest/a"), error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << "names the archive: " << error;
    // The destination is dest/a, so "../evil.txt" would land in dest and "../../evil.txt" in the
    // box itself. Both places are looked at in every case.
    EXPECT_FALSE(Exists(box.File("evil.txt")));
    EXPECT_FALSE(Exists(box.File("dest/evil.txt")));
    // Another program may have left a file of this name in /tmp, so it counts only for the case
    // that aims there.
    EXPECT_FALSE(Exists("/tmp/evil.txt") && c.label == std::string("absolute"));
  }
}

// Archives made by common tools: pax and GNU headers carry names too long for ustar.
TEST_F(TarTest, PaxAndGnuLongNamesFromTheSystemTarUnpack) {
  if (std::system("command -v tar >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tar command";
  const std::string longName = std::string(150, 'n') + ".json";  // one part: ustar cannot split it
  WriteFile(temp.File("src/deep/" + longName), "long");
  WriteFile(temp.File("src/deep/short.txt"), "short");
  for (const char* format : {"pax", "gnu"}) {
    SCOPED_TRACE(format);
    std::string archive = temp.File(std::string(format) + ".tar");
    // With -C the stored names begin at "deep/" and not with the path of the temporary folder.
    ASSERT_EQ(
        std::system(
            ("tar --format=" + std::string(format) + " -cf " + archive + " -C " + temp.File("src") + " deep").c_str()),
        0);
    std::string out = temp.File(std::string("out-") + format);
    fs::create_directory(out);
    std::string error;
    ASSERT_TRUE(ExtractTar(archive, out, error)) << error;
    EXPECT_EQ(ReadFile(out + "/deep/" + longName), "long");
    EXPECT_EQ(ReadFile(out + "/deep/short.txt"), "short");
  }
}

TEST_F(TarTest, TheWriterHoldsLongNamesAndGivesTheSameBytesEachTime) {
  // The last part alone has 155 characters and no slash to split at, so the name and prefix fields
  // cannot hold it.
  const std::string longName = "a/" + std::string(150, 'n') + ".json";
  std::string error;
  for (const char* file : {"one.tar", "two.tar"}) {
    TarWriter writer;
    ASSERT_TRUE(writer.Open(temp.File(file), error)) << error;
    ASSERT_TRUE(writer.AddDirectory("a", error)) << error;
    ASSERT_TRUE(writer.AddBytes(longName, "long", error)) << error;
    ASSERT_TRUE(writer.Finish(error)) << error;
  }
  // Both archives got the same entries in the same order, so a difference could come only from the
  // writer itself, such as a time stamp.
  EXPECT_EQ(ReadFile(temp.File("one.tar")), ReadFile(temp.File("two.tar")));
  fs::create_directory(temp.File("x"));
  ASSERT_TRUE(ExtractTar(temp.File("one.tar"), temp.File("x"), error)) << error;
  EXPECT_EQ(ReadFile(temp.File("x/" + longName)), "long");
}

TEST_F(TarTest, ExtractReportsTheHashOfTheWholeFile) {
  std::string error;
  TarWriter writer;
  ASSERT_TRUE(writer.Open(temp.File("h.tar"), error));
  ASSERT_TRUE(writer.AddBytes("a.txt", std::string(3000, 'a'), error));
  ASSERT_TRUE(writer.Finish(error));
  // The 700 zeros lie after the end blocks and do not fill whole blocks, so a hash that stopped
  // where the entries end would differ.
  std::string bytes = ReadFile(temp.File("h.tar")) + std::string(700, '\0');  // trailing bytes count too
  WriteFile(temp.File("h.tar"), bytes);
  fs::create_directory(temp.File("x"));
  std::string hex;
  ASSERT_TRUE(ExtractTar(temp.File("h.tar"), temp.File("x"), error, &hex)) << error;
  EXPECT_EQ(hex, Sha256::Of(bytes));
}

TEST_F(TarTest, WriterRefusesUnsafeNames) {
  std::string error;
  TarWriter writer;
  ASSERT_TRUE(writer.Open(temp.File("w.tar"), error));
  EXPECT_FALSE(writer.AddBytes("../up.txt", "x", error));
  EXPECT_NE(error.find("../up.txt"), std::string::npos);
  EXPECT_FALSE(writer.AddBytes("/abs.txt", "x", error));
}

TEST(ContentPath, AcceptsRelativePathsAndNormalizesThem) {
  struct Case {
    const char* path;
    bool isSafe;
    const char* normalized;
  };
  // Empty and "." parts drop out, and a path with nothing left is refused, as "." shows. Two dots
  // are refused only as a whole part, so "..a" and "b.." pass.
  for (const Case& c : std::vector<Case>{{"a/b.png", true, "a/b.png"},
                                         {"./a//b/", true, "a/b"},
                                         {"a/./b", true, "a/b"},
                                         {"..", false, ""},
                                         {"a/../b", false, ""},
                                         {"/a", false, ""},
                                         {"", false, ""},
                                         {".", false, ""},
                                         {"a\nb", false, ""},
                                         {"..a/b..", true, "..a/b.."}}) {
    std::string out, problem;
    EXPECT_EQ(IsSafeRelativePath(c.path, &out, &problem), c.isSafe) << c.path << " " << problem;
    // A refused path has no normalized form to compare; the empty strings in those rows only fill
    // the column.
    if (c.isSafe) {
      EXPECT_EQ(out, c.normalized);
    }
  }
}

}  // namespace
}  // namespace kp::test
