/*
 * Runs the settings store against real files in a temporary folder: values keep their content and
 * type, damaged files are moved aside, and blocked files are served from memory. Many tests change
 * a store, destroy it and open the same folder again, so that the second check reads what reached
 * the disk. Captured log lines are counted as well, because a problem must be reported once and a
 * normal open not at all. Two tables, one of damages and one of obstacles, feed the parameterized
 * suites, which build on the common fixture.
 */
#include "engine/platform/SettingsStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SqliteTools.h"
#include "tests/support/TempDir.h"

namespace kp::test {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
 protected:
  // Echo is a process-wide switch, so TearDown has to turn it on again for the tests that follow.
  // Captures still receive the lines while it is off.
  void SetUp() override { Log::SetEcho(false); }
  void TearDown() override { Log::SetEcho(true); }

  // Checks with EXPECT because gtest's ASSERT macros need a function returning void. The store is
  // returned even if the check fails. Tests that expect a memory-only store call Open themselves.
  std::unique_ptr<SettingsStore> OpenStore() {
    auto store = SettingsStore::Open(dir.Path());
    EXPECT_TRUE(store && store->IsPersistent());
    return store;
  }
  std::string FilePath() const { return dir.File("settings.db"); }
  // Matches by prefix, so the "-wal" and "-shm" companions of a set-aside file are found too; a
  // caller counting copies has to drop them.
  std::vector<fs::path> SetAsideFiles() const {
    std::vector<fs::path> found;
    for (auto& entry : fs::directory_iterator(dir.Path())) {
      if (entry.path().filename().string().starts_with("settings.db.corrupt-")) found.push_back(entry.path());
    }
    return found;
  }

  TempDir dir;
};

TEST_F(SettingsStoreTest, EmptyStoreGivesDefaultsAndCreatesFolder) {
  // Neither "a" nor "a/b" exists yet, so Open has to create both levels.
  std::string nested = dir.File("a/b");
  LogCapture log;
  auto store = SettingsStore::Open(nested);
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_EQ(store->Path(), (fs::path(nested) / "settings.db").string());
  EXPECT_TRUE(fs::exists(store->Path()));
  EXPECT_EQ(store->GetInt("sound"), 0);
  EXPECT_EQ(store->GetInt("sound", 1), 1);
  EXPECT_EQ(store->GetString("name"), "");
  EXPECT_EQ(store->GetString("name", "none"), "none");
  EXPECT_FALSE(store->HasKey("sound"));
  EXPECT_TRUE(log.Lines().empty());
}

// A sample with intValue is stored and read as an int; without it, strValue is used, which may be
// empty.
struct Sample {
  std::string key;
  std::optional<int> intValue;
  std::string strValue;
};

TEST_F(SettingsStoreTest, ValuesRoundTripAndSurviveReopen) {
  const std::vector<Sample> samples = {
      {"zero", 0, ""},
      {"negative", -1, ""},
      {"min", INT_MIN, ""},
      {"max", INT_MAX, ""},
      {"", 42, ""},  // the empty key is a key like any other
      {"empty", std::nullopt, ""},
      {"unicode", std::nullopt, "h\xC3\xA9llo \xE2\x9C\x93"},
      {"embedded nul", std::nullopt, std::string("a\0b", 3)},
      {"big", std::nullopt, std::string(200000, 'x')},
      {"'; DROP TABLE settings; --", 7, ""},
      {"quote\"key", std::nullopt, "'); DELETE FROM settings; --"},
  };
  // Runs on the store that wrote the values and again on the reopened one. The defaults passed
  // here differ from every sample, so a lost value cannot pass as a stored one; this matters most
  // for the stored empty string.
  auto check = [&](const SettingsStore& store) {
    for (const Sample& s : samples) {
      SCOPED_TRACE(s.key);
      EXPECT_TRUE(store.HasKey(s.key));
      if (s.intValue) {
        EXPECT_EQ(store.GetInt(s.key, 12345), *s.intValue);
      } else {
        EXPECT_EQ(store.GetString(s.key, "default"), s.strValue);
      }
    }
  };
  {
    // The inner scope destroys this store before the file is opened again.
    auto store = OpenStore();
    for (const Sample& s : samples) {
      if (s.intValue) {
        store->SetInt(s.key, *s.intValue);
      } else {
        store->SetString(s.key, s.strValue);
      }
    }
    check(*store);
  }
  LogCapture log;
  auto reopened = OpenStore();
  check(*reopened);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(IntegrityCheck(FilePath()), "ok");
}

TEST_F(SettingsStoreTest, KeyHoldsOneValueOfTheLastTypeSet) {
  {
    auto store = OpenStore();
    store->SetInt("k", 5);
    store->SetString("k", "text");
    // The string replaced the int under this key, so reading an int gives the default and not a
    // converted or older value.
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "text");
    store->SetString("s", "text");
    store->SetInt("s", 9);
    EXPECT_EQ(store->GetString("s", "default"), "default");
    EXPECT_EQ(store->GetInt("s"), 9);
  }
  auto store = OpenStore();
  EXPECT_EQ(store->GetInt("k", -1), -1);
  EXPECT_EQ(store->GetString("k"), "text");
  EXPECT_EQ(store->GetString("s", "default"), "default");
  EXPECT_EQ(store->GetInt("s"), 9);
}

TEST_F(SettingsStoreTest, DeleteKeyIsDurable) {
  {
    auto store = OpenStore();
    store->SetInt("gone", 1);
    store->SetString("kept", "yes");
    store->DeleteKey("gone");
    // Deleting an unknown key does nothing, and it must not create the key either, as the check
    // after reopening shows.
    store->DeleteKey("never there");
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(store->GetInt("gone", 3), 3);
  }
  auto store = OpenStore();
  EXPECT_FALSE(store->HasKey("gone"));
  EXPECT_FALSE(store->HasKey("never there"));
  EXPECT_EQ(store->GetString("kept"), "yes");
}

// Writers of damaged settings files; each gets the file path and returns what a set-aside copy must hold.
struct Damage {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture and get all they need
  // from the path.
  void (*make)(const std::string& path);
  // True if make also writes a "-wal" file, which must then be moved along with the main one.
  bool hasWal;
};

// Open takes the folder, so the path's file name must be the store's own. The 300 values of 100
// characters make at least 30,000 bytes, well past the first 4096 that one of the damages leaves
// alone.
void FillStore(const std::string& path) {
  auto store = SettingsStore::Open(fs::path(path).parent_path().string());
  for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
}

const Damage kDamages[] = {
    {"text file", [](const std::string& path) { WriteFile(path, "these are not settings\n"); }, false},
    {"text file with journal",
     [](const std::string& path) {
       WriteFile(path, std::string(5000, '\x7f'));
       WriteFile(path + "-wal", "stale journal");
     },
     true},
    {"truncated database",
     [](const std::string& path) {
       FillStore(path);
       // The SQLite header at the start survives, but pages that it still counts are gone.
       fs::resize_file(path, fs::file_size(path) / 2);
     },
     false},
    {"overwritten pages",
     [](const std::string& path) {
       FillStore(path);
       std::string bytes = ReadFile(path);
       // Starting at 4096 keeps the SQLite header readable, so the damage has to be noticed
       // further in. Every seventh byte changes: offset 4096 gets 0 and offset 4103 gets 217, the
       // low byte of the product.
       for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
       WriteFile(path, bytes);
     },
     false},
    {"other database",
     [](const std::string& path) { ExecSql(path, "CREATE TABLE scores (player TEXT, points INTEGER)"); }, false},
    {"foreign table layout",
     [](const std::string& path) {
       // The table has the expected name but other columns, so the name alone does not prove that
       // the file can be used.
       ExecSql(path, "CREATE TABLE settings (name TEXT, value BLOB); INSERT INTO settings VALUES ('a', x'00')");
     },
     false},
};

class DamagedFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsReportedAndSetAsideThenStoreStartsEmpty) {
  const Damage& damage = GetParam();
  damage.make(FilePath());
  // Both files are read before the store is opened, since opening moves them away.
  const std::string original = ReadFile(FilePath());
  const std::string originalWal = damage.hasWal ? ReadFile(FilePath() + "-wal") : "";

  LogCapture log;
  auto store = OpenStore();
  ASSERT_TRUE(store);
  ASSERT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Texts());
  const std::string& line = log.Lines()[0].text;
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(line.starts_with("Settings file is damaged: " + FilePath() + " (")) << line;

  std::vector<fs::path> setAside = SetAsideFiles();
  // Leaves just the main file of each copy, so that one damage counts as one.
  std::erase_if(setAside,
                [](const fs::path& p) { return p.string().ends_with("-wal") || p.string().ends_with("-shm"); });
  ASSERT_EQ(setAside.size(), 1u);
  EXPECT_NE(line.find("moved to " + setAside[0].string() + ","), std::string::npos) << line;
  // Comparing inside EXPECT_TRUE keeps the binary content out of the failure message, which
  // EXPECT_EQ would print.
  EXPECT_TRUE(ReadFile(setAside[0]) == original) << "set-aside file differs from the damaged one";
  if (damage.hasWal) {
    EXPECT_TRUE(ReadFile(setAside[0].string() + "-wal") == originalWal) << "journal not moved intact";
  }

  // "key0" comes from FillStore and "a" from the foreign table: nothing of the damaged file may
  // turn up in the new store.
  EXPECT_FALSE(store->HasKey("key0"));
  EXPECT_FALSE(store->HasKey("a"));
  store->SetInt("fresh", 1);
  store.reset();
  // Drops the damage report, so the last check shows that the replacement file opens without a new
  // one.
  log.Clear();
  auto reopened = OpenStore();
  EXPECT_EQ(reopened->GetInt("fresh"), 1);
  EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Texts());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, ::testing::ValuesIn(kDamages), [](const auto& testInfo) {
  std::string name = testInfo.param.name;
  // gtest allows only letters, digits and underscores in these names: "text file" becomes
  // "textfile".
  std::erase(name, ' ');
  return name;
});

TEST_F(SettingsStoreTest, EmptyFileIsTakenAsNewStore) {
  // A file of zero bytes is a valid empty database to SQLite, so it is neither reported nor set
  // aside.
  WriteFile(FilePath(), "");
  LogCapture log;
  auto store = OpenStore();
  store->SetInt("k", 1);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(SetAsideFiles().empty());
}

TEST_F(SettingsStoreTest, RepeatedDamageKeepsEveryCopy) {
  for (int i = 0; i < 2; ++i) {
    WriteFile(FilePath(), "garbage " + std::to_string(i));
    LogCapture log;
    // The returned store is destroyed at once, which closes the file before the next round
    // overwrites it. The two copies are made in quick succession and still need different names.
    OpenStore();
  }
  EXPECT_EQ(SetAsideFiles().size(), 2u);
}

TEST_F(SettingsStoreTest, IntOutOfRangeInFileReadsAsDefault) {
  {
    auto store = OpenStore();
    store->SetInt("fine", 3);
  }
  // The number is 2 to the power of 40: it fits SQLite's 64-bit integers but not an int, so SetInt
  // could not write it and the row goes in through SQL.
  ASSERT_EQ(ExecSql(FilePath(), "INSERT INTO settings VALUES ('huge', 1099511627776, NULL)"), "");
  LogCapture log;
  auto store = OpenStore();
  EXPECT_EQ(store->GetInt("fine"), 3);
  EXPECT_EQ(store->GetInt("huge", -5), -5);
  EXPECT_TRUE(
      log.Contains("Settings value out of int range: key \"huge\" in " + FilePath() + "; it reads as the default"))
      << ::testing::PrintToString(log.Texts());
}

TEST_F(SettingsStoreTest, UnusableFolderGivesMemoryOnlyStore) {
  // No folder can be created below a regular file, not even by root, so this fails on every
  // machine.
  WriteFile(dir.File("plain-file"), "x");
  std::string dataDir = dir.File("plain-file/kiteplay");
  LogCapture log;
  auto store = SettingsStore::Open(dataDir);
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->IsPersistent());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Lines()[0].text.starts_with("Settings folder cannot be created: " + dataDir + " ("));
  EXPECT_TRUE(log.Lines()[0].text.ends_with("; settings are kept in memory only"));
  store->SetInt("sound", 0);
  store->SetString("lang", "English");
  EXPECT_EQ(store->GetInt("sound", 1), 0);
  EXPECT_EQ(store->GetString("lang"), "English");
  // Later sets work in memory and do not repeat the report.
  EXPECT_EQ(log.Lines().size(), 1u);
}

// A file-size limit makes the journal write fail the way a full disk does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that the store can handle.
    oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered; the hard one stays, so the destructor can raise the limit
    // again without privileges.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
  }

 private:
  rlimit saved{};
  sighandler_t oldHandler;
};

TEST_F(SettingsStoreTest, FailedWriteKeepsOldValueInMemoryAndOnDisk) {
  auto store = OpenStore();
  store->SetString("k", "old");
  LogCapture log;
  {
    // The 1 MiB value cannot fit under 256 KiB. The limit holds for the whole process, so its
    // scope covers just this one set.
    FileSizeLimit limit(256 * 1024);
    store->SetString("k", std::string(1 << 20, 'n'));
  }
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.Lines()[0].text.starts_with("Settings could not be saved: key \"k\" in " + FilePath() + " ("))
      << log.Lines()[0].text;
  // The failed set must not leave the new value in memory, or the store and its file would
  // disagree.
  EXPECT_EQ(store->GetString("k"), "old");

  // With the limit gone the same store saves again, and the value is found after reopening.
  store->SetString("after", "works");
  EXPECT_EQ(log.Lines().size(), 1u);
  store.reset();
  auto reopened = OpenStore();
  EXPECT_EQ(reopened->GetString("k"), "old");
  EXPECT_EQ(reopened->GetString("after"), "works");
  EXPECT_EQ(IntegrityCheck(FilePath()), "ok");
}

// Sets or clears the immutable attribute (chattr +i), which keeps even root from writing; false where
// the file system has no such attribute.
bool SetImmutable(const fs::path& path, bool isImmutable) {
  // Opening for reading is enough for the ioctl calls, and it also works on folders and on files
  // that are already immutable.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool isOk = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // Changes one bit of the flags just read, so the other attributes stay. If reading them failed,
  // the && below skips the write.
  flags = isImmutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  isOk = isOk && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return isOk;
}

// Things that keep a sound settings file from being opened for writing. Each must leave the file as it
// is and serve what it holds; begin returns false where the machine cannot set the obstacle up.
struct Obstacle {
  const char* name;
  bool (*begin)(const fs::path& dir);
  // Must cope with an obstacle that is half set up or already lifted: the test calls it when begin
  // fails, and a second time after the store is gone if isDuringOpenOnly is set.
  void (*end)(const fs::path& dir);
  bool isDuringOpenOnly;  // the obstacle is lifted right after Open (a disk that was full at start)
};

// Stands at namespace scope because the limit has to last from begin to end, and those functions
// cannot capture anything. An empty optional means that no limit is in force.
std::optional<FileSizeLimit> openLimit;

const Obstacle kObstacles[] = {
    {"full disk at start",
     [](const fs::path&) {
       openLimit.emplace(1024);  // the journal index (32 KB) cannot grow
       return true;
     },
     [](const fs::path&) { openLimit.reset(); }, true},
    {"journal index path taken", [](const fs::path& dir) { return fs::create_directory(dir / "settings.db-shm"); },
     [](const fs::path& dir) { fs::remove(dir / "settings.db-shm"); }, false},
    {"read-only folder",
     [](const fs::path& dir) { return SetImmutable(dir / "settings.db", true) && SetImmutable(dir, true); },
     [](const fs::path& dir) {
       SetImmutable(dir, false);
       SetImmutable(dir / "settings.db", false);
     },
     false},
};

class BlockedFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(BlockedFileTest, KeepsTheFileServesItsValuesAndKeepsChangesInMemory) {
  {
    auto store = OpenStore();
    store->SetInt("review_popup", 1);
    store->SetString("language", "Russian");
  }
  const std::string original = ReadFile(FilePath());
  const Obstacle& obstacle = GetParam();
  if (!obstacle.begin(dir.Path())) {
    // begin may have got halfway, for example with the file made immutable but not the folder;
    // undoing it lets the temporary folder be removed.
    obstacle.end(dir.Path());
    GTEST_SKIP() << "cannot set up: " << obstacle.name;
  }
  LogCapture log;
  auto store = SettingsStore::Open(dir.Path());
  // Even with the obstacle gone, the store stays in memory, and the set below must not reach the
  // file.
  if (obstacle.isDuringOpenOnly) obstacle.end(dir.Path());
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_EQ(store->GetInt("review_popup"), 1);
  EXPECT_EQ(store->GetString("language"), "Russian");
  store->SetInt("review_popup", 0);
  EXPECT_EQ(store->GetInt("review_popup", 5), 0);
  ASSERT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Texts());
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.Lines()[0].text.starts_with("Settings file cannot be used: " + FilePath() + " ("))
      << log.Lines()[0].text;
  // The count matches the two values saved at the start of the test.
  EXPECT_NE(log.Lines()[0].text.find("2 stored values read"), std::string::npos) << log.Lines()[0].text;
  store.reset();
  obstacle.end(dir.Path());

  EXPECT_TRUE(SetAsideFiles().empty());
  EXPECT_TRUE(ReadFile(FilePath()) == original) << "the file was changed";
  auto reopened = OpenStore();
  // The 0 set while the file was blocked went away with its store, so the saved 1 is back.
  EXPECT_EQ(reopened->GetInt("review_popup"), 1);
  EXPECT_EQ(reopened->GetString("language"), "Russian");
}

INSTANTIATE_TEST_SUITE_P(Obstacles, BlockedFileTest, ::testing::ValuesIn(kObstacles), [](const auto& testInfo) {
  std::string name = testInfo.param.name;
  // Besides spaces, hyphens have to go as well: "read-only folder" becomes "readonlyfolder".
  std::erase_if(name, [](char c) { return c == ' ' || c == '-'; });
  return name;
});

TEST_F(SettingsStoreTest, CurrentIsClearedWhenItsStoreGoes) {
  auto store = OpenStore();
  SettingsStore::SetCurrent(store.get());
  EXPECT_EQ(SettingsStore::Current(), store.get());
  auto other = SettingsStore::Open(dir.File("other"));
  other.reset();
  // Destroying a store that is not the current one must leave the pointer alone; the current
  // store's own end clears it, so it never dangles.
  EXPECT_EQ(SettingsStore::Current(), store.get());
  store.reset();
  EXPECT_EQ(SettingsStore::Current(), nullptr);
}

TEST(SettingsDefaultDataDir, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/home", "/data/home/kiteplay"},
      {nullptr, "/users/kid/.local/share/kiteplay"},
      {"", "/users/kid/.local/share/kiteplay"},
      {"relative/dir", "/users/kid/.local/share/kiteplay"},
  };
  // A fixed HOME makes the expected paths the same on every machine. An XDG_DATA_HOME that is
  // unset, empty or relative falls back to it.
  ScopedEnv home("HOME", "/users/kid");
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(SettingsStore::DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace kp::test
