/*
 * Decodes a PNG in memory to palette indices or colours, and encodes 4-bit indices as a PNG,
 * through the Windows Imaging Component. Both public functions first start an ImageLibrary, which
 * holds COM and the factory for the length of the call. DecodePng then opens the first frame, has
 * its size checked and lets the pixel format choose between ReadIndexed and ReadColours.
 * EncodeIndexedPng writes to a stream in global memory and copies the finished file out. HRESULTs
 * are passed along, so the first failure skips the later steps.
 */
#include "PngCodec.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

namespace halvex {

namespace {

using Microsoft::WRL::ComPtr;

// Compared before COM is started, so other data is refused without the library.
constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// COM for the calling thread for the length of one call. A thread that runs COM in the other
// threading model already (RPC_E_CHANGED_MODE) serves as well.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    // Each successful CoInitializeEx needs its own CoUninitialize, including one that returned
    // S_FALSE because COM was already running. After a failure, RPC_E_CHANGED_MODE included, there
    // is nothing to undo.
    ~ComApartment() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    // A copy would call CoUninitialize a second time for a single start.
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    HRESULT Result() const { return result_ == RPC_E_CHANGED_MODE ? S_OK : result_; }

private:
    HRESULT result_;
};

// The code takes ten characters and a terminator, as in "0x80004005", so the buffer of 16 holds
// it.
Failure WicFailure(const char* what, HRESULT result) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return Failure{std::string(what) + " (Windows Imaging Component error " + code + ")"};
}

// COM for the call and the library's factory; a failure says why neither is there.
class ImageLibrary {
public:
    // The factory is asked for only once COM runs, and result_ keeps whichever failure came first.
    ImageLibrary() {
        result_ = com_.Result();
        if (SUCCEEDED(result_)) {
            result_ = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_PPV_ARGS(&factory_));
        }
    }
    // Must be checked before Factory is called, which dereferences a null pointer if the start
    // failed.
    Status Started() const {
        if (FAILED(result_)) {
            return WicFailure("cannot start the image library", result_);
        }
        return {};
    }
    IWICImagingFactory& Factory() const { return *factory_.Get(); }

private:
    // Declared before factory_ and so destroyed after it: the factory has to be released while COM
    // is still running.
    ComApartment com_;
    HRESULT result_;
    ComPtr<IWICImagingFactory> factory_;
};

// Bits a pixel of the indexed formats; 0 for the others.
UINT IndexedBits(const WICPixelFormatGUID& format) {
    if (format == GUID_WICPixelFormat1bppIndexed) {
        return 1;
    }
    if (format == GUID_WICPixelFormat2bppIndexed) {
        return 2;
    }
    if (format == GUID_WICPixelFormat4bppIndexed) {
        return 4;
    }
    if (format == GUID_WICPixelFormat8bppIndexed) {
        return 8;
    }
    return 0;
}

// Copies a single row, so the size of bytes serves as both the stride and the buffer size. The
// caller sizes it for one full row in the source's format.
HRESULT CopyRow(IWICBitmapSource& source, UINT width, UINT row, std::vector<BYTE>& bytes) {
    const WICRect rectangle{0, static_cast<INT>(row), static_cast<INT>(width), 1};
    return source.CopyPixels(&rectangle, static_cast<UINT>(bytes.size()),
                             static_cast<UINT>(bytes.size()), bytes.data());
}

// Copies the palette first and then unpacks the rows to one index a byte. The width and height in
// pixels must be set already.
HRESULT ReadIndexed(IWICImagingFactory& factory, IWICBitmapFrameDecode& frame, UINT bits,
                    PngPixels& pixels) {
    ComPtr<IWICPalette> palette;
    HRESULT result = factory.CreatePalette(&palette);
    UINT count = 0;
    if (SUCCEEDED(result)) {
        result = frame.CopyPalette(palette.Get());
    }
    if (SUCCEEDED(result)) {
        result = palette->GetColorCount(&count);
    }
    // After a failure count is still 0, so the vector is empty and the next call is skipped.
    std::vector<WICColor> colours(count);
    if (SUCCEEDED(result) && count > 0) {
        result = palette->GetColors(count, colours.data(), &count);
    }
    if (FAILED(result)) {
        return result;
    }
    for (UINT entry = 0; entry < count; ++entry) {
        const WICColor colour = colours[entry]; // 0xAARRGGBB
        // WICColor has red above blue, RgbPixel the reverse: 0xFF102030 becomes 0x302010.
        pixels.palette.push_back(RgbPixel(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF));
    }

    pixels.indexed = true;
    pixels.indices.resize(std::size_t{pixels.width} * pixels.height);
    // Rounded up to whole bytes: 5 pixels of 4 bits are 20 bits and take 3 bytes.
    std::vector<BYTE> row((std::size_t{pixels.width} * bits + 7) / 8);
    const UINT perByte = 8 / bits;
    const UINT mask = (1u << bits) - 1;
    std::uint8_t* index = pixels.indices.data();
    for (UINT y = 0; y < pixels.height; ++y) {
        if (FAILED(result = CopyRow(frame, pixels.width, y, row))) {
            return result;
        }
        for (UINT x = 0; x < pixels.width; ++x) {
            // At 2 bits, pixel 5 lies in byte 1 as the second of four, so the shift is 8 - 2 * 2 =
            // 4. At 8 bits the shift is 0 throughout.
            const UINT shift = 8 - bits * (x % perByte + 1); // the leftmost pixel is the highest
            *index++ = static_cast<std::uint8_t>(row[x / perByte] >> shift & mask);
        }
    }
    return S_OK;
}

// Handles all formats without a palette by having the library convert them to one layout, so only
// that layout is unpacked here.
HRESULT ReadColours(IWICBitmapFrameDecode& frame, PngPixels& pixels) {
    ComPtr<IWICBitmapSource> converted;
    HRESULT result = WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, &frame, &converted);
    if (FAILED(result)) {
        return result;
    }
    pixels.colours.resize(std::size_t{pixels.width} * pixels.height);
    std::vector<BYTE> row(std::size_t{pixels.width} * 4);
    std::uint32_t* colour = pixels.colours.data();
    for (UINT y = 0; y < pixels.height; ++y) {
        if (FAILED(result = CopyRow(*converted.Get(), pixels.width, y, row))) {
            return result;
        }
        // The bytes of a pixel lie in the order blue, green, red, alpha; the alpha byte is passed
        // over.
        for (UINT x = 0; x < pixels.width; ++x) {
            *colour++ = RgbPixel(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        }
    }
    return S_OK;
}

} // namespace

Result<PngPixels> DecodePng(std::span<const std::uint8_t> file, const PngSizeCheck& checkSize) {
    if (file.size() < sizeof PngSignature ||
        std::memcmp(file.data(), PngSignature, sizeof PngSignature) != 0) {
        return Failure{"not a PNG image"};
    }
    // Declared before the interface pointers below, so they are released before COM is shut down.
    const ImageLibrary library;
    if (const Status started = library.Started(); !started) {
        return started.Error();
    }
    IWICImagingFactory& factory = library.Factory();
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    PngPixels pixels;
    HRESULT result = factory.CreateStream(&stream);
    // The stream reads from the caller's bytes without copying them, so file must stay valid until
    // the decoding ends.
    if (SUCCEEDED(result)) {
        // Only read from: the stream never writes to the bytes it is given.
        result = stream->InitializeFromMemory(const_cast<BYTE*>(file.data()),
                                              static_cast<DWORD>(file.size()));
    }
    if (SUCCEEDED(result)) {
        result = factory.CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder);
    }
    if (SUCCEEDED(result)) {
        result = decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand);
    }
    if (SUCCEEDED(result)) {
        result = decoder->GetFrame(0, &frame);
    }
    if (SUCCEEDED(result)) {
        result = frame->GetSize(&pixels.width, &pixels.height);
    }
    if (FAILED(result)) {
        return WicFailure("damaged PNG image", result);
    }
    // Comes before the pixel vectors are sized, so a refused image costs no memory for its pixels.
    if (const Status size = checkSize(pixels.width, pixels.height); !size) {
        return size.Error();
    }
    WICPixelFormatGUID format{};
    result = frame->GetPixelFormat(&format);
    if (SUCCEEDED(result)) {
        const UINT bits = IndexedBits(format);
        // Zero bits mean a format without a palette, which also keeps ReadIndexed from dividing by
        // zero.
        result = bits ? ReadIndexed(factory, *frame.Get(), bits, pixels)
                      : ReadColours(*frame.Get(), pixels);
    }
    if (FAILED(result)) {
        return WicFailure("damaged PNG image", result);
    }
    return pixels;
}

Result<std::vector<std::uint8_t>> EncodeIndexedPng(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rows,
                                                   const Palette& palette) {
    const ImageLibrary library;
    if (const Status started = library.Started(); !started) {
        return started.Error();
    }
    IWICImagingFactory& factory = library.Factory();
    WICColor colours[16];
    for (std::size_t index = 0; index < palette.size(); ++index) {
        // Palette pixels have alpha 0, so full opacity is added and red and blue change places:
        // 0x00E06000 becomes 0xFF0060E0.
        colours[index] = 0xFF000000u | RedOf(palette[index]) << 16 | GreenOf(palette[index]) << 8 |
                         BlueOf(palette[index]);
    }
    // Has to match the layout of rows: 5 pixels take 3 bytes.
    const UINT stride = (width + 1) / 2;
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    ComPtr<IWICPalette> colourTable;
    WICPixelFormatGUID format = GUID_WICPixelFormat4bppIndexed;
    // TRUE ties the memory to the stream, which frees it when released. The handle taken from it
    // later must not be freed separately.
    HRESULT result = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (SUCCEEDED(result)) {
        result = factory.CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
    }
    if (SUCCEEDED(result)) {
        result = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
    }
    if (SUCCEEDED(result)) {
        result = encoder->CreateNewFrame(&frame, &options);
    }
    if (SUCCEEDED(result)) {
        // The frame has to be initialized before its size, format and palette are set, and these
        // must be in place before any pixels are written.
        result = frame->Initialize(options.Get());
    }
    if (SUCCEEDED(result)) {
        result = frame->SetSize(width, height);
    }
    if (SUCCEEDED(result)) {
        // The call replaces format with the nearest one the encoder supports, which is why it is
        // compared afterwards. Going on with another format would misread the packed rows.
        result = frame->SetPixelFormat(&format);
    }
    if (SUCCEEDED(result) && format != GUID_WICPixelFormat4bppIndexed) {
        return Failure{"the image library cannot write 4-bit indexed PNG images"};
    }
    if (SUCCEEDED(result)) {
        result = factory.CreatePalette(&colourTable);
    }
    if (SUCCEEDED(result)) {
        result = colourTable->InitializeCustom(colours, 16);
    }
    if (SUCCEEDED(result)) {
        result = frame->SetPalette(colourTable.Get());
    }
    if (SUCCEEDED(result)) {
        // Only read from, as the interface's documentation says of its buffer.
        result = frame->WritePixels(height, stride, static_cast<UINT>(rows.size()),
                                    const_cast<BYTE*>(rows.data()));
    }
    // The frame is committed before the encoder, whose own commit completes the file in the
    // stream.
    if (SUCCEEDED(result)) {
        result = frame->Commit();
    }
    if (SUCCEEDED(result)) {
        result = encoder->Commit();
    }
    STATSTG status{};
    HGLOBAL memory = nullptr;
    // The global memory block can be larger than what was written to it, so the file's length
    // comes from the stream.
    if (SUCCEEDED(result)) {
        result = stream->Stat(&status, STATFLAG_NONAME);
    }
    if (SUCCEEDED(result)) {
        result = GetHGlobalFromStream(stream.Get(), &memory);
    }
    if (FAILED(result)) {
        return WicFailure("cannot write the PNG image", result);
    }
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
    if (!bytes) {
        return Failure{"cannot write the PNG image: its memory cannot be locked"};
    }
    // The bytes are copied while the memory is locked, since it goes away with the stream at the
    // end of the function.
    std::vector<std::uint8_t> file(bytes, bytes + status.cbSize.QuadPart);
    GlobalUnlock(memory);
    return file;
}

} // namespace halvex
