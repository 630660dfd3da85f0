/*
 * Translates between the descriptions a picture passes through on its way to the loader.
 * catalogImageConfiguration() turns a card grid's request into a view configuration, and
 * makeCatalogImageLoadRequest() turns a configuration into the loader's request, filling in a
 * decode size by kind where none is given. catalogImageLoadIdentity() reduces a configuration to a
 * text by which two loads can be compared.
 */
#include "features/artwork/catalog_image_view_configuration.h"

namespace tessavane {

double catalogImageDefaultMaxPixel(ImageKind kind)
{
    // There is no default label, so compilers that warn about unhandled enumerators point here
    // when a kind is added. The return after the switch covers values outside the enumeration.
    switch (kind) {
    case ImageKind::cardSmall:
    case ImageKind::setLogo:
    case ImageKind::setSymbol:
    case ImageKind::seriesLogo:
    case ImageKind::species:
        return 360;
    case ImageKind::cardLarge:
    case ImageKind::scanOriginal:
    case ImageKind::scanNormalized:
    case ImageKind::scanRecognition:
    case ImageKind::collectionPhoto:
        return 1200;
    }
    return 360;
}

std::string catalogImageLoadIdentity(const CatalogImageViewConfiguration& configuration)
{
    const auto& c = configuration;
    // Without an address the flag is "0" whatever the permission, so allowing or forbidding
    // downloads changes the identity only when there is something to download.
    const bool downloads = c.allowsRemoteFetch && c.remoteURL.has_value();
    // Order and number of fields are fixed, and a missing value leaves its field empty. A path
    // "a.png" with nothing else set and a policy text P gives "a.png|||0||0|P|". Given photo bytes
    // count only as "1", so exchanging them for others needs a new reload token to show here.
    const std::string parts[] = {c.relativePath,
                                 c.remoteURL.value_or(""),
                                 c.siblingRelativePath.value_or(""),
                                 downloads ? "1" : "0",
                                 c.fallbackRelativePath.value_or(""),
                                 c.fallbackLocalData ? "1" : "0",
                                 std::string(toString(c.fallbackPolicy)),
                                 c.reloadToken};
    std::string identity;
    for (const auto& part : parts) {
        // The first part is recognised by its address, which works only while the loop takes the
        // parts by reference.
        if (&part != &parts[0]) {
            identity += '|';
        }
        identity += part;
    }
    return identity;
}

CatalogArtworkImageLoadRequest makeCatalogImageLoadRequest(const CatalogImageViewConfiguration& configuration)
{
    CatalogArtworkImageLoadRequest request;
    request.remoteURL = configuration.remoteURL;
    request.relativePath = configuration.relativePath;
    request.localData = configuration.localData;
    request.kind = configuration.kind;
    request.allowsRemoteFetch = configuration.allowsRemoteFetch;
    request.fallbackRelativePath = configuration.fallbackRelativePath;
    request.fallbackLocalData = configuration.fallbackLocalData;
    request.siblingRelativePath = configuration.siblingRelativePath;
    request.fallbackPolicy = configuration.fallbackPolicy;
    // A largeness set by the caller wins: cardLarge with a preview size of 600 asks for 600,
    // without one for 1200.
    request.maxPixel = configuration.previewMaxPixel.value_or(catalogImageDefaultMaxPixel(configuration.kind));
    request.debugScreen = configuration.debugScreen;
    request.priority = configuration.requestPriority;
    return request;
}

CatalogImageViewConfiguration catalogImageConfiguration(const CardArtworkViewRequest& request)
{
    // Local bytes, the resolved callback, the debug screen and the fit alignment have no
    // counterpart set here and keep their defaults.
    CatalogImageViewConfiguration configuration;
    const auto& reference = request.load.reference;
    configuration.remoteURL = reference.catalogRemoteURL;
    configuration.relativePath = reference.catalogRelativePath;
    configuration.siblingRelativePath = reference.siblingCatalogRelativePath;
    // The catalog's picture is the main one; the user's own becomes the fallback, used as the
    // policy copied below allows.
    configuration.fallbackRelativePath = reference.userRelativePath;
    configuration.missingPlaceholder = reference.missingPlaceholder;
    configuration.fallbackPolicy = request.load.policy;
    configuration.allowsRemoteFetch = request.load.allowsRemoteFetch;
    configuration.kind = request.kind;
    configuration.aspectRatio = request.aspectRatio;
    configuration.showsUnavailableCaption = request.showsUnavailableCaption;
    configuration.scale = request.scale;
    configuration.reloadToken = request.reloadToken;
    // Left empty, the size is chosen by kind when the load request is made.
    if (request.previewMaxPixel) {
        configuration.previewMaxPixel = *request.previewMaxPixel;
    }
    configuration.requestPriority = request.requestPriority;
    return configuration;
}

} // namespace tessavane
