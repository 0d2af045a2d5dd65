// catalog.json: a good file reads back whole; a malformed one gives one error naming the file and
// the field; paths that could point outside the content location or the bundle are refused.
#include <gtest/gtest.h>

#include "engine/catalog/CatalogFile.h"
#include "engine/catalog/ContentLocation.h"

namespace kp::test {
namespace {

// Sixty-four lower-case hex digits, the length and letter case the parser is expected to hand
// back. It has to stand above kBundle: strings built at start-up in one source file are set up in
// order of definition, and kBundle copies this one.
const std::string kHash = std::string(64, 'a');

// Wraps two JSON fragments in a document with one bundle, "b", and one key, "K". The arguments are
// pasted in unquoted and unescaped, so each must be a complete JSON value. The names chosen here
// are the ones the expected field paths below start with, such as bundles.b.size and keys.K.asset.
std::string Catalog(const std::string& bundle, const std::string& key) {
  return R"({"format": 1, "bundles": {"b": )" + bundle + R"(}, "keys": {"K": )" + key + "}}";
}
// A valid entry for bundle "b". Pairing it with a broken key, or a broken bundle with kKey, leaves
// one faulty half, so the reported field can be told apart from a side effect of the other half.
const std::string kBundle = R"({"file": "bundles/b.tar", "size": 10, "sha256": ")" + kHash + R"("})";
const std::string kKey = R"({"bundles": ["b"], "asset": "x/y.json"})";

TEST(CatalogFile, ReadsBundlesAndKeysAndWritesThemBack) {
  CatalogData c;
  std::string error;
  // The text differs from what is read out of it in three places: the hash is in upper case, key K
  // lists bundle b twice, and its asset path starts with "./". Key L has an empty bundle list and
  // no asset, which is allowed as long as the list itself is present.
  std::string text = R"({"format": 1,
    "bundles": {"b": {"file": "bundles/b.tar", "size": 10, "sha256": ")" +
                     std::string(64, 'A') + R"(", "assets": ["x/y.json"]}},
    "keys": {"K": {"bundles": ["b", "b"], "asset": "./x/y.json"}, "L": {"bundles": []}}})";
  // Success has to be an ASSERT, because the lines below follow the pointers from FindBundle and
  // FindKey without checking them further.
  ASSERT_TRUE(ParseCatalog(text, "catalog.json", c, error)) << error;
  ASSERT_TRUE(c.FindBundle("b"));
  EXPECT_EQ(c.FindBundle("b")->sha256, kHash) << "hex digits are read in either case";
  EXPECT_EQ(c.FindKey("K")->bundles, std::vector<std::string>{"b"}) << "a bundle listed twice counts once";
  EXPECT_EQ(c.FindKey("K")->asset, "x/y.json");
  EXPECT_TRUE(c.FindKey("L")->asset.empty());
  CatalogData again;
  // The written text goes back through the same parser, so WriteCatalog must produce output that
  // meets all the rules for a file made by hand. The "assets" list is compared on this second
  // copy, which proves both that it was read and that it was written.
  ASSERT_TRUE(ParseCatalog(WriteCatalog(c), "again", again, error)) << error;
  EXPECT_EQ(again.FindBundle("b")->assets, std::vector<std::string>{"x/y.json"});
  EXPECT_EQ(again.FindKey("K")->asset, "x/y.json");
}

TEST(CatalogFile, MalformedFilesGiveOneErrorNamingTheField) {
  struct Case {
    std::string text;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"{\"format\": 1,\n  \"bundles\": {", "catalog.json:2:"},
      {"not json at all", "not valid JSON"},
      {"[1, 2]", "is a list"},
      {R"({"bundles": {}, "keys": {}})", "format: missing"},
      {R"({"format": 2, "bundles": {}, "keys": {}})", "reads format 1"},
      {R"({"format": 1, "keys": {}})", "bundles: missing"},
      {R"({"format": 1, "bundles": {}})", "keys: missing"},
      {R"({"format": 1, "bundles": [], "keys": {}})", "bundles: is a list"},
      {Catalog(R"({"size": 10, "sha256": ")" + kHash + R"("})", kKey), "bundles.b.file: missing"},
      {Catalog(R"({"file": "a.tar", "sha256": ")" + kHash + R"("})", kKey), "bundles.b.size: missing"},
      {Catalog(R"({"file": "a.tar", "size": -1, "sha256": ")" + kHash + R"("})", kKey), "bundles.b.size"},
      {Catalog(R"({"file": "a.tar", "size": "10", "sha256": ")" + kHash + R"("})", kKey), "bundles.b.size"},
      {Catalog(R"({"file": "a.tar", "size": 10, "sha256": "abc"})", kKey), "bundles.b.sha256"},
      {Catalog(R"({"file": "../a.tar", "size": 10, "sha256": ")" + kHash + R"("})", kKey), "bundles.b.file"},
      {Catalog(R"({"file": "/etc/a.tar", "size": 10, "sha256": ")" + kHash + R"("})", kKey), "bundles.b.file"},
      {Catalog(R"({"file": "http://elsewhere/a.tar", "size": 10, "sha256": ")" + kHash + R"("})", kKey),
       "bundles.b.file"},
      {Catalog(R"({"file": "a.tar?x=1", "size": 10, "sha256": ")" + kHash + R"("})", kKey), "bundles.b.file"},
      {Catalog(kBundle, R"({"asset": "x.json"})"), "keys.K.bundles: missing"},
      {Catalog(kBundle, R"({"bundles": ["nope"]})"), "keys.K.bundles[0]: \"nope\" is not a bundle"},
      {Catalog(kBundle, R"({"bundles": ["b"], "asset": "../../x.json"})"), "keys.K.asset"},
      {Catalog(kBundle, R"({"bundles": ["b"], "asset": "/x.json"})"), "keys.K.asset"},
      {Catalog(kBundle, R"({"bundles": ["b"], "asset": 3})"), "keys.K.asset"},
      // Numbers a double cannot hold, and sizes whose sum could overflow, are refused, not thrown.
      {R"({"format": 1e999, "bundles": {}, "keys": {}})", "not valid JSON"},
      {Catalog(R"({"file": "a.tar", "size": 1e999, "sha256": ")" + kHash + R"("})", kKey), "not valid JSON"},
      {Catalog(R"({"file": "a.tar", "size": 9223372036854775807, "sha256": ")" + kHash + R"("})", kKey),
       "bundles.b.size"},
      {Catalog(R"({"file": "a.tar", "size": 18446744073709551615, "sha256": ")" + kHash + R"("})", kKey),
       "bundles.b.size"},
      {Catalog(R"({"file": "a.tar", "size": 1099511627777, "sha256": ")" + kHash + R"("})", kKey), "bundles.b.size"},
      {R"({"format": )" + std::string(60000, '[') + std::string(60000, ']') + R"(, "bundles": {}, "keys": {}})",
       "nested more than 64 levels deep"},
  };
  // The output and the error string are new for each case, so a message left by an earlier case
  // cannot satisfy a later one.
  for (const Case& c : cases) {
    CatalogData out;
    std::string error;
    EXPECT_FALSE(ParseCatalog(c.text, "catalog.json", out, error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    // Searching backwards from position 0 can match at the very start and nowhere else, which
    // makes this a "starts with" test. A plain find would also accept the file name in the middle
    // of the message.
    EXPECT_EQ(error.rfind("catalog.json", 0), 0u) << "names the file: " << error;
  }
}

TEST(CatalogFile, MessagesQuoteOnlyAShortPrefixOfAValue) {
  // The value of "format" becomes a list whose first string alone has 100000 characters, followed
  // by 60 small nested lists. The nesting stays a few levels deep, well under the limit of 64, so
  // the complaint is about the type of "format" and not about depth.
  std::string huge = "[\"" + std::string(100000, '7') + "\"";
  for (int i = 0; i < 60; ++i) huge += ", [1, [2, [3]]]";
  huge += "]";
  CatalogData out;
  std::string error;
  EXPECT_FALSE(ParseCatalog(R"({"format": )" + huge + R"(, "bundles": {}, "keys": {}})", "catalog.json", out, error));
  // The message has to open the quoted value, so the reader sees what was found, yet stay under
  // 300 characters in total. On failure the first 200 characters are printed, which keeps the
  // test's own output short as well.
  EXPECT_NE(error.find("format: is [\"77777"), std::string::npos) << error.substr(0, 200);
  EXPECT_LT(error.size(), 300u);
}

TEST(CatalogFile, ALargestBundleSizeIsRead) {
  CatalogData out;
  std::string error;
  ASSERT_TRUE(ParseCatalog(Catalog(R"({"file": "a.tar", "size": 1099511627776, "sha256": ")" + kHash + R"("})", kKey),
                           "c.json", out, error))
      << error;
  // The braces give the 1 a 64-bit type before the shift; a plain int would be too narrow for a
  // shift by 40. The result is 1099511627776, the same number as in the text above, and one more
  // is refused in the table of malformed files.
  EXPECT_EQ(out.FindBundle("b")->size, int64_t{1} << 40);
}

TEST(CatalogFile, CountsFurtherProblems) {
  CatalogData out;
  std::string error;
  // Three things are wrong here: "format" is absent, and "bundles" and "keys" are numbers instead
  // of objects. One is reported in full and the remaining two are counted, which gives "and 2
  // more".
  EXPECT_FALSE(ParseCatalog(R"({"bundles": 1, "keys": 2})", "c.json", out, error));
  EXPECT_NE(error.find("(and 2 more problems)"), std::string::npos) << error;
}

TEST(ContentLocation, AcceptsWebAndFileLocationsOnly) {
  struct Case {
    const char* given;
    bool isOk;
    const char* normalized;
  };
  for (const Case& c : std::vector<Case>{{"https://cdn.example.com/kids/", true, "https://cdn.example.com/kids"},
                                         {"http://127.0.0.1:8080", true, "http://127.0.0.1:8080"},
                                         {"file:///srv/content//", true, "file:///srv/content"},
                                         {"/srv/my content", true, "file:///srv/my%20content"},
                                         {"file://localhost/srv/content/", true, "file:///srv/content"},
                                         {"file:///srv/bad%zz", false, ""},
                                         {"file:///srv/my content", false, ""},
                                         {"ftp://host/x", false, ""},
                                         {"file://relative/x", false, ""},
                                         {"http:///nohost", false, ""},
                                         {"content", false, ""},
                                         {"http://host/x?y=1", false, ""},
                                         {"", false, ""}}) {
    std::string out, error;
    EXPECT_EQ(NormalizeContentLocation(c.given, out, error), c.isOk) << c.given << ": " << error;
    // The normalized text is compared for accepted locations; for a refused one the test asks for
    // an explanation and makes no claim about the output.
    if (c.isOk) {
      EXPECT_EQ(out, c.normalized);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  // The joined path is encoded piece by piece: the space becomes %20, but the slash between folder
  // and file must survive.
  EXPECT_EQ(JoinUrl("http://h/c", "bundles/a b.tar"), "http://h/c/bundles/a%20b.tar");
}

TEST(ContentLocation, HostsInTheInvalidDomainAreKnownWithoutALookup) {
  struct Case {
    const char* url;
    bool isReserved;
  };
  // What counts is the last label of the host, in either letter case, once user name, port and a
  // final dot are set aside. So "host.invalid.:8080" matches, while "notinvalid" does not, since
  // no dot precedes the word, and "invalid.example.com" ends in another domain. The word in a path
  // means nothing, and the colons inside an IPv6 address must not be taken for the port separator.
  for (const Case& c : std::vector<Case>{{"http://content.invalid/x", true},
                                         {"https://a.b.INVALID", true},
                                         {"http://invalid/", true},
                                         {"http://host.invalid.:8080/catalog.json", true},
                                         {"http://user@cdn.invalid/x", true},
                                         {"http://invalid.example.com/x", false},
                                         {"http://notinvalid/x", false},
                                         {"http://127.0.0.1:8080/x.invalid", false},
                                         {"http://[::1]:80/", false},
                                         {"file:///srv/x.invalid", false}}) {
    EXPECT_EQ(IsReservedInvalidHost(c.url), c.isReserved) << c.url;
  }
}

TEST(ContentLocation, RelativeReferencesResolveBelowTheLocation) {
  struct Case {
    const char* base;
    const char* reference;
    const char* resolved;
  };
  for (const Case& c :
       std::vector<Case>{{"http://h:8000/content", "https://cdn.example/en/", "https://cdn.example/en/"},
                         {"http://h/content", "file:///srv/v/", "file:///srv/v/"},
                         {"http://h:8000/content", "../videos/English/", "http://h:8000/videos/English/"},
                         {"http://h/a/content", "videos/1.mp4", "http://h/a/content/videos/1.mp4"},
                         {"http://h/a/content", "./v/../w/", "http://h/a/content/w/"},
                         {"http://h/content", "../../../x/", "http://h/x/"},
                         {"http://h/content", "/root/v/", "http://h/root/v/"},
                         {"http://h", "v/", "http://h/v/"},
                         {"file:///home/u/demo/content", "../videos/Russian/", "file:///home/u/demo/videos/Russian/"},
                         {"http://h/content", "../v/?t=1", "http://h/v/?t=1"},
                         {"http://h/content", "", "http://h/content/"},
                         {"http://h/content", "..", "http://h/"},
                         {"http://h/content", "a:b/c", "a:b/c"},
                         {"http://h/content", "a/b:c", "http://h/content/a/b:c"}}) {
    EXPECT_EQ(ResolveUrl(c.base, c.reference), c.resolved) << c.base << " + " << c.reference;
  }
}

}  // namespace
}  // namespace kp::test
