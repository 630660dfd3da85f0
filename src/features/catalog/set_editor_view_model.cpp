/*
 * Runs the set editor's form: it loads one set into editable fields, takes edits and a staged
 * logo, and hands writes to the editing service. Repository and service calls run through onWorker
 * on copied shared pointers and values, so the workers never use the view model itself. As it can
 * be destroyed while a coroutine waits, each action holds a QPointer and checks it before touching
 * members again. Successful writes are followed by refreshSet(), which puts the stored values back
 * into the form. The saving and resyncing flags each guard only their own action.
 */
#include "features/catalog/set_editor_view_model.h"

#include "foundation/files/file_contents.h"
#include "foundation/localization/l10n.h"
#include "foundation/text/localized_comparison.h"
#include "foundation/text/text_folding.h"
#include "foundation/time/date_display_format.h"
#include "services/catalog/catalog_set_editing_service.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/concurrency/worker_call.h"
#include "ui/platform/tessavane_file_panels.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <algorithm>
#include <charconv>
#include <chrono>

namespace tessavane {
namespace {

// Empty and malformed text are kept apart because save() treats them differently: none is saved as
// an absent count, invalid stops the save.
enum class CardCountEntry { none, count, invalid };

// Empty text is no count; anything else must be a whole number (optional sign, digits, 64-bit range).
std::pair<CardCountEntry, std::int64_t> parsedCardCount(std::string_view text)
{
    std::string_view trimmed = Text::trimmedView(text);
    if (trimmed.empty()) {
        return {CardCountEntry::none, 0};
    }
    // std::from_chars takes a minus sign but no plus, so a leading plus is cut off first. The
    // check after it keeps "+" and "+-5" invalid; without it "+-5" would be read as -5.
    if (trimmed.front() == '+') {
        trimmed.remove_prefix(1);
        if (trimmed.empty() || trimmed.front() == '-') {
            return {CardCountEntry::invalid, 0};
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // Parsing must also reach the end of the text: "12a" yields 12 with end at the "a" and is
    // refused. A number that does not fit 64 bits comes back as an error.
    if (error != std::errc() || end != trimmed.data() + trimmed.size()) {
        return {CardCountEntry::invalid, 0};
    }
    return {CardCountEntry::count, value};
}

} // namespace

// The release date starts at the current time, so the field has a value even for a set without
// one; save() leaves it out until m_hasReleaseDate is true.
SetEditorViewModel::SetEditorViewModel(SetEditorServices services, SetID setID, TessavaneFilePanels* panels,
                                       QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_setID(std::move(setID))
    , m_panels(panels)
    , m_releaseDate(std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now()))
{
}

void SetEditorViewModel::setTitle(std::string title)
{
    assignProperty(this, m_title, std::move(title), &SetEditorViewModel::formChanged);
}

void SetEditorViewModel::setSeriesID(std::optional<SeriesID> seriesID)
{
    assignProperty(this, m_seriesID, std::move(seriesID), &SetEditorViewModel::formChanged);
}

void SetEditorViewModel::setReleaseDate(Timestamp date)
{
    assignProperty(this, m_releaseDate, date, &SetEditorViewModel::formChanged);
}

// Switching the date off leaves m_releaseDate alone, so switching it on again brings the same date
// back.
void SetEditorViewModel::setHasReleaseDate(bool has)
{
    assignProperty(this, m_hasReleaseDate, has, &SetEditorViewModel::formChanged);
}

void SetEditorViewModel::setOfficialCardCountText(std::string text)
{
    assignProperty(this, m_officialCardCountText, std::move(text), &SetEditorViewModel::formChanged);
}

// A blank stored path counts as no logo. A staged logo makes this false even when a custom one is
// stored.
bool SetEditorViewModel::hasLocalLogoOverride() const
{
    return m_currentSet && m_currentSet->localLogoRelativePath &&
           !Text::isBlank(*m_currentSet->localLogoRelativePath) && !m_pendingLogoData;
}

// A staged logo takes precedence over the stored state. Once save() has imported it, the token
// goes from "pending" to the override time of the set read back, or to empty text if there is
// none.
std::string SetEditorViewModel::artworkReloadToken() const
{
    if (m_pendingLogoData) {
        return "pending";
    }
    if (m_currentSet && m_currentSet->overrideUpdatedAt) {
        return ISO8601::string(*m_currentSet->overrideUpdatedAt);
    }
    return {};
}

std::string SetEditorViewModel::lastSyncedText() const
{
    if (!m_currentSet || !m_currentSet->lastSynchronizedAt) {
        return "\u2014";
    }
    return DateDisplayFormat::abbreviatedDateShortTime(*m_currentSet->lastSynchronizedAt);
}

std::optional<std::string> SetEditorViewModel::localEditsPreservedNote() const
{
    if (m_currentSet && m_currentSet->hasLocalOverrides) {
        return L10n::text("sets.local_edits_preserved");
    }
    return std::nullopt;
}

QCoro::Task<void> SetEditorViewModel::load()
{
    const QPointer<SetEditorViewModel> self(this);
    std::vector<Series> series;
    try {
        // The worker holds its own shared pointer, so the repository outlives the call even if the
        // view model goes away meanwhile.
        auto reading = onWorker([cards = m_services.cards] { return cards->seriesList(); });
        series = co_await reading;
    } catch (...) {
        // Without its series the form still loads: the options stay empty and the set is read all
        // the same.
        series.clear();
    }
    if (!self) {
        co_return;
    }
    // Stable, so names that differ only in case keep the repository's order.
    std::stable_sort(series.begin(), series.end(), [](const Series& lhs, const Series& rhs) {
        return Text::localizedCaseInsensitiveCompare(lhs.name, rhs.name) < 0;
    });
    assignProperty(this, m_seriesOptions, std::move(series), &SetEditorViewModel::seriesOptionsChanged);
    auto refreshing = refreshSet();
    co_await refreshing;
}

// Unsaved field edits are replaced by the stored values. A staged logo is not touched; the actions
// that want it gone clear it themselves.
QCoro::Task<void> SetEditorViewModel::refreshSet()
{
    const QPointer<SetEditorViewModel> self(this);
    std::optional<ExpansionSet> set;
    try {
        auto reading = onWorker([cards = m_services.cards, id = m_setID] { return cards->set(id); });
        set = co_await reading;
    } catch (...) {
        // A failed read ends like a set that is not found: the current set becomes empty and the
        // form keeps its last values.
        set.reset();
    }
    if (!self) {
        co_return;
    }
    setCurrentSet(set);
    if (!set) {
        co_return;
    }
    // The fields are written directly instead of through the setters, so formChanged goes out
    // once, with all of them in place.
    m_title = set->name;
    m_seriesID = set->seriesID;
    if (set->releaseDate) {
        m_releaseDate = *set->releaseDate;
        m_hasReleaseDate = true;
    } else {
        m_hasReleaseDate = false;
    }
    // A stored zero becomes "0" and a missing count empty text, which parsedCardCount() tells
    // apart again, so saving an untouched form keeps the difference.
    m_officialCardCountText = set->officialCardCount ? std::to_string(*set->officialCardCount) : std::string();
    emit formChanged();
}

void SetEditorViewModel::chooseImage()
{
    if (!m_panels) {
        return;
    }
    const auto file = m_panels->openFile({FileContentType::png, FileContentType::jpeg, FileContentType::webp,
                                          FileContentType::heic, FileContentType::image},
                                         false);
    if (!file) {
        return;
    }
    const auto contents = readFileContents(*file);
    if (!contents) {
        setMessages(m_statusMessage, L10n::text("sets.invalid_image"));
        return;
    }
    stageLogo(Bytes(contents->begin(), contents->end()));
}

// The bytes are checked before they replace anything, so a bad image leaves an earlier staged logo
// in place. Success clears the error line and keeps the status line.
void SetEditorViewModel::stageLogo(Bytes data)
{
    if (!CatalogSetEditingService::isDecodableImage(data)) {
        setMessages(m_statusMessage, L10n::text("sets.invalid_image"));
        return;
    }
    setPendingLogo(std::move(data));
    setMessages(m_statusMessage, std::nullopt);
}

QCoro::Task<void> SetEditorViewModel::removeLocalImage()
{
    const QPointer<SetEditorViewModel> self(this);
    // Dropped before the stored logo is removed, so the staged one is gone even if the removal
    // fails.
    setPendingLogo(std::nullopt);
    try {
        auto removing = onWorker([editing = m_services.editing, id = m_setID] { editing->removeLocalLogo(id); });
        co_await removing;
    } catch (...) {
        UserFacingFailure::log(std::current_exception(), "remove_set_logo");
        if (self) {
            setMessages(m_statusMessage, L10n::text("feedback.unable_to_save_set"));
        }
        co_return;
    }
    if (self) {
        auto refreshing = refreshSet();
        co_await refreshing;
    }
}

QCoro::Task<bool> SetEditorViewModel::save()
{
    // The flag stays set across the waits below, so a second call made meanwhile ends here without
    // writing.
    if (m_isSaving) {
        co_return false;
    }
    const auto [entry, count] = parsedCardCount(m_officialCardCountText);
    // A count that is no whole number is refused before anything is written, so a stored count never silently goes.
    if (entry == CardCountEntry::invalid) {
        setMessages(m_statusMessage, L10n::text("sets.invalid_card_count"));
        co_return false;
    }
    const QPointer<SetEditorViewModel> self(this);
    setSaving(true);
    try {
        // Logo and metadata are two separate writes. The logo is unstaged as soon as it is
        // imported, so if the metadata write then fails, the next save does not import it again.
        if (m_pendingLogoData) {
            auto importing = onWorker([editing = m_services.editing, id = m_setID, data = *m_pendingLogoData] {
                return editing->importLogo(id, data, "png");
            });
            co_await importing;
            if (!self) {
                co_return false;
            }
            setPendingLogo(std::nullopt);
        }
        const std::optional<std::int64_t> officialCount =
            entry == CardCountEntry::count ? std::optional<std::int64_t>(count) : std::nullopt;
        const std::optional<Timestamp> date = m_hasReleaseDate ? std::optional<Timestamp>(m_releaseDate) : std::nullopt;
        auto saving = onWorker([editing = m_services.editing, id = m_setID, title = m_title, series = m_seriesID, date,
                                officialCount] { editing->saveMetadata(id, title, series, date, officialCount); });
        co_await saving;
    } catch (...) {
        UserFacingFailure::log(std::current_exception(), "save_set");
        if (self) {
            setMessages(m_statusMessage, L10n::text("feedback.unable_to_save_set"));
            setSaving(false);
        }
        co_return false;
    }
    if (!self) {
        co_return false;
    }
    // Saving stays on until the stored values are back in the form. The result is true even if the
    // view model goes away during this wait, as the writes are done.
    auto refreshing = refreshSet();
    co_await refreshing;
    if (self) {
        setSaving(false);
    }
    co_return true;
}

QCoro::Task<void> SetEditorViewModel::resync()
{
    if (m_isResyncing) {
        co_return;
    }
    const QPointer<SetEditorViewModel> self(this);
    setResyncing(true);
    setMessages(L10n::text("sets.resyncing"), std::nullopt);
    bool refreshed = false;
    try {
        auto refreshing = onWorker([editing = m_services.editing, id = m_setID] { editing->refreshInstalledSet(id); });
        co_await refreshing;
        refreshed = true;
    } catch (...) {
        UserFacingFailure::log(std::current_exception(), "resync_set");
    }
    if (!self) {
        co_return;
    }
    // The flag is set before the messages, so a messagesChanged handler already sees it. Passing
    // m_errorMessage keeps an error that another action reported during the wait.
    if (refreshed) {
        auto reading = refreshSet();
        co_await reading;
        if (!self) {
            co_return;
        }
        m_didResyncSuccessfully = true;
        setMessages(L10n::text("sets.synced_just_now"), m_errorMessage);
    } else {
        setMessages(std::nullopt, L10n::text("feedback.catalog_update_failed"));
    }
    setResyncing(false);
}

QCoro::Task<void> SetEditorViewModel::restoreProviderMetadata()
{
    const QPointer<SetEditorViewModel> self(this);
    try {
        auto restoring =
            onWorker([editing = m_services.editing, id = m_setID] { editing->restoreProviderMetadata(id); });
        co_await restoring;
    } catch (...) {
        UserFacingFailure::log(std::current_exception(), "restore_set_metadata");
        if (self) {
            setMessages(m_statusMessage, L10n::text("feedback.unable_to_save_set"));
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    // Only a successful restore drops the staged logo; a failed one leaves it and the form as they
    // were.
    setPendingLogo(std::nullopt);
    auto refreshing = refreshSet();
    co_await refreshing;
    if (self) {
        setMessages(L10n::text("sets.restored_provider_metadata"), std::nullopt);
    }
}

void SetEditorViewModel::setCurrentSet(std::optional<ExpansionSet> set)
{
    assignProperty(this, m_currentSet, std::move(set), &SetEditorViewModel::currentSetChanged);
}

void SetEditorViewModel::setPendingLogo(std::optional<Bytes> data)
{
    assignProperty(this, m_pendingLogoData, std::move(data), &SetEditorViewModel::pendingLogoDataChanged);
}

// Both texts come by value, so a caller can pass m_statusMessage or m_errorMessage itself to keep
// that line. One signal covers both, and none goes out when neither differs.
void SetEditorViewModel::setMessages(std::optional<std::string> status, std::optional<std::string> error)
{
    if (m_statusMessage != status || m_errorMessage != error) {
        m_statusMessage = std::move(status);
        m_errorMessage = std::move(error);
        emit messagesChanged();
    }
}

void SetEditorViewModel::setSaving(bool saving)
{
    assignProperty(this, m_isSaving, saving, &SetEditorViewModel::activityChanged);
}

void SetEditorViewModel::setResyncing(bool resyncing)
{
    assignProperty(this, m_isResyncing, resyncing, &SetEditorViewModel::activityChanged);
}

} // namespace tessavane
