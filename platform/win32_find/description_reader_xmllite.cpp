/*
 * Reads a device description in one forward pass over the XML. The loop keeps a stack of the open
 * elements' names to know where it stands, and a capture for the one element whose text it is
 * gathering. When that element ends, its trimmed text goes into the matching field, is tested as
 * an IP control type, or both. Malformed XML, a document type or a missing device discards what
 * was gathered, so the caller gets a whole description or none.
 */
#include "platform/win32_find/description_reader_xmllite.h"

#include <shlwapi.h>
#include <windows.h>
#include <xmllite.h>

#include <string>
#include <vector>

#include "core/discovery/description_fields.h"

namespace kelvarin::win32 {
namespace {

// Releases a COM object at the end of its scope.
template <typename T>
class Owned {
public:
    Owned() = default;
    ~Owned() {
        if (p_ != nullptr) p_->Release();
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    // For a pointer that is still null: writing over a held object would lose its reference
    // without a release.
    T** Out() { return &p_; }
    T* operator->() const { return p_; }
    T* Get() const { return p_; }

private:
    T* p_ = nullptr;
};

std::string Utf8(std::wstring_view text) {
    // WideCharToMultiByte fails on a length of 0, so empty text is answered here. Otherwise the
    // first call measures and the second converts.
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// Returns a view into the caller's text, which must outlive it.
std::wstring_view Trimmed(std::wstring_view text) {
    const auto space = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// XmlLite is part of every Windows since Vista; mingw-w64 ships no import library for it.
using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

CreateReader ReaderFactory() {
    // Looked up once, on first use; initialising a static is thread-safe, which matters as
    // descriptions are read on several fetch threads. The library stays loaded because the pointer
    // leads into it.
    static const CreateReader factory = [] {
        HMODULE module = LoadLibraryW(L"xmllite.dll");
        return module != nullptr
                   ? reinterpret_cast<CreateReader>(reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReader")))
                   : nullptr;
    }();
    return factory;
}

// The element whose text is being collected: a field of the root device, or a type anywhere.
struct Capture {
    // In <a>X<b>Y</b>Z</a> with a being captured, <b> raises this to 1, so Y is skipped; </b>
    // brings it back to 0, and the text becomes XZ.
    std::size_t depth = 0;  // the open elements' count inside it
    std::string* field = nullptr;
    bool type = false;
    std::wstring text;
};

}  // namespace

std::optional<discovery::DeviceDescription> ReadDescription(std::string_view xml) {
    Owned<IStream> stream;
    *stream.Out() = SHCreateMemStream(reinterpret_cast<const BYTE*>(xml.data()), static_cast<UINT>(xml.size()));
    Owned<IXmlReader> reader;
    const CreateReader create = ReaderFactory();
    if (stream.Get() == nullptr || create == nullptr ||
        FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.Out()), nullptr)) ||
        FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(reader->SetInput(stream.Get()))) {
        return std::nullopt;
    }
    discovery::DeviceDescription description;
    bool rootDeviceSeen = false;
    // Elements being captured, and those inside them, are not pushed here.
    std::vector<std::wstring> open;
    std::optional<Capture> capture;
    const auto finish = [&description](Capture& done) {
        const std::string text = Utf8(Trimmed(done.text));
        if (done.type && discovery::IsIpControlType(text)) description.ipControl = true;
        if (done.field != nullptr) discovery::TakeField(*done.field, text);
    };
    XmlNodeType type = XmlNodeType_None;
    HRESULT result = S_OK;
    while ((result = reader->Read(&type)) == S_OK) {
        if (type == XmlNodeType_Element) {
            const wchar_t* local = nullptr;
            UINT length = 0;
            if (FAILED(reader->GetLocalName(&local, &length))) return std::nullopt;
            const std::wstring name(local, length);
            if (open.empty() && name != L"root") return std::nullopt;
            // An empty element such as <a/> brings no end event, so it must neither be pushed nor
            // raise the depth, or the count would stay one too high.
            const bool empty = reader->IsEmptyElement() != FALSE;
            if (capture) {
                if (!empty) ++capture->depth;
                continue;
            }
            // True directly inside root's device. A device nested in a device list has a deeper
            // stack, so its fields don't overwrite the root's, though its type elements still
            // count.
            const bool inRootDevice = open.size() == 2 && open[1] == L"device";
            if (open.size() == 1 && name == L"device") rootDeviceSeen = true;
            const std::string element = Utf8(name);
            std::string* field = inRootDevice ? discovery::RootDeviceField(description, element) : nullptr;
            if (field != nullptr || discovery::IsTypeElement(element)) {
                Capture started{0, field, discovery::IsTypeElement(element), {}};
                // With no end event to come, the capture is finished at once with empty text.
                if (empty) {
                    finish(started);
                } else {
                    capture = std::move(started);
                }
                continue;
            }
            if (!empty) open.push_back(name);
        } else if (type == XmlNodeType_EndElement) {
            if (capture) {
                // At depth 0 this is the captured element's own end. It was not pushed, so the
                // stack is left alone.
                if (capture->depth == 0) {
                    finish(*capture);
                    capture.reset();
                } else {
                    --capture->depth;
                }
            } else if (!open.empty()) {
                open.pop_back();
            }
        } else if (capture && capture->depth == 0 &&
                   (type == XmlNodeType_Text || type == XmlNodeType_CDATA || type == XmlNodeType_Whitespace)) {
            const wchar_t* value = nullptr;
            UINT length = 0;
            if (FAILED(reader->GetValue(&value, &length))) return std::nullopt;
            // Tested before appending, so the text can pass the limit by one piece; later pieces
            // are dropped.
            if (capture->text.size() < discovery::kDescriptionFieldLimit) capture->text.append(value, length);
        } else if (type == XmlNodeType_DocumentType) {
            return std::nullopt;
        }
    }
    // The loop ends normally with S_FALSE at the end of the input, which FAILED doesn't count; a
    // syntax error does fail.
    if (FAILED(result) || !rootDeviceSeen) return std::nullopt;
    return description;
}

}  // namespace kelvarin::win32
