// Checking scene, prefab, DataAsset and build-list files without running them: each is loaded as
// the engine would load it (types, fields, references, event wiring, the assets it names) and then
// dropped. Problems read "FILE:LINE:COL: error: MESSAGE", the form editors' problem matchers read.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace kp {

class Engine;

enum class CheckedKind { Scene, Prefab, DataAsset, BuildList };

// The kind of file a document is: a build list has "scenes", a DataAsset "type", a prefab's name ends
// in ".prefab.json", anything else is a scene.
CheckedKind KindOfFile(const std::string& path, bool hasScenes, bool hasType);

// The problems of one file (empty when it loads), each "FILE:LINE:COL: error: MESSAGE". path is
// read as given, else under the assets folder.
std::vector<std::string> CheckFile(Engine& engine, const std::string& path);
// Checks every file, printing each problem a line; 0 when there were none, 1 otherwise.
int RunCheck(Engine& engine, const std::vector<std::string>& paths, std::ostream& out);

}  // namespace kp
