#include "features/card_details/card_details_model_binding.h"

#include "features/card_details/card_details_view_model.h"
#include "foundation/concurrency/cancellation.h"

#include <QPointer>

namespace tessavane {
namespace {

using Model = CardDetailsViewModel;

QCoro::Task<void> runOnModel(QPointer<Model> model, QCoro::Task<void> (Model::*operation)())
{
    if (!model) {
        throw CancellationError();
    }
    co_await (model.data()->*operation)();
}

QCoro::Task<void> attachOnModel(QPointer<Model> model, QByteArray bytes)
{
    if (!model) {
        throw CancellationError();
    }
    co_await model->attachPhoto(std::move(bytes));
}

CardDetailsPageOperations::Operation bound(Model& model, QCoro::Task<void> (Model::*operation)(), bool available = true)
{
    if (!available) {
        return {};
    }
    return [model = QPointer<Model>(&model), operation] { return runOnModel(model, operation); };
}

} // namespace

CardDetailsContentState cardDetailsContentState(const CardDetailsViewModel& model)
{
    CardDetailsContentState state;
    state.marketplaces = model.marketplaces();
    state.latestAnalysis = model.latestAnalysis();
    state.isRefreshingPrice = model.isRefreshingPrice();
    state.offersMissingArtworkDownload = model.offersMissingArtworkDownload();
    state.isDownloadingArtwork = model.isDownloadingArtwork();
    state.artworkReloadToken = model.artworkReloadToken();
    state.wishlistItemID = model.wishlistItemID();
    state.linkedScanID = model.linkedScanID();
    state.savedDeckCount = model.savedDeckCount();
    return state;
}

CardDetailsPageOperations cardDetailsPageOperations(CardDetailsViewModel& model, const CardDetailsLaterActions& later)
{
    const QPointer<Model> guarded(&model);
    CardDetailsPageOperations operations;
    operations.raise = [guarded](CardDetailsPageFlag flag) {
        if (!guarded) {
            return;
        }
        switch (flag) {
        case CardDetailsPageFlag::confirmRemovePhoto:
            guarded->setConfirmRemovePhoto(true);
            break;
        case CardDetailsPageFlag::showImageCrop:
            guarded->setShowImageCrop(true);
            break;
        case CardDetailsPageFlag::showEdit:
            guarded->setShowEdit(true);
            break;
        case CardDetailsPageFlag::showMove:
            guarded->setShowMove(true);
            break;
        case CardDetailsPageFlag::showAdd:
            guarded->setShowAdd(true);
            break;
        case CardDetailsPageFlag::showManual:
            guarded->setShowManual(true);
            break;
        case CardDetailsPageFlag::confirmDelete:
            guarded->setConfirmDelete(true);
            break;
        }
    };
    operations.presents = [later](CardDetailsPageFlag flag) {
        switch (flag) {
        case CardDetailsPageFlag::showMove:
            return later.moveSheet;
        case CardDetailsPageFlag::showManual:
            return later.manualValueSheet;
        case CardDetailsPageFlag::showImageCrop:
            return later.imageCropEditor;
        default:
            return true;
        }
    };
    operations.duplicate = bound(model, &Model::duplicate);
    operations.toggleFavorite = bound(model, &Model::toggleFavorite);
    operations.toggleTrade = bound(model, &Model::toggleTrade);
    operations.toggleSale = bound(model, &Model::toggleSale);
    operations.toggleWishlist = bound(model, &Model::toggleWishlist);
    operations.refreshPrice = bound(model, &Model::refreshPrice, later.refreshPrice);
    operations.downloadMissingArtwork = bound(model, &Model::downloadMissingArtwork, later.downloadMissingArtwork);
    operations.enrichFromProvider =
        bound(model, &Model::enrichFromProvider, model.dependencies().catalogProvider != nullptr);
    operations.retryLinkedRecognition =
        bound(model, &Model::retryLinkedRecognition, model.dependencies().scanQueue != nullptr);
    operations.attachPhoto = [guarded](QByteArray bytes) { return attachOnModel(guarded, std::move(bytes)); };
    operations.preparePersonalPhotoEditor = [guarded] { return guarded && guarded->preparePersonalPhotoEditor(); };
    operations.refreshMissingArtworkOffer = [guarded] {
        if (guarded) {
            guarded->refreshMissingArtworkOffer();
        }
    };
    operations.openBuildAround = later.openBuildAround;
    return operations;
}

void followCardDetailsModel(CardDetailsLoadedContent& content, CardDetailsViewModel& model)
{
    const QPointer<CardDetailsLoadedContent> target(&content);
    const QPointer<Model> source(&model);
    // A load publishes several fields in a row: the content is rebuilt once, on the next turn of the event loop.
    auto pending = std::make_shared<bool>(false);
    const auto refresh = [target, source, pending] {
        if (*pending || !target) {
            return;
        }
        *pending = true;
        QMetaObject::invokeMethod(
            target.data(),
            [target, source, pending] {
                *pending = false;
                if (target && source) {
                    target->setState(cardDetailsContentState(*source));
                }
            },
            Qt::QueuedConnection);
    };
    for (auto signal : {&Model::marketplacesChanged, &Model::latestAnalysisChanged, &Model::isRefreshingPriceChanged,
                        &Model::offersMissingArtworkDownloadChanged, &Model::isDownloadingArtworkChanged,
                        &Model::artworkReloadTokenChanged, &Model::wishlistItemIDChanged, &Model::linkedScanIDChanged,
                        &Model::savedDeckCountChanged}) {
        QObject::connect(&model, signal, &content, refresh);
    }
}

} // namespace tessavane
