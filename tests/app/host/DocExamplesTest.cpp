// The examples in README.md and docs/*.md load and run as printed.
//
// A ```json block is either whole (a scene, a DataAsset or a catalogue, one per line where a block
// holds several) and loaded as it stands, or preceded by `<!-- example: PATH -->`, PATH a file of
// the source tree: then the block is that file (assets/examples/*) or an excerpt of it (whitespace
// aside, "…" standing for anything, its "$schema" entry left out), and a scene or DataAsset under assets/ is loaded
// from the file. Scenes run in the kiteplay binary headless for a second and must log no error; DataAssets load through
// the asset store; catalogues through the catalogue parser. Command lines that start with the build folder's app or
// tools (in indented blocks and in `code`) run with their /tmp paths in a scratch folder; the kiteplay ones headless
// for two seconds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppTypes.h"
#include "engine/catalog/CatalogFile.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "tests/support/Harness.h"
#include "tests/support/RunKiteplay.h"

namespace kp::test {
namespace {

const std::string kSource = KP_SOURCE_DIR;

std::vector<std::string> DocFiles() {
  std::vector<std::string> files = {"README.md"};
  for (const auto& entry : std::filesystem::directory_iterator(kSource + "/docs"))
    if (entry.path().extension() == ".md") files.push_back("docs/" + entry.path().filename().string());
  std::sort(files.begin() + 1, files.end());
  return files;
}

struct JsonExample {
  std::string where;  // FILE:LINE
  std::string text;
  std::string source;  // the file it comes from (its marker), or empty
};

std::vector<JsonExample> JsonExamples() {
  std::vector<JsonExample> out;
  const std::regex marker(R"(^<!-- example: (\S+) -->$)");
  for (const std::string& doc : DocFiles()) {
    std::istringstream lines(ReadFile(kSource + "/" + doc));
    std::string line, previous;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      if (line == "```json") {
        JsonExample example{doc + ":" + std::to_string(number + 1), "", ""};
        std::smatch m;
        if (std::regex_match(previous, m, marker)) example.source = m[1];
        while (std::getline(lines, line) && line != "```") {
          ++number;
          example.text += line + "\n";
        }
        ++number;
        out.push_back(std::move(example));
      }
      if (!line.empty()) previous = line;
    }
  }
  return out;
}

std::string WithoutSpaces(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

// The block, whitespace aside, is a run of the file's text; "…" (or "...") in it stands for anything.
bool IsExcerptOf(const std::string& block, const std::string& file) {
  std::string pattern;
  const std::string compact = WithoutSpaces(block);
  for (size_t i = 0; i < compact.size(); ++i) {
    if (compact.compare(i, 3, "\xE2\x80\xA6") == 0 || compact.compare(i, 3, "...") == 0) {
      pattern += ".*";
      i += 2;
    } else if (std::string("\\^$.|?*+()[]{}").find(compact[i]) != std::string::npos) {
      pattern += std::string("\\") + compact[i];
    } else {
      pattern += compact[i];
    }
  }
  // The file's "$schema" entry is for editors; excerpts leave it out.
  const std::string text = std::regex_replace(WithoutSpaces(file), std::regex(R"re("\$schema":"[^"]*",)re"), "");
  return std::regex_search(text, std::regex(pattern));
}

bool HasErrorLine(const std::string& output) {
  return output.starts_with("error ") || output.find("\nerror ") != std::string::npos;
}

class DocExamplesTest : public ::testing::Test {
 protected:
  // Runs a scene file in the binary, headless, on scratch folders.
  void ExpectSceneRuns(const std::string& where, const std::string& scenePath) {
    RunResult run = RunKiteplay(temp, "--headless --seconds 1 --scene '" + scenePath + "'");
    EXPECT_EQ(run.exitCode, 0) << where << "\n" << run.output;
    EXPECT_FALSE(HasErrorLine(run.output)) << where << "\n" << run.output;
    EXPECT_NE(run.output.find("Loaded scene"), std::string::npos) << where << "\n" << run.output;
  }
  // Loads a DataAsset file through the asset store, its references resolved from assets/.
  void ExpectDataAssetLoads(const std::string& where, const std::string& folder, const std::string& path) {
    BootOptions options;
    options.assetsRoot = kSource + "/assets";
    Harness h(options);
    h.GetEngine().Assets().Mount(folder);
    std::string error;
    EXPECT_NE(h.GetEngine().Assets().Load(path, TypeKey<DataAsset>(), error), nullptr) << where << ": " << error;
  }
  // A whole example: each document of the block by its kind.
  void ExpectWholeExampleLoads(const JsonExample& example, int index) {
    std::vector<nlohmann::json> documents;
    nlohmann::json whole = nlohmann::json::parse(example.text, nullptr, false);
    if (!whole.is_discarded()) {
      documents.push_back(whole);
    } else {
      std::istringstream lines(example.text);
      for (std::string line; std::getline(lines, line);) {
        if (WithoutSpaces(line).empty()) continue;
        nlohmann::json document = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(document.is_discarded()) << example.where << ": not JSON (nor one document a line): " << line;
        documents.push_back(document);
      }
    }
    for (size_t i = 0; i < documents.size(); ++i) {
      const nlohmann::json& d = documents[i];
      const std::string name = "example" + std::to_string(index) + "-" + std::to_string(i) + ".json";
      temp.Write("examples/" + name, d.dump(1));
      if (d.is_object() && d.contains("objects")) {
        ExpectSceneRuns(example.where, temp.File("examples/" + name));
      } else if (d.is_object() && d.contains("type") && d.contains("fields")) {
        ExpectDataAssetLoads(example.where, temp.File("examples"), name);
      } else if (d.is_object() && d.contains("format")) {
        CatalogData catalog;
        std::string error;
        EXPECT_TRUE(ParseCatalog(d.dump(), example.where, catalog, error)) << error;
      } else {
        ADD_FAILURE() << example.where << ": neither a scene, a DataAsset nor a catalogue; name the file it "
                      << "comes from with <!-- example: PATH --> before it";
      }
    }
  }
  TempDir temp;
};

TEST_F(DocExamplesTest, TheReadmeShowsTheWritingASceneExampleVerbatim) {
  const std::string file = ReadFile(kSource + "/assets/examples/WritingAScene.json");
  ASSERT_FALSE(file.empty());
  bool isShown = false;
  for (const JsonExample& example : JsonExamples())
    if (example.where.starts_with("README.md:") && example.source == "assets/examples/WritingAScene.json") {
      EXPECT_EQ(example.text, file) << example.where;
      isShown = true;
    }
  EXPECT_TRUE(isShown) << "README.md shows no block marked <!-- example: assets/examples/WritingAScene.json -->";
  ExpectSceneRuns("assets/examples/WritingAScene.json", "examples/WritingAScene.json");
}

TEST_F(DocExamplesTest, EveryJsonExampleLoads) {
  app::RegisterAppTypes(Registry::Get());
  std::vector<std::string> sources;
  int index = 0;
  for (const JsonExample& example : JsonExamples()) {
    SCOPED_TRACE(example.where);
    if (example.source.empty()) {
      ExpectWholeExampleLoads(example, index++);
      continue;
    }
    const std::string file = ReadFile(kSource + "/" + example.source);
    ASSERT_FALSE(file.empty()) << example.where << ": " << example.source << " is missing or empty";
    EXPECT_TRUE(example.text == file || IsExcerptOf(example.text, file))
        << example.where << ": the block is not (an excerpt of) " << example.source;
    if (std::find(sources.begin(), sources.end(), example.source) == sources.end()) sources.push_back(example.source);
  }
  // The files the excerpts come from, loaded once each.
  for (const std::string& source : sources) {
    if (!source.starts_with("assets/") || !source.ends_with(".json") || source.ends_with(".prefab.json")) continue;
    nlohmann::json d = nlohmann::json::parse(ReadFile(kSource + "/" + source), nullptr, false);
    const std::string path = source.substr(std::string("assets/").size());
    if (d.is_object() && d.contains("objects"))
      ExpectSceneRuns(source, path);
    else if (d.is_object() && d.contains("fields"))
      ExpectDataAssetLoads(source, kSource + "/assets", path);
  }
}

// Command lines: those starting with the build folder's app or tools, in indented blocks (with the lines before
// them in the same block) and in `code`.
TEST_F(DocExamplesTest, EveryCommandLineRuns) {
  struct Command {
    std::string where;
    std::string text;
  };
  std::vector<Command> commands;
  // The app and the tools; the benchmarks the docs name are run by their own runs.
  const std::regex inlineCode("`(build/release/(?:app|tools)/[^`]+)`");
  for (const std::string& doc : DocFiles()) {
    std::istringstream lines(ReadFile(kSource + "/" + doc));
    std::string line, block;
    int number = 0;
    bool isInFence = false;
    for (;;) {
      const bool hasLine = static_cast<bool>(std::getline(lines, line));
      ++number;
      if (hasLine && line.starts_with("```")) isInFence = !isInFence;
      const bool isIndented = hasLine && !isInFence && line.starts_with("    ") && !line.starts_with("     ") &&
                              line.find_first_not_of(' ') != std::string::npos;
      if (isIndented) {
        block += line.substr(4) + "\n";
        continue;
      }
      if ((block.find("build/release/app/") != std::string::npos ||
           block.find("build/release/tools/") != std::string::npos) &&
          block.find('[') == std::string::npos)
        commands.push_back({doc + ":" + std::to_string(number - 1), block});
      block.clear();
      if (!hasLine) break;
      if (isInFence) continue;
      for (std::sregex_iterator it(line.begin(), line.end(), inlineCode), end; it != end; ++it) {
        const std::string text = (*it)[1].str();
        const std::string program = std::string(KP_BINARY_DIR) + text.substr(13, text.find(' ') - 13);
        if (std::filesystem::is_regular_file(program))  // not a folder named in passing
          commands.push_back({doc + ":" + std::to_string(number), text + "\n"});
      }
    }
  }
  ASSERT_GE(commands.size(), 4u) << "the README's runs of the app and of kiteplay-new-asset were not found";
  const std::string scratch = temp.File("commands");
  std::filesystem::create_directories(scratch + "/events");
  for (const Command& c : commands) {
    std::string script = c.text;
    auto replaceAll = [&script](const std::string& from, const std::string& to) {
      for (size_t at = 0; (at = script.find(from, at)) != std::string::npos; at += to.size())
        script.replace(at, from.size(), to);
    };
    replaceAll("/tmp", scratch);
    replaceAll(" assets/events", " " + scratch + "/events");
    replaceAll("build/release/app/kiteplay ", "build/release/app/kiteplay --headless --seconds 2 --data-dir " +
                                                  scratch + "/data --cache-dir " + scratch + "/cache ");
    replaceAll("build/release/", std::string(KP_BINARY_DIR) + "/");
    RunResult run = RunCommand("cd '" + kSource + "' && set -e\n" + script);
    EXPECT_EQ(run.exitCode, 0) << c.where << "\n" << script << run.output;
    EXPECT_FALSE(HasErrorLine(run.output)) << c.where << "\n" << script << run.output;
  }
}

}  // namespace
}  // namespace kp::test
