#pragma once
// Sends a player's feedback (message, rating, contact email) with the device's
// details as JSON to the feedback endpoint (app configuration Feedback/api_endpoint).
// A feedback that could not be delivered (no network, an HTTP error) is kept in the
// stored preference "PENDING_FEEDBACK" and sent at the next start; only one is kept,
// a newer one replacing an older one. A 200 answer is delivered; any other answer
// is logged with its status and dropped. Main thread only.

#include <cstdint>
#include <string>

#include "engine/core/routine.h"

namespace huebook {

class IMainAppService;

class FeedbackManager {
public:
    static constexpr const char* kPendingKey = "PENDING_FEEDBACK";

    // Sends the feedback kept from an earlier run first, when there is one.
    FeedbackManager(std::string endPoint, IMainAppService& appService);

    void PostFeedback(const std::string& email, const std::string& message, int rating,
                      const std::string& version, const std::string& tracking);

    // The JSON a feedback is sent as (members in their fixed order).
    static std::string requestJson(const std::string& email, const std::string& message, int rating,
                                   const std::string& version, const std::string& tracking,
                                   std::int64_t unixSeconds);

private:
    void send(std::string json);
    engine::Routine sending();

    std::string _feedbackEndPoint;
    IMainAppService& _appService;
    std::string sendingJson_;
};

}  // namespace huebook
