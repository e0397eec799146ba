/*
 * Serialises the tray record by appending its fields one after another. RecordWriter holds the
 * position, so the order of the calls in Bytes alone decides each offset: szTip starts at 24,
 * szInfo at 160, guidItem at 488.
 */
#include "platform/win32/notify_icon_record.h"

#include <cstring>

namespace kelvarin::win32 {
namespace {

// Does not check the room left: the fields written must add up to kSize, as 488 + 16 = 504 does.
class RecordWriter {
public:
    explicit RecordWriter(std::array<uint8_t, NotifyIconRecord::kSize>& out) : out_(out) {}

    void U32(uint32_t value) {
        for (int i = 0; i < 4; ++i) out_[pos_++] = static_cast<uint8_t>(value >> (8 * i));
    }
    template <typename Byte, std::size_t N>
    void Raw(const std::array<Byte, N>& field) {
        std::memcpy(out_.data() + pos_, field.data(), N);
        pos_ += N;
    }

private:
    std::array<uint8_t, NotifyIconRecord::kSize>& out_;
    std::size_t pos_ = 0;
};

}  // namespace

std::array<uint8_t, NotifyIconRecord::kSize> NotifyIconRecord::Bytes() const {
    std::array<uint8_t, kSize> out{};
    RecordWriter w(out);
    w.U32(cbSize);
    w.U32(hWnd);
    w.U32(uID);
    w.U32(uFlags);
    w.U32(uCallbackMessage);
    w.U32(hIcon);
    w.Raw(szTip);
    w.U32(dwState);
    w.U32(dwStateMask);
    w.Raw(szInfo);
    w.U32(uTimeout);
    w.Raw(szInfoTitle);
    w.U32(dwInfoFlags);
    w.Raw(guidItem);
    return out;
}

}  // namespace kelvarin::win32
