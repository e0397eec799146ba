// What this process holds right now, read from /proc: for tests and benchmarks that look for leaks.
#pragma once

#include <cstddef>

namespace kelvarin::testing {

// Descriptors open in this process.
std::size_t OpenDescriptorCount();
// Resident memory in KiB.
std::size_t ResidentKiB();

}  // namespace kelvarin::testing

namespace kelvarin::testing {

// AddressSanitizer keeps freed memory in quarantine, so resident memory grows with every allocation
// there; a leak shows through its leak check instead.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kResidentMemoryIsMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kResidentMemoryIsMeaningful = false;
#else
inline constexpr bool kResidentMemoryIsMeaningful = true;
#endif
#else
inline constexpr bool kResidentMemoryIsMeaningful = true;
#endif

}  // namespace kelvarin::testing
