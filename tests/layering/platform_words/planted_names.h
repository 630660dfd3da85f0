#pragma once

// Names the platform-word scan must refuse (the ones called "planted...") and ones it must let pass.
// connectiPhoneInComment, lastSyncedFromMacInComment: a comment may say anything.
/* beginContinuityCameraInComment
   UserDefaultsInComment */

#include <ios>
#include <string_view>

namespace tessavane {

class PlantedUserDefaults;
void plantedConnectiPhone();
bool plantedLocalIsMac();
constexpr int plantedContinuity_sessions = 10'000;

// Word parts that only look alike, and the standard library's own names.
struct Machine {
    int macroSteps = 0;
    std::ios_base::openmode mode = std::ios::in;
    bool isIPadding = false;
};

// Stored and wire words live in strings.
constexpr std::string_view storedSource = "macOSInString";
constexpr std::string_view category = "settings.category.iPhoneCatalogInString";
constexpr char quote = '"';
constexpr std::string_view query = R"SQL(SELECT "UserDefaultsInString" FROM t)SQL";
constexpr std::string_view afterQuote = "isContinuityActiveInString";

} // namespace tessavane
