// TextToInt16 on any text, against a reference written another way: blanks trimmed, one sign,
// decimal digits, leading zeros dropped, then the range of a 16-bit integer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/commands/text_to_int16.h"
#include "fuzz/check.h"

using kelvarin::fuzz::Check;

namespace {

// Gives nullopt for a text that is blank, has anything but digits after its sign, or lies outside
// the range.
std::optional<int16_t> Reference(const std::string& text) {
    const char* blanks = " \t\r\n";
    const std::size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos) return std::nullopt;
    std::string number = text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
    const bool negative = number[0] == '-';
    // Takes off one sign only: "+-5" leaves "-5", which the digit test below refuses, and a lone
    // "-" leaves nothing.
    if (number[0] == '-' || number[0] == '+') number.erase(0, 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    // A number of zeros only keeps its last one, so "000" becomes "0" and stol never gets an empty
    // text; "007" becomes "7".
    number.erase(
        0, number.find_first_not_of('0') == std::string::npos ? number.size() - 1 : number.find_first_not_of('0'));
    // Must come before stol, which throws on a number too large for long; five digits, at most
    // 99999, always fit.
    if (number.size() > 5) return std::nullopt;
    // The sign goes on before the range test, because the range is uneven: "-32768" is accepted,
    // "32768" is not.
    const long value = negative ? -std::stol(number) : std::stol(number);
    if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
    return static_cast<int16_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<int16_t> value = kelvarin::TextToInt16(text);
    // Compares the optionals themselves, so both must refuse the text or both give the same
    // number.
    Check(value == Reference(text), "TextToInt16 agrees with the reference");
    if (value) Check(kelvarin::TextToInt16(std::to_string(*value)) == value, "a value reads back from its digits");
    return 0;
}
