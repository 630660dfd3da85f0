/*
 * Keeps typed preferences in memory as one JSON object and writes the whole object to its file
 * after a change. A setter checks its input, changes the value and takes a numbered snapshot under
 * one lock, saves that snapshot under a second lock, and then notifies the key's observers with
 * both locks released. Getters read memory and never touch the file. The file is read once, in the
 * constructor; a failed save is logged and leaves the new value in memory.
 */
#include "foundation/preferences/preference_store.h"

#include "foundation/files/atomic_file.h"
#include "foundation/files/file_move.h"
#include "foundation/json/json_coding.h"
#include "foundation/logging/app_logger.h"
#include "foundation/storage/user_folders.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tessavane {
namespace {

// Wrapping bytes in an object under this key keeps them apart from plain text, which is stored as
// a bare JSON string.
constexpr std::string_view dataKey = "data";
// The deepest value stored is two levels down (the file's object, then a text list or a data object). A file nested
// far deeper was not written by this store, and a document thousands of levels deep would overflow the stack when
// written back.
constexpr int deepestAcceptedNesting = 8;
// A character's position is its six-bit value; encoding indexes by it and decoding searches for
// it.
constexpr std::string_view base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs up to three bytes into a 24-bit group and cuts it into four sextets from the top. The
// single byte 0x4D gives the group 0x4D0000, sextets 19 and 16, and so "TQ==".
std::string encodeBase64(const PreferenceStore::Data& bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t index = 0; index < bytes.size(); index += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - index);
        std::uint32_t group = std::uint32_t{bytes[index]} << 16;
        if (count > 1) {
            group |= std::uint32_t{bytes[index + 1]} << 8;
        }
        if (count > 2) {
            group |= bytes[index + 2];
        }
        for (std::size_t sextet = 0; sextet < 4; ++sextet) {
            // A group of `count` bytes fills count + 1 sextets; the rest become padding.
            text += sextet <= count ? base64Alphabet[(group >> (18 - 6 * sextet)) & 0x3F] : '=';
        }
    }
    return text;
}

// Strict: whole groups of four, padding only at the end (any other "=" is not in the alphabet).
std::optional<PreferenceStore::Data> decodeBase64(std::string_view text)
{
    std::size_t padding = 0;
    while (padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    // Empty text passes this check and decodes to empty data, which differs from none.
    if (text.size() % 4 != 0 || padding > 2) {
        return std::nullopt;
    }
    PreferenceStore::Data bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    for (std::size_t index = 0; index < text.size() - padding; ++index) {
        const auto value = base64Alphabet.find(text[index]);
        if (value == std::string_view::npos) {
            return std::nullopt;
        }
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (index % 4 == 3) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            group = 0;
        }
    }
    // A padded last group never reaches four characters, so its bytes are taken here and the
    // unused low bits dropped. "TQ==" leaves 19 * 64 + 16 = 1232, and 1232 >> 4 is 77, or 0x4D.
    if (padding == 2) {
        bytes.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (padding == 1) {
        bytes.push_back(static_cast<std::uint8_t>(group >> 10));
        bytes.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return bytes;
}

// Tests the text by serialising it, since the JSON library throws on invalid UTF-8. Doing this
// before a value is stored matters: the same error would otherwise come from the dump of the whole
// object, with the bad text already in it.
void requireUTF8(std::string_view text, const char* what)
{
    try {
        (void)nlohmann::json(std::string(text)).dump();
    } catch (const nlohmann::json::type_error&) {
        throw std::invalid_argument(std::string(what) + " is not valid UTF-8");
    }
}

// Reads errno, so a caller must arrive with the failed call's code still in it.
[[noreturn]] void throwSystemError(const std::string& action, const std::filesystem::path& path)
{
    throw std::system_error(errno, std::generic_category(), action + " " + path.string());
}

// The file's bytes, or none when it does not exist. Throws std::system_error when it exists but cannot be read.
std::optional<std::string> readIfPresent(const std::filesystem::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        // ENOTDIR means that a parent in the path is not a directory, so the file cannot exist
        // either.
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt; // nothing there to lose
        }
        throwSystemError("cannot open", file);
    }
    std::string contents;
    char buffer[16384];
    while (true) {
        const auto count = ::read(descriptor, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; it is simply tried again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            // Closing may overwrite errno, so the read's own code is kept and put back for the
            // exception.
            const int error = errno;
            ::close(descriptor);
            errno = error;
            throwSystemError("cannot read", file);
        }
        if (count == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return contents;
}

} // namespace

// Holds the values, the file path and the bookkeeping of writes. Where both locks are needed,
// `mutex` is taken first and `writeMutex` second; save() takes `writeMutex` alone and must not
// reach for `mutex`, or two threads could wait on each other.
struct PreferenceStore::State {
    std::filesystem::path file;
    mutable std::mutex mutex; // guards values and changeCount
    nlohmann::json values = nlohmann::json::object();
    std::uint64_t changeCount = 0;
    // Writing happens outside `mutex`, so readers never wait for the disk.
    std::mutex writeMutex; // guards savedChangeCount and the file
    // Starts equal to changeCount, so values just loaded count as saved.
    std::uint64_t savedChangeCount = 0;
    bool fileUnreadable = false; // set once by load()
    AppLogger logger{AppLogCategory::app};

    void load();
    void moveCorruptFileAside();
    void store(std::string_view key, nlohmann::json value);
    // Under `mutex`: the text to write and its change number.
    std::pair<std::string, std::uint64_t> snapshot();
    void save(const std::pair<std::string, std::uint64_t>& snapshot);
    // Under `mutex`: whether the file holds the newest change.
    bool everythingSaved();
    const nlohmann::json* find(std::string_view key) const;
};

// Runs inside the store's constructor, before another thread can reach the object, and so takes no
// lock. A missing file leaves the object empty and is not logged.
void PreferenceStore::State::load()
{
    std::optional<std::string> contents;
    try {
        contents = readIfPresent(file);
    } catch (const std::system_error& error) {
        fileUnreadable = true;
        logger.error("Cannot read user defaults (" + std::string(error.what()) +
                     "); changes stay in memory and the file is left as it is");
        return;
    }
    if (!contents) {
        return;
    }
    auto parsed = JSONCoding::parseIfValid(*contents, deepestAcceptedNesting);
    if (!parsed || !parsed->is_object()) {
        moveCorruptFileAside();
        return;
    }
    values = std::move(*parsed);
}

void PreferenceStore::State::moveCorruptFileAside()
{
    auto corrupt = file;
    // Appended to the full name, so "defaults.json" becomes "defaults.json.corrupt" and keeps its
    // own extension.
    corrupt += ".corrupt";
    std::error_code error;
    moveFile(file, corrupt, error);
    if (error) {
        logger.error("User defaults at " + file.string() + " are corrupt and could not be moved aside (" +
                     error.message() + "); starting empty");
    } else {
        logger.error("User defaults at " + file.string() + " are corrupt; kept as " + corrupt.string() +
                     "; starting empty");
    }
}

// Text and number are taken under the same lock as the change, so a higher number stands for a
// text that includes all earlier changes.
std::pair<std::string, std::uint64_t> PreferenceStore::State::snapshot()
{
    return {values.dump(2) + "\n", ++changeCount};
}

bool PreferenceStore::State::everythingSaved()
{
    const std::lock_guard lock(writeMutex);
    return savedChangeCount == changeCount;
}

void PreferenceStore::State::save(const std::pair<std::string, std::uint64_t>& snapshot)
{
    const std::lock_guard lock(writeMutex);
    if (fileUnreadable) {
        return; // writing would replace keys that could not be read
    }
    // Threads may arrive here out of order. If change 5 is written before change 4, the text of 4
    // is dropped, because writing it would undo 5 on disk.
    if (snapshot.second <= savedChangeCount) {
        return; // a later state is already on disk
    }
    try {
        AtomicFile::replace(file, snapshot.first);
        // Moved on only after the replacement succeeded. After a failure it lags behind
        // changeCount, which makes everythingSaved() false.
        savedChangeCount = snapshot.second;
    } catch (const std::exception& error) {
        // The value stays in memory; the next successful write stores it.
        logger.error("Cannot save user defaults", error);
    }
}

void PreferenceStore::State::store(std::string_view key, nlohmann::json value)
{
    requireUTF8(key, "User defaults key");
    std::pair<std::string, std::uint64_t> changed;
    {
        const std::lock_guard lock(mutex);
        // A new key is inserted as null, which equals none of the values the setters pass, so a
        // first set is stored.
        auto& stored = values[std::string(key)];
        // An equal value is still written when an earlier save failed, so repeating a set retries
        // the file.
        if (stored == value && everythingSaved()) {
            return; // pages write back whole preference sets, mostly unchanged: the file stays as it is
        }
        stored = std::move(value);
        changed = snapshot();
    }
    save(changed);
}

// The pointer leads into `values`; it may be used only while the caller holds `mutex`, since a
// change may move or erase the element.
const nlohmann::json* PreferenceStore::State::find(std::string_view key) const
{
    const auto found = values.find(std::string(key));
    return found == values.end() ? nullptr : &*found;
}

PreferenceStore::PreferenceStore(std::filesystem::path file)
    : m_state(std::make_unique<State>())
{
    m_state->file = std::move(file);
    m_state->load();
}

// Defined here because destroying the unique_ptr needs the complete State type.
PreferenceStore::~PreferenceStore() = default;

PreferenceStore& PreferenceStore::standard()
{
    static PreferenceStore shared(standardFilePath());
    return shared;
}

std::filesystem::path PreferenceStore::standardFilePath()
{
    return UserFolders::config() / "Tessavane" / "defaults.json";
}

const std::filesystem::path& PreferenceStore::filePath() const
{
    // Needs no lock: the path is set in the constructor and not changed afterwards.
    return m_state->file;
}

std::optional<bool> PreferenceStore::boolValue(std::string_view key) const
{
    const std::lock_guard lock(m_state->mutex);
    const auto* value = m_state->find(key);
    if (!value || !value->is_boolean()) {
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<std::int64_t> PreferenceStore::integerValue(std::string_view key) const
{
    const std::lock_guard lock(m_state->mutex);
    const auto* value = m_state->find(key);
    // A number written with a fraction, even 3.0, is a floating-point value and gives none.
    if (!value || !value->is_number_integer()) {
        return std::nullopt;
    }
    // Parsed non-negative integers are held unsigned. 9223372036854775808, one above the signed
    // maximum, gives none instead of turning negative.
    if (value->is_number_unsigned() &&
        value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    return value->get<std::int64_t>();
}

std::optional<double> PreferenceStore::doubleValue(std::string_view key) const
{
    const std::lock_guard lock(m_state->mutex);
    const auto* value = m_state->find(key);
    if (!value || !value->is_number()) {
        return std::nullopt;
    }
    return value->get<double>();
}

std::optional<std::string> PreferenceStore::textValue(std::string_view key) const
{
    const std::lock_guard lock(m_state->mutex);
    const auto* value = m_state->find(key);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<PreferenceStore::Data> PreferenceStore::dataValue(std::string_view key) const
{
    const std::lock_guard lock(m_state->mutex);
    const auto* value = m_state->find(key);
    // An object with further members is not data written by setData and gives none.
    if (!value || !value->is_object() || value->size() != 1) {
        return std::nullopt;
    }
    const auto encoded = value->find(dataKey);
    if (encoded == value->end() || !encoded->is_string()) {
        return std::nullopt;
    }
    // Text that is not strict base64 also gives none.
    return decodeBase64(encoded->get_ref<const std::string&>());
}

std::optional<std::vector<std::string>> PreferenceStore::textListValue(std::string_view key) const
{
    const std::lock_guard lock(m_state->mutex);
    const auto* value = m_state->find(key);
    if (!value || !value->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    texts.reserve(value->size());
    for (const auto& element : *value) {
        if (!element.is_string()) {
            return std::nullopt;
        }
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

void PreferenceStore::setBool(std::string_view key, bool value)
{
    m_state->store(key, value);
    // Runs after store() has released its locks, so the callback can use the store. It also runs
    // when the value was unchanged or the save failed.
    m_observers->notify(key);
}

void PreferenceStore::setInteger(std::string_view key, std::int64_t value)
{
    m_state->store(key, value);
    m_observers->notify(key);
}

void PreferenceStore::setDouble(std::string_view key, double value)
{
    // Checked up front because the JSON library would write such a number as null, losing the
    // value without an error.
    if (!std::isfinite(value)) {
        throw std::invalid_argument("User defaults cannot hold NaN or infinity");
    }
    m_state->store(key, value);
    m_observers->notify(key);
}

void PreferenceStore::setText(std::string_view key, std::string value)
{
    requireUTF8(value, "User defaults text");
    m_state->store(key, std::move(value));
    m_observers->notify(key);
}

void PreferenceStore::setData(std::string_view key, const Data& value)
{
    // Base64 is plain ASCII, so the value needs no UTF-8 check.
    m_state->store(key, nlohmann::json::object({{std::string(dataKey), encodeBase64(value)}}));
    m_observers->notify(key);
}

void PreferenceStore::setTextList(std::string_view key, const std::vector<std::string>& value)
{
    // All texts are checked before the list is stored, so one bad text leaves the old list in
    // place and notifies nobody.
    for (const auto& text : value) {
        requireUTF8(text, "User defaults text");
    }
    m_state->store(key, nlohmann::json(value));
    m_observers->notify(key);
}

void PreferenceStore::remove(std::string_view key)
{
    std::pair<std::string, std::uint64_t> changed;
    {
        const std::lock_guard lock(m_state->mutex);
        // Removing an absent key writes nothing and notifies nobody, unlike setting an unchanged
        // value, which does notify.
        if (m_state->values.erase(std::string(key)) == 0) {
            return;
        }
        changed = m_state->snapshot();
    }
    m_state->save(changed);
    m_observers->notify(key);
}

PreferenceObservation PreferenceStore::observe(std::string key, std::function<void()> callback)
{
    // The observation receives the registry as a weak pointer, so it does not keep the registry
    // alive after the store is gone.
    return {m_observers, m_observers->add(std::move(key), std::move(callback))};
}

bool PreferenceStore::contains(std::string_view key) const
{
    const std::lock_guard lock(m_state->mutex);
    // True for a value of any kind, including a null read from the file, for which the typed
    // getters give none.
    return m_state->find(key) != nullptr;
}

} // namespace tessavane
