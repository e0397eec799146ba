/*
 * Joins the three version numbers with dots behind the product name, without padding.
 */
#include "core/product/version.h"

namespace kelvarin {

std::string ProductNameAndVersion(const Version& version) {
    return "Kelvarin " + std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.revision);
}

}  // namespace kelvarin
