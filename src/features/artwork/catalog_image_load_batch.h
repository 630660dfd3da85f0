#pragma once

#include <functional>
#include <memory>

namespace tessavane {

struct CatalogImageLoading;

// While one is open on a thread, the image loads started there are gathered, and handed over when the outermost one
// closes: one background start per loading, which starts the others from the worker, so a page of image views wakes
// the pool once rather than once per view. Without one open, a load starts at once.
class CatalogImageLoadBatch {
public:
    CatalogImageLoadBatch();
    ~CatalogImageLoadBatch();
    CatalogImageLoadBatch(const CatalogImageLoadBatch&) = delete;
    CatalogImageLoadBatch& operator=(const CatalogImageLoadBatch&) = delete;

    // Runs `work` in the background of `loading`, at once or when the open batch closes.
    static void start(const std::shared_ptr<const CatalogImageLoading>& loading, std::function<void()> work);
};

} // namespace tessavane
