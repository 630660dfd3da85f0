#pragma once

#include "models/catalog_ingest/catalog_provider_error.h"

#include <string>
#include <string_view>

namespace tessavane {

// The client's log: subsystem "app.tessavane.TCGdexProvider", category "network".
namespace TCGdexLog {

inline constexpr std::string_view subsystem = "app.tessavane.TCGdexProvider";

void info(std::string_view message);
void notice(std::string_view message);
void error(std::string_view message);

// The shortest text that reads back as the same double, with ".0" on whole numbers ("7.0", "2.5", "1e+20").
std::string decimalText(double value);
// A duration as seconds and the word: "7.0 seconds", "1.0625 seconds".
std::string durationText(CatalogDuration duration);
// Elapsed seconds with three decimals and "s": "0.210s".
std::string elapsedText(double seconds);

} // namespace TCGdexLog

} // namespace tessavane
