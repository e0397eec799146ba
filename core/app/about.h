/*
 * Declares the About box's title and the function that builds its text.
 */
#pragma once

#include <string>

#include "core/product/version.h"

namespace kelvarin {

inline constexpr const char* kAboutTitle = "About Kelvarin";

std::string AboutText(const Version& version = kVersion);

}  // namespace kelvarin
