#pragma once
// Builds the analytics manager with its default agents and the desktop forms
// of their services from the deployment's settings: Adjust first, then
// Firebase, as the manager expects them. The services write to the event
// journal in the data folder; each also sends to its web service when its
// settings name an endpoint and credentials. Main thread only.

#include <filesystem>
#include <memory>
#include <string>

#include "gameops/analytics/adjust_service.h"
#include "gameops/analytics/event_journal.h"
#include "gameops/analytics/firebase_analytics.h"
#include "gameops/analytics_manager.h"

namespace huebook {

struct AnalyticsSettings {
    int durationSessionTimeout = 30;  // seconds away that start a new session
    MeasurementSettings measurement;
    AttributionSettings attribution;
    std::string adjustEventNames;   // ";"-separated
    std::string adjustEventTokens;  // ";"-separated, token i for name i
};

// The services outlive the manager that holds agents on them.
struct Analytics {
    std::unique_ptr<EventJournal> journal;
    std::unique_ptr<FirebaseAnalytics> firebase;
    std::unique_ptr<AdjustService> adjust;
    std::unique_ptr<AnalyticsManager> manager;

    Analytics() = default;
    Analytics(Analytics&&) = default;
    // The manager (and its agents) go before the services they call.
    Analytics& operator=(Analytics&& other) noexcept {
        manager.reset();
        adjust.reset();
        firebase.reset();
        journal = std::move(other.journal);
        firebase = std::move(other.firebase);
        adjust = std::move(other.adjust);
        manager = std::move(other.manager);
        return *this;
    }
    ~Analytics() { manager.reset(); }
};

// The manager is built and its agents added; Start is left to the caller.
Analytics createAnalytics(const AnalyticsSettings& settings, IMainAppService& host,
                          const std::filesystem::path& dataFolder, const std::string& installId);

}  // namespace huebook
