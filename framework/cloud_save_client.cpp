/*
 * Unregistering compares addresses, so destroying an old client leaves a newer registration in
 * place.
 */
#include "framework/cloud_save_client.h"

namespace GameCore {

CloudSaveClient::~CloudSaveClient() {
    unregisterClient(*this);
}

void CloudSaveClient::unregisterClient(const CloudSaveClient& client) {
    if (registered_ == &client)
        registered_ = nullptr;
}

}  // namespace GameCore
