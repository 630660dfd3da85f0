/*
 * Condenses the counts and the cancel flag of a finished batch into one banner. The kind first
 * picks a set of texts, then a chain of tests picks the severity and the message. The tests depend
 * on their order, since later ones rely on the combinations that earlier ones have already
 * returned for.
 */
#include "models/collection/desktop_batch_result_banner.h"

#include "foundation/localization/l10n.h"

#include <string_view>

namespace tessavane {
namespace {

struct KindTexts {
    std::string_view errorKey;
    std::string_view countKey;
    std::string_view one;
    std::string_view other;
};

KindTexts textsFor(DesktopBatchProgress::Kind kind)
{
    switch (kind) {
    case DesktopBatchProgress::Kind::move:
        return {"feedback.unable_to_move_card", "feedback.cards_moved", "%lld card moved", "%lld cards moved"};
    case DesktopBatchProgress::Kind::remove:
        return {"feedback.unable_to_remove_card", "feedback.cards_removed", "%lld card removed", "%lld cards removed"};
    case DesktopBatchProgress::Kind::favorite:
    case DesktopBatchProgress::Kind::trade:
    case DesktopBatchProgress::Kind::sale:
    case DesktopBatchProgress::Kind::exportSelection:
        break;
    }
    // Kinds without wording of their own share the general "updated" texts.
    return {"feedback.unable_to_update", "feedback.cards_updated", "%lld card updated", "%lld cards updated"};
}

} // namespace

DesktopBatchResultBanner DesktopBatchResultBanner::make(const UserActionBulkResult& result,
                                                        DesktopBatchProgress::Kind kind)
{
    const auto texts = textsFor(kind);
    const auto succeeded = result.succeeded;
    const auto failed = result.failed;
    if (succeeded == 0 && failed == 0 && result.cancelled) {
        return {UserActionFeedbackKind::info, L10n::text("feedback.cancelled")};
    }
    if (succeeded >= 1 && failed == 0 && !result.cancelled) {
        // The key is the same for one and many; only the default format differs, so 1 gives "%lld
        // card moved" and 3 gives "%lld cards moved".
        const auto defaultFormat = succeeded == 1 ? texts.one : texts.other;
        return {UserActionFeedbackKind::success, L10n::resolved(texts.countKey, defaultFormat, {succeeded})};
    }
    if (succeeded == 0 && !result.cancelled) {
        return {UserActionFeedbackKind::error, L10n::text(texts.errorKey)};
    }
    // Only cancelled batches get this far with a zero count. For example, 4 written, none failed
    // and a cancel gives a warning.
    if (result.cancelled && (succeeded == 0 || failed == 0)) {
        return {succeeded == 0 ? UserActionFeedbackKind::info : UserActionFeedbackKind::warning,
                L10n::text("feedback.cancelled")};
    }
    // Both counts are above zero here, cancelled or not: 5 and 2 fill the default text as "5 cards
    // updated. 2 could not be updated."
    return {UserActionFeedbackKind::warning,
            L10n::resolved("feedback.cards_updated_partial", "%lld cards updated. %lld could not be updated.",
                           {succeeded, failed})};
}

} // namespace tessavane
