#pragma once

#include "foundation/preferences/preference_observers.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The typed key-value store for preferences, shared by every layer.
//
// The file is one JSON object: booleans, integers, doubles and texts as JSON values of their kind, data as
// {"data": "<base64>"}. Every change is written at once, atomically (a temporary file beside it, flushed to
// disk, renamed over it). A file that cannot be read as such an object, or that nests deeper than such values, is moved
// aside to
// "<file>.corrupt", logged, and the store starts empty. A file that exists but cannot be read is logged and
// never written over: the store starts empty and keeps its changes in memory only. Safe to use from any thread.
class PreferenceStore {
public:
    using Data = std::vector<std::uint8_t>;

    explicit PreferenceStore(std::filesystem::path file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The process-wide store at standardFilePath(), resolved on first use.
    static PreferenceStore& standard();
    // "defaults.json" in $XDG_CONFIG_HOME/Tessavane, or in ~/.config/Tessavane.
    static std::filesystem::path standardFilePath();

    const std::filesystem::path& filePath() const;

    // Each getter gives none when the key is absent or holds another kind; doubleValue also reads integers.
    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<std::int64_t> integerValue(std::string_view key) const;
    std::optional<double> doubleValue(std::string_view key) const;
    std::optional<std::string> textValue(std::string_view key) const;
    std::optional<Data> dataValue(std::string_view key) const;
    // A list of texts; none when the key holds anything else, or a list with a member that is not a text.
    std::optional<std::vector<std::string>> textListValue(std::string_view key) const;

    void setBool(std::string_view key, bool value);
    void setInteger(std::string_view key, std::int64_t value);
    // Throws std::invalid_argument for NaN and infinities, which JSON cannot hold.
    void setDouble(std::string_view key, double value);
    // Throws std::invalid_argument for text that is not valid UTF-8.
    void setText(std::string_view key, std::string value);
    void setData(std::string_view key, const Data& value);
    // Throws std::invalid_argument for a text that is not valid UTF-8.
    void setTextList(std::string_view key, const std::vector<std::string>& value);
    void remove(std::string_view key);
    bool contains(std::string_view key) const;

    // Calls `callback` after every set of `key`, and after its removal, through this instance, while the
    // returned observation lives.
    [[nodiscard]] PreferenceObservation observe(std::string key, std::function<void()> callback);

private:
    struct State;
    std::unique_ptr<State> m_state;
    std::shared_ptr<PreferenceObservers> m_observers = std::make_shared<PreferenceObservers>();
};

} // namespace tessavane
