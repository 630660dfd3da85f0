#include "features/card_details/card_details_model_binding.h"

#include "features/card_details/card_details_view_model.h"
#include "foundation/concurrency/cancellation.h"

#include <QPointer>

namespace tessavane {
namespace {

using Model = CardDetailsViewModel;

using ModelOperation = std::function<QCoro::Task<void>(Model&)>;

QCoro::Task<void> runOnModel(QPointer<Model> model, ModelOperation operation)
{
    if (!model) {
        throw CancellationError();
    }
    co_await operation(*model);
}

QCoro::Task<void> attachOnModel(QPointer<Model> model, QByteArray bytes)
{
    if (!model) {
        throw CancellationError();
    }
    co_await model->copyActions().attachPhoto(std::move(bytes));
}

CardDetailsPageOperations::Operation bound(Model& model, ModelOperation operation, bool available = true)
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
    state.isRefreshingPrice = model.copyActions().isRefreshingPrice();
    state.offersMissingArtworkDownload = model.artwork().offersMissingArtworkDownload();
    state.isDownloadingArtwork = model.artwork().isDownloadingArtwork();
    state.artworkReloadToken = model.artwork().artworkReloadToken();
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
            guarded->pageFlags().setConfirmRemovePhoto(true);
            break;
        case CardDetailsPageFlag::showImageCrop:
            guarded->pageFlags().setShowImageCrop(true);
            break;
        case CardDetailsPageFlag::showEdit:
            guarded->pageFlags().setShowEdit(true);
            break;
        case CardDetailsPageFlag::showMove:
            guarded->pageFlags().setShowMove(true);
            break;
        case CardDetailsPageFlag::showAdd:
            guarded->pageFlags().setShowAdd(true);
            break;
        case CardDetailsPageFlag::showManual:
            guarded->pageFlags().setShowManual(true);
            break;
        case CardDetailsPageFlag::confirmDelete:
            guarded->pageFlags().setConfirmDelete(true);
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
    operations.duplicate = bound(model, [](Model& page) { return page.copyActions().duplicate(); });
    operations.toggleFavorite = bound(model, [](Model& page) { return page.copyActions().toggleFavorite(); });
    operations.toggleTrade = bound(model, [](Model& page) { return page.copyActions().toggleTrade(); });
    operations.toggleSale = bound(model, [](Model& page) { return page.copyActions().toggleSale(); });
    operations.toggleWishlist = bound(model, [](Model& page) { return page.copyActions().toggleWishlist(); });
    operations.refreshPrice = bound(
        model, [](Model& page) { return page.copyActions().refreshPrice(); }, later.refreshPrice);
    operations.downloadMissingArtwork = bound(
        model, [](Model& page) { return page.artwork().downloadMissingArtwork(); }, later.downloadMissingArtwork);
    operations.enrichFromProvider = bound(
        model, [](Model& page) { return page.enrichFromProvider(); }, model.dependencies().catalogProvider != nullptr);
    operations.retryLinkedRecognition = bound(
        model, [](Model& page) { return page.copyActions().retryLinkedRecognition(); },
        model.dependencies().scanQueue != nullptr);
    operations.attachPhoto = [guarded](QByteArray bytes) { return attachOnModel(guarded, std::move(bytes)); };
    operations.preparePersonalPhotoEditor = [guarded] {
        return guarded && guarded->copyActions().preparePersonalPhotoEditor();
    };
    operations.refreshMissingArtworkOffer = [guarded] {
        if (guarded) {
            guarded->artwork().refreshMissingArtworkOffer();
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
    for (auto signal : {&Model::marketplacesChanged, &Model::latestAnalysisChanged, &Model::wishlistItemIDChanged,
                        &Model::linkedScanIDChanged, &Model::savedDeckCountChanged}) {
        QObject::connect(&model, signal, &content, refresh);
    }
    QObject::connect(&model.copyActions(), &CardDetailsCopyActions::isRefreshingPriceChanged, &content, refresh);
    for (auto signal :
         {&CardDetailsArtwork::offersMissingArtworkDownloadChanged, &CardDetailsArtwork::isDownloadingArtworkChanged,
          &CardDetailsArtwork::artworkReloadTokenChanged}) {
        QObject::connect(&model.artwork(), signal, &content, refresh);
    }
}

} // namespace tessavane
