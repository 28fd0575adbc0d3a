// AdmobAppProvider.cpp: initialisation, its result ignored.
#include "Engine/Ad/Admob/AdmobAppProvider.h"

#include "platform/AdNetwork.h"

namespace Engine::Ad::Admob {

void AdmobAppProvider::Init() {
  if (_network) _network->Initialize([] {});
  Initialized = true;
}

}  // namespace Engine::Ad::Admob
