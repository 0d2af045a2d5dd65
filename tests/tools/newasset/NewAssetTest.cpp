// The asset creation menu and kiteplay-new-asset: the entries in menu order, new files named as
// editors name them, and the errors.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "app/events/EventChannels.h"
#include "tests/support/CatalogTestSupport.h"
#include "tests/support/EventsTestSupport.h"
#include "tools/newasset/NewAsset.h"

namespace kp::test {
namespace {

// The order matters: the listing is compared with it line by line, and the last test relies on its
// first and last entries.
const std::vector<std::string> kMenu = {"Events/Event",           "Events/Bool Event",
                                        "Events/Int Event",       "Events/Float Event",
                                        "Events/String Event",    "Events/InteractableObject Event",
                                        "Events/Component Event", "Events/LessonData Event"};

struct ToolRun {
  int status;
  std::string out, err;
};
// Runs the tool's code inside the test process with string streams in place of its output; the
// arguments start after the program's name.
ToolRun NewAsset(std::vector<std::string> args) {
  std::ostringstream out, err;
  int status = tools::RunNewAsset(args, out, err);
  return {status, out.str(), err.str()};
}

TEST_F(EventsTest, ListPrintsTheMenuInMenuOrder) {
  ToolRun run = NewAsset({"--list"});
  EXPECT_EQ(run.status, 0);
  std::string expected;
  for (const auto& e : kMenu) expected += e + "\n";
  EXPECT_EQ(run.out, expected);
}

TEST_F(EventsTest, NewAssetsTakeTheDefaultNameThenANumber) {
  TempDir folder;
  ToolRun first = NewAsset({"Events/Bool Event", folder.Path()});
  ToolRun second = NewAsset({"Events/Bool Event", folder.Path()});
  ToolRun third = NewAsset({"Events/Bool Event", folder.Path()});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, folder.File("New Bool Event.json") + "\n");
  EXPECT_EQ(second.out, folder.File("New Bool Event 1.json") + "\n");
  EXPECT_EQ(third.out, folder.File("New Bool Event 2.json") + "\n");
  // Compared byte for byte, so spacing and the final newline count as well.
  EXPECT_EQ(ReadFile(folder.File("New Bool Event.json")), "{\"type\": \"BoolEventSO\", \"fields\": {}}\n");

  // What it writes is a channel the asset store loads, with no listeners.
  std::string error;
  Asset* asset = h->GetEngine().Assets().Load(folder.File("New Bool Event 1.json"), nullptr, error);
  // A failed load and an asset of another type both give null here, and the assertion then prints
  // the load error.
  auto* channel = dynamic_cast<app::BoolEventSO*>(asset);
  ASSERT_NE(channel, nullptr) << error;
  EXPECT_EQ(channel->ListenerCount(), 0u);
}

TEST_F(EventsTest, NewAssetErrorsNameWhatIsWrong) {
  TempDir folder;
  ToolRun unknown = NewAsset({"Events/Boolean Event", folder.Path()});
  // Status 2 stands for a wrong command line, status 1 for a right one that cannot be carried out,
  // such as a folder that does not exist.
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("no menu entry \"Events/Boolean Event\""), std::string::npos) << unknown.err;
  ToolRun missing = NewAsset({"Events/Int Event", folder.File("nowhere")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("folder '" + folder.File("nowhere") + "' does not exist"), std::string::npos)
      << missing.err;
  EXPECT_EQ(NewAsset({}).status, 2);
  EXPECT_EQ(NewAsset({"--lits"}).status, 2);
  EXPECT_EQ(NewAsset({"Events/Int Event", folder.Path(), "extra"}).status, 2);
  // The last call names a valid entry and folder, so this shows that the extra argument stops it
  // before a file is written.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// The installed tool registers every app type by itself.
TEST(NewAssetToolTest, TheToolListsTheMenu) {
  // The pointer closes the pipe should an assertion leave early. A missing tool still gives a
  // pipe, as popen starts a shell, and shows up in the exit status below.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(KP_BINARY_DIR "/tools/newasset/kiteplay-new-asset --list", "r"),
                                             &pclose);
  ASSERT_TRUE(pipe);
  std::string out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  // Releasing hands the pipe over, so it is closed just once and its status can be checked.
  EXPECT_EQ(pclose(pipe.release()), 0);
  EXPECT_EQ(out.substr(0, out.find('\n')), kMenu.front());
  EXPECT_NE(out.find(kMenu.back() + "\n"), std::string::npos);
}

}  // namespace
}  // namespace kp::test
