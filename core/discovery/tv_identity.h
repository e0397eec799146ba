// What counts as a TV, and the texts of a description made fit to show: a description is anyone's text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/discovery/description_fetcher.h"

namespace kelvarin::discovery {

inline constexpr std::size_t kShownTextLimit = 128;

// Runs of white space and control characters (the TVs put a line break inside their model name) become one
// space, the ends are trimmed, bytes that are not UTF-8 are dropped, and the text is cut to `limit` bytes at
// a character's boundary.
std::string CleanText(std::string_view text, std::size_t limit = kShownTextLimit);

// "Sharp Corporation", "SHARP": the maker's name as its first word, in any case.
bool MadeBySharp(std::string_view manufacturer);

enum class Judgement {
    Tv,            // the TV's IP-control device type or service
    TvIfPortOpen,  // made by the TV's maker: a TV when its IP-control port accepts
    NotTv,
};
Judgement Judge(const DeviceDescription& description);

}  // namespace kelvarin::discovery
