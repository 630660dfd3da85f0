#pragma once

#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessavane {

// The set actions the catalog browser offers: resynchronising an installed set and the set's own logo. Blocking
// calls that throw what failed; the browser runs them on worker threads.
class CatalogSetEditing {
public:
    virtual ~CatalogSetEditing() = default;

    // False while set editing is not part of the application: the browser then offers no set action and no edit
    // button.
    virtual bool isAvailable() const = 0;
    // Resynchronises the set from the catalog source; the user's overrides stay.
    virtual void refreshInstalledSet(const SetID& setID) = 0;
    virtual void removeLocalLogo(const SetID& setID) = 0;
    // Stores the image as the set's own logo and returns its relative path. The image is judged by its content.
    virtual std::string importLogo(const SetID& setID, const std::vector<std::uint8_t>& data,
                                   const std::string& sourceExtension) = 0;
};

} // namespace tessavane
