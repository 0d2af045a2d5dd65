/*
 * Carries out one command of the asset creation menu: print the usage, list the entries, or find
 * an entry and have AssetMenu make a file from it. Results go to out, complaints to err, and the
 * return value serves as exit status. The menu must be filled before the call, because nothing
 * here adds entries.
 */
#include "tools/newasset/NewAsset.h"

#include "engine/core/AssetMenu.h"

namespace kp::tools {

std::string NewAssetUsage() {
  return "usage: kiteplay-new-asset MENU_ENTRY [FOLDER]\n"
         "       kiteplay-new-asset --list\n"
         "Makes a new asset file from an entry of the asset creation menu (for example \"Events/Bool Event\")\n"
         "in FOLDER (default: the current folder), named after the entry's default name, with a number\n"
         "appended when that name is taken. --list prints the menu's entries in menu order.\n";
}

int RunNewAsset(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << NewAssetUsage();
    return 0;
  }
  if (args.size() == 1 && args[0] == "--list") {
    for (const AssetMenuEntry& e : AssetMenu::Get().Entries()) out << e.path << "\n";
    return 0;
  }
  // No arguments or too many bring the usage alone, while a leading dash is also named as an
  // unknown option, so a menu entry cannot start with one.
  if (args.empty() || args.size() > 2 || args[0].starts_with("-")) {
    if (!args.empty() && args[0].starts_with("-")) err << "kiteplay-new-asset: unknown option '" << args[0] << "'\n";
    err << NewAssetUsage();
    return 2;
  }
  const AssetMenuEntry* entry = AssetMenu::Get().Find(args[0]);
  if (!entry) {
    err << "kiteplay-new-asset: no menu entry \"" << args[0] << "\" (kiteplay-new-asset --list shows them)\n";
    return 2;
  }
  std::string written, error;
  if (!AssetMenu::CreateAsset(*entry, args.size() == 2 ? args[1] : ".", written, error)) {
    err << "kiteplay-new-asset: " << error << "\n";
    return 1;
  }
  out << written << "\n";
  return 0;
}

}  // namespace kp::tools
