// The catalog folder's type list.
#pragma once

namespace kp {
class Registry;
// AssetReference (the untyped record; typed ones are registered with RegisterAssetReference<T>).
void RegisterCatalogTypes(Registry& registry);
}  // namespace kp
