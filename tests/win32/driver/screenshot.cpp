/*
 * Copies a rectangle of the screen into a bitmap, converts it to 24-bit rows and writes these
 * behind the two BMP headers. The pixels come from the screen and not from the window, so whatever
 * covers the window is in the picture too.
 */
#include "screenshot.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "ui/win32/wide_text.h"

namespace kvl::driver {

namespace {

bool writeBitmap(const std::string& path, const BITMAPINFOHEADER& header, const std::vector<char>& pixels) {
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    // The pixels follow both headers directly, as 24-bit colour needs no palette: 14 + 40 puts
    // them at byte 54.
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(std::filesystem::path(win32::wide(path)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    // A file that did not open leaves the stream failed, so the writes do nothing and this gives
    // false.
    return static_cast<bool>(out);
}

} // namespace

bool saveScreenshot(HWND window, const std::string& path) {
    RECT place{};
    ::GetWindowRect(window, &place);
    return saveScreenshot(place, path);
}

bool saveScreenshot(const RECT& place, const std::string& path) {
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    // GetDIBits requires a bitmap that is not selected into a device context, hence the old one is
    // put back before the rows are fetched.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
    ::SelectObject(memory, old);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height means rows from the bottom up, the usual order in a BMP.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16,
    // while a width of 4 stays at 12.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::vector<char> pixels(rowBytes * static_cast<std::size_t>(height));
    const int rows =
        ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return rows == height && writeBitmap(path, info.bmiHeader, pixels);
}

} // namespace kvl::driver
