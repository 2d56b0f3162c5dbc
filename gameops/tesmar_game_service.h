#pragma once
// Registers the device with the makers' game service and obtains the player's
// service id. A registration runs at start-up and on every resume, but at most
// once per TimeToNextRegister seconds: in between, the id of the last success
// is reused (OnRegisterIgnoreByCache). A request is given up after 30 seconds;
// a failed one is retried up to MaxRetryCount times, 3 seconds apart, while
// the device has a network. Without a base address nothing is sent. The basic-authentication
// credentials are sent in the request header only and never logged. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/routine.h"
#include "gameops/app_event.h"

namespace engine {
class WebRequest;
}

namespace huebook {

class IMainAppService;

class TesmarGameService {
public:
    enum class ErrorCode {
        BodyEmpty = 1,
        PlatformNotSupport = 2,
        iOSMissingIDFAorIDFV = 3,
        AndroidMissingAID = 4,
        EmailInvalid = 5,
        MissingFirebaseId = 6,
        MissingSomeFields = 9999,
        ParseJsonException = 50,
        NoInternet = 51,
        RequestTimeOut = 52,
        NetworkError = 53,
        HttpError = 54,
        UnknownError = 99,
    };

    static constexpr const char* kLastSuccessTimeKey = "TGSLastSuccessTime";
    static constexpr const char* kUserIdKey = "TGSUserId";
    static constexpr double kRequestTimeoutSeconds = 30.0;
    static constexpr double kRetryDelaySeconds = 3.0;

    TesmarGameService(std::string firebaseProjectId, std::string rootApi, std::string usersApi,
                      std::string username, std::string password, int maxRetryCount,
                      int timeToNextRegister, IMainAppService& appService);
    ~TesmarGameService();
    TesmarGameService(const TesmarGameService&) = delete;
    TesmarGameService& operator=(const TesmarGameService&) = delete;

    void RegisterUser();

    // The registration address: the users path joined to the base address.
    static std::string joinAddress(const std::string& root, const std::string& path);
    // The request body for the project and advertising id (members in their fixed order).
    static std::string requestJson(const std::string& projectId, const std::string& advertisingId);
    // "Basic " and the Base64 of the ISO-8859-1 bytes of "user:password".
    static std::string basicAuthorization(const std::string& username, const std::string& password);

    AppEvent<std::string> OnRegisterSuccessEvent;            // userId
    AppEvent<std::string> OnRegisterIgnoreByCache;           // userId
    AppEvent<ErrorCode, std::string> OnRegisterFailedEvent;  // code, message

    // Whether the device has a network; the engine's reachability unless a test sets it.
    std::function<bool()> isReachable;

    int CurrentRetryCount() const { return currentRetryCount_; }
    bool IsRegistering() const { return registering_; }

private:
    engine::Routine registerRoutine();
    engine::Routine timeoutRoutine();
    engine::Routine retryRoutine();
    void onSuccess(const std::string& text);
    void onFailure(const engine::WebRequest* response);
    double nowSeconds() const;

    std::string FirebaseProjectId;
    std::string TGSRootAPI;
    std::string TGSUsersAPI;
    std::string TGSUsername;
    std::string TGSPassword;
    int MaxRetryCount;
    int TimeToNextRegister;
    int currentRetryCount_ = 0;
    bool registering_ = false;
    engine::RoutineHandle registerRoutine_;
    engine::RoutineHandle timeoutRoutine_;
    engine::RoutineHandle retryRoutine_;
    std::shared_ptr<engine::WebRequest> inFlight_;
    bool timedOut_ = false;
    bool warnedUnconfigured_ = false;
    IMainAppService& _appService;
};

}  // namespace huebook
