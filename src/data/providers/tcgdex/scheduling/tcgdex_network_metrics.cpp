/*
 * Turns the transport's timing of an exchange into start and end pairs, and formats such records
 * as a single log line. A phase the transport did not time stays empty in the record, and the
 * summary then leaves its part out. The two halves meet only in the record type, so the summary
 * also takes records that were filled in another way.
 */
#include "data/providers/tcgdex/scheduling/tcgdex_network_metrics.h"

#include "data/providers/tcgdex/client/tcgdex_log.h"
#include "data/providers/tcgdex/client/tcgdex_url.h"

#include <fmt/format.h>

namespace tessavane {

TCGdexTransactionMetrics TCGdexTransactionMetrics::from(const HTTPTiming& timing, int statusCode)
{
    TCGdexTransactionMetrics metrics;
    // The timing holds only the moment each phase ended, so a start is taken from the end of the
    // phase before. With look-up done at 0.012, connect at 0.046 and TLS at 0.097, the spans come
    // out as 0.012, 0.034 and 0.051 s.
    if (timing.nameLookupDone) {
        metrics.domainLookupStart = 0.0;
        metrics.domainLookupEnd = timing.nameLookupDone;
    }
    if (timing.connectDone) {
        // Without a look-up time the connect phase counts from zero, the start of the exchange.
        metrics.connectStart = timing.nameLookupDone.value_or(0.0);
        metrics.connectEnd = timing.connectDone;
    }
    if (timing.tlsDone) {
        metrics.secureConnectionStart = timing.connectDone.value_or(0.0);
        metrics.secureConnectionEnd = timing.tlsDone;
    }
    metrics.requestStart = timing.requestStart;
    metrics.responseStart = timing.responseStart;
    metrics.statusCode = statusCode;
    if (!timing.remoteAddress.empty()) {
        metrics.remoteAddress = timing.remoteAddress;
    }
    if (!timing.protocolName.empty()) {
        metrics.networkProtocolName = timing.protocolName;
    }
    return metrics;
}

namespace TCGdexNetworkMetrics {

std::string summary(const std::vector<TCGdexTransactionMetrics>& transactions, const std::optional<std::string>& url)
{
    const std::string path = url ? TCGdexURL::path(*url) : std::string("?");
    if (transactions.empty()) {
        return "path=" + path + " metrics=unavailable";
    }
    // Earlier entries are redirect hops; the line describes the exchange that gave the final
    // answer.
    const auto& last = transactions.back();
    std::string text = "path=" + path;
    const auto span = [](double from, double to) { return TCGdexLog::elapsedText(to - from); };
    if (last.domainLookupStart && last.domainLookupEnd) {
        text += " dns=" + span(*last.domainLookupStart, *last.domainLookupEnd);
    }
    if (last.connectStart && last.connectEnd) {
        text += " connect=" + span(*last.connectStart, *last.connectEnd);
    } else if (last.connectStart) {
        // A start without an end means the phase never finished. Records made by from() set both
        // or neither, so this applies to records filled elsewhere.
        text += " connect=timeout";
    }
    if (last.secureConnectionStart && last.secureConnectionEnd) {
        text += " tls=" + span(*last.secureConnectionStart, *last.secureConnectionEnd);
    } else if (last.secureConnectionStart) {
        text += " tls=timeout";
    }
    if (last.requestStart && last.responseStart) {
        text += " ttfb=" + span(*last.requestStart, *last.responseStart);
    }
    if (last.statusCode) {
        text += fmt::format(" status={}", *last.statusCode);
    }
    if (last.remoteAddress) {
        text += " remote=" + *last.remoteAddress;
    }
    if (last.networkProtocolName) {
        text += " protocol=" + *last.networkProtocolName;
    }
    return text;
}

} // namespace TCGdexNetworkMetrics

} // namespace tessavane
