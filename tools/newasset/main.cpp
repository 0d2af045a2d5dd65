// kiteplay-new-asset MENU_ENTRY [FOLDER] | --list
#include <iostream>

#include "app/AppTypes.h"
#include "engine/core/Registry.h"
#include "tools/newasset/NewAsset.h"

// Registers the app's types first, because they fill the menu that RunNewAsset then reads.
int main(int argc, char** argv) {
  kp::app::RegisterAppTypes(kp::Registry::Get());
  return kp::tools::RunNewAsset(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
