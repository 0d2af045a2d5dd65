/*
 * Passes the registry on to AssetReference's own registration.
 */
#include "engine/catalog/CatalogTypes.h"

#include "engine/catalog/AssetReference.h"
#include "engine/core/Registry.h"

namespace kp {

void RegisterCatalogTypes(Registry& r) { AssetReference::Register(r); }

}  // namespace kp
