/*
 * Decides whether a fetched description belongs to a TV and makes its texts fit to show. Both the
 * maker test and the displayed fields go through CleanText, which walks the text one UTF-8
 * character at a time and leans on Utf8Length to refuse malformed ones.
 */
#include "core/discovery/tv_identity.h"

#include "core/discovery/ssdp_message.h"

namespace kelvarin::discovery {
namespace {

// The length of the UTF-8 character at `text[i]`, 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned lowest = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    // The shift leaves the lead byte's payload bits. For C3 A9 the mask is 0x1F, giving 3, and the
    // next byte makes it (3 << 6) | 0x29 = 0xE9.
    unsigned code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below 0x80), values past Unicode's end, and
    // surrogates.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    // C1 controls (U+0080..U+009F) steer terminals as the ASCII ones do.
    if (code < 0xA0) return 0;
    return length;
}

bool IsSpaceOrControl(unsigned char byte) { return byte <= 32 || byte == 127; }

}  // namespace

std::string CleanText(std::string_view text, std::size_t limit) {
    std::string clean;
    bool spacePending = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (IsSpaceOrControl(byte)) {
            // The space is only noted here and written before the next character kept, so leading
            // and trailing runs leave nothing.
            spacePending = !clean.empty();
            ++i;
            continue;
        }
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            // Skips a single byte, so a valid character right after a broken one is still found.
            ++i;
            continue;
        }
        // The pending space counts towards the limit: with 4 bytes kept and a limit of 5, a space
        // and a letter no longer fit, and the text ends without a trailing space.
        const std::size_t needed = length + (spacePending ? 1 : 0);
        if (clean.size() + needed > limit) break;
        if (spacePending) clean += ' ';
        spacePending = false;
        clean.append(text.substr(i, length));
        i += length;
    }
    return clean;
}

bool MadeBySharp(std::string_view manufacturer) {
    const std::string clean = CleanText(manufacturer);
    if (clean.size() < 5) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        const char c = clean[i] >= 'a' && clean[i] <= 'z' ? static_cast<char>(clean[i] - 32) : clean[i];
        if (c != "SHARP"[i]) return false;
    }
    // The name must end there: "Sharp Corporation" passes, "Sharpe" does not.
    return clean.size() == 5 || clean[5] == ' ' || clean[5] == ',' || clean[5] == '.';
}

Judgement Judge(const DeviceDescription& description) {
    // The IP-control type or service settles it before the maker is looked at.
    if (description.ipControl || description.deviceType == kIpControlDeviceType) return Judgement::Tv;
    return MadeBySharp(description.manufacturer) ? Judgement::TvIfPortOpen : Judgement::NotTv;
}

}  // namespace kelvarin::discovery
