#pragma once
// The save manager's view of the account client: whether the player may use
// the cloud save, the account service to reach it through, and the prompt that
// offers a newer cloud save. The account client implements it and registers
// itself; while none is registered the save manager does nothing cloud-related.
//
// A registered client must stay alive while registered; the destructor of this
// base unregisters it. Main thread only.

namespace huebook::services {
class AccountService;
}

namespace GameCore {

class CloudSaveClient {
public:
    virtual ~CloudSaveClient();

    // True only while the player is logged in with an account (not a device login).
    virtual bool IsCloudSaveAvailable() const = 0;
    // The service that holds the player's data.
    virtual huebook::services::AccountService& accountService() = 0;
    // Offers to replace the local progress with the cloud's, which has this version.
    virtual void showCloudLoadPrompt(int serverVersion) = 0;

    // The client in use, or null.
    static CloudSaveClient* registered() { return registered_; }
    static void registerClient(CloudSaveClient& client) { registered_ = &client; }
    // Unregisters the client if it is the one in use.
    static void unregisterClient(const CloudSaveClient& client);

private:
    inline static CloudSaveClient* registered_ = nullptr;
};

}  // namespace GameCore
