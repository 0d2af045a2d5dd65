// kiteplay-new-asset: the asset creation menu on the command line. Lists the menu's entries, or
// makes a new asset file from one of them in a folder.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace kp::tools {

// Runs the tool on its arguments (without the program name) against the menu the registered
// types filled in. Returns the exit status: 0 done, 1 the file could not be made, 2 bad usage.
int RunNewAsset(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string NewAssetUsage();

}  // namespace kp::tools
