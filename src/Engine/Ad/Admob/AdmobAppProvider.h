// AdmobAppProvider.h: the ad network's one-time initialisation.
#pragma once

namespace platform {
class AdNetwork;
}

namespace Engine::Ad::Admob {

class AdmobAppProvider {
 public:
  explicit AdmobAppProvider(platform::AdNetwork* network) : _network(network) {}
  bool Initialized = false;
  // Starts the network's initialisation without waiting for it; Initialized is true at once.
  void Init();

 private:
  platform::AdNetwork* _network;  // nullptr: the platform has no ad network, no ad ever loads
};

}  // namespace Engine::Ad::Admob
