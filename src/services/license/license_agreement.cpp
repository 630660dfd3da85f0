#include "services/license/license_agreement.h"

#include "foundation/checksum/checksum.h"
#include "services/license/license_document.h"
#include "services/license/product_legal.h"

namespace tessavane::LicenseAgreement {

std::string version(std::string_view documentText)
{
    return "sha256:" + Checksum::sha256(documentText);
}

const LicenseAgreementVersion& current()
{
    static const LicenseAgreementVersion agreement{std::string(identifier), version(LicenseDocument::mainText())};
    return agreement;
}

std::string officialURL()
{
    return ProductLegal::resolve(ProductLegal::origin, "eula/").value_or(std::string(ProductLegal::origin));
}

} // namespace tessavane::LicenseAgreement
