/*
 * Wires the analytics objects together in order of dependency (journal, services, manager, agents)
 * and hands the whole set to the caller.
 */
#include "gameops/analytics_setup.h"

#include "gameops/analytics_agents.h"

namespace huebook {

Analytics createAnalytics(const AnalyticsSettings& settings, IMainAppService& host,
                          const std::filesystem::path& dataFolder, const std::string& installId) {
    Analytics analytics;
    // Made first, since both services are given a reference to it. Each object lives on the heap,
    // so such references still hold after the set is returned or moved.
    analytics.journal = std::make_unique<EventJournal>(dataFolder);
    analytics.firebase = std::make_unique<FirebaseAnalytics>(*analytics.journal, installId,
                                                             settings.measurement, dataFolder);
    analytics.adjust = std::make_unique<AdjustService>(*analytics.journal, installId,
                                                       settings.attribution, dataFolder);
    analytics.manager = std::make_unique<AnalyticsManager>(settings.durationSessionTimeout, host);
    analytics.manager->AddAgent(std::make_unique<AdjustAnalyticsAgent>(
        settings.attribution.appToken, splitList(settings.adjustEventNames),
        splitList(settings.adjustEventTokens), host, *analytics.adjust));
    analytics.manager->AddAgent(
        std::make_unique<FirebaseAnalyticsAgent>(host, *analytics.firebase));
    return analytics;
}

}  // namespace huebook
