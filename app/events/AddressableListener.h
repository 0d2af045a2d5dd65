// Listeners that find their channel through an asset reference of the content catalogue: the
// channel is loaded each time the listener is enabled and released when it is disabled.
#pragma once
#include <memory>
#include <string>

#include "engine/catalog/AssetReference.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace kp::app {

// AddressableListener<Listener, Channel> (a Listener whose Event is filled at run time)
//   assetReference   the channel asset to load (typed to Channel)
//   enabling starts a fresh load and registers with the loaded channel once it has arrived (the
//   listener answers no raise before that); a failed load logs "AssetReference failed to load." and
//   leaves it unregistered. Disabling unregisters from Event and releases the load. A load that
//   completes after the listener was disabled (or re-enabled with a newer load) registers nothing:
//   the disable already released it. A loaded asset that is not a Channel is logged, not registered.
template <class Listener, class Channel>
class AddressableListener : public Listener {
 public:
  AssetReferenceT<Channel> assetReference;

  void OnEnable() override {
    AssetHandle<Channel> load = assetReference.LoadAssetAsync();
    Ref<AddressableListener> self(this);
    load.OnCompleted([self](const AssetHandle<Channel>& done) {
      if (AddressableListener* listener = self.Get()) listener->OnReferenceAssetLoaded(done);
    });
  }

  void OnDisable() override {
    Listener::OnDisable();
    assetReference.ReleaseAsset();
  }

  std::string LoadWarning() const override {
    return assetReference.RuntimeKeyIsValid() ? std::string()
                                              : "no assetReference key is set; this listener answers no raise";
  }

 private:
  void OnReferenceAssetLoaded(const AssetHandle<Channel>& done) {
    if (done.Status() != AsyncOperationStatus::Succeeded) {
      Log::Error("AssetReference failed to load.");
      return;
    }
    // Only the load this reference holds now may register, and only while enabled.
    if (!this->IsActiveAndEnabled() || assetReference.OperationHandle() != done.Operation()) return;
    Channel* channel = done.Result();
    this->Event = channel;
    if (!channel) {
      Asset* asset = done.Operation()->Result();
      Log::Error(std::string(this->Type() ? this->Type()->name : "listener") + " on '" + this->GetObject().name +
                 "': asset '" + assetReference.key + "' is " +
                 (asset && asset->Type() ? "a " + asset->Type()->name : std::string("not a channel")) +
                 ", not the channel this listener answers");
      return;
    }
    channel->RegisterListener(this);
  }
};

}  // namespace kp::app
