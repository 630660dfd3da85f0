#pragma once

#include "data/providers/competitive/competitive_deck_provider.h"
#include "foundation/logging/app_logger.h"

#include <memory>
#include <string>

namespace tessavane {

class HTTPClient;

// Recent tournaments and their standings from the Limitless TCG API (JSON over HTTPS under "/api"). A key of
// another JSON type than expected, or a tournament without "id", fails the whole response as
// AppError::malformedProviderResponse with the request's host; null counts as absent.
class LimitlessCompetitiveDeckProvider final : public CompetitiveDeckProvider {
public:
    static constexpr char defaultBaseAddress[] = "https://play.limitlesstcg.com/api";
    static constexpr char providerName[] = "limitless";

    // The client spaces, times out and retries the requests; the base address ends in "/api".
    LimitlessCompetitiveDeckProvider(std::shared_ptr<HTTPClient> client, std::string base = defaultBaseAddress);

    std::vector<CompetitiveTournamentRecord> tournaments(const std::string& game, const std::string& format,
                                                         std::int64_t limit,
                                                         const CancellationToken& cancellation = {}) override;
    // The tournament id travels as one path segment, whatever it holds.
    std::vector<CompetitiveStandingRecord> standings(const std::string& tournamentID,
                                                     const CancellationToken& cancellation = {}) override;

private:
    std::shared_ptr<HTTPClient> m_client;
    std::string m_base;
    AppLogger m_log{AppLogCategory::network};
};

} // namespace tessavane
