// Korvalinde.chm as Windows reads compiled help: opened through HTML Help's own storage, it holds the help
// page (the Windows one) byte for byte, and its contents tree and index.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <windows.h>

#include <objbase.h>
#include <wrl/client.h>

#include "ui/win32/wide_text.h"

namespace kvl::test {
namespace {

// HTML Help's storage of compiled help files (itss.dll). The SDK declares it in a header mingw-w64 lacks;
// only the methods up to the one used are spelled out, in their order.
MIDL_INTERFACE("88cc31de-27ab-11d0-9df9-00a0c922e6ec")
IITStorage : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE StgCreateDocfile(const WCHAR*, DWORD, DWORD, IStorage**) = 0;
    virtual HRESULT STDMETHODCALLTYPE StgCreateDocfileOnILockBytes(ILockBytes*, DWORD, DWORD, IStorage**) = 0;
    virtual HRESULT STDMETHODCALLTYPE StgIsStorageFile(const WCHAR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE StgIsStorageILockBytes(ILockBytes*) = 0;
    virtual HRESULT STDMETHODCALLTYPE StgOpenStorage(const WCHAR*, IStorage*, DWORD, SNB, DWORD,
                                                     IStorage**) = 0;
};
constexpr CLSID ItStorageClass = {
    0x5d02926a, 0x212e, 0x11d0, {0x9d, 0xf9, 0x00, 0xa0, 0xc9, 0x22, 0xe6, 0xec}};
constexpr IID ItStorageInterface = {
    0x88cc31de, 0x27ab, 0x11d0, {0x9d, 0xf9, 0x00, 0xa0, 0xc9, 0x22, 0xe6, 0xec}};

std::string readWhole(IStream& stream) {
    std::string bytes;
    char buffer[4096];
    ULONG read = 0;
    while (SUCCEEDED(stream.Read(buffer, sizeof buffer, &read)) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

std::string fileBytes(const std::string& path) {
    std::ifstream file(std::filesystem::path(win32::wide(path)), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(HelpFile, HoldsTheHelpPageAsItsTopic) {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        using Microsoft::WRL::ComPtr;
        ComPtr<IITStorage> storage;
        ASSERT_TRUE(
            SUCCEEDED(::CoCreateInstance(ItStorageClass, nullptr, CLSCTX_INPROC_SERVER, ItStorageInterface,
                                         reinterpret_cast<void**>(storage.GetAddressOf()))));
        std::wstring file = win32::wide(KVL_HELP_FILE);
        std::replace(file.begin(), file.end(), L'/', L'\\');
        ComPtr<IStorage> help;
        ASSERT_TRUE(SUCCEEDED(storage->StgOpenStorage(file.c_str(), nullptr,
                                                      STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &help)))
            << "the help file does not open as compiled help";
        ComPtr<IStream> page;
        ASSERT_TRUE(SUCCEEDED(help->OpenStream(L"Korvalinde.html", nullptr, STGM_READ, 0, &page)))
            << "the help file holds no Korvalinde.html";
        const std::string expected = fileBytes(KVL_HELP_PAGE);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(readWhole(*page.Get()), expected);
        // The Windows page: Windows paths and Explorer, none of the Linux examples.
        EXPECT_NE(expected.find("E:\\备份\\D\\资料\\"), std::string::npos);
        EXPECT_NE(expected.find("资源管理器"), std::string::npos);
        EXPECT_EQ(expected.find("/home/ann/"), std::string::npos);
        EXPECT_EQ(expected.find("<!--linux-->"), std::string::npos);

        // The viewer's contents tree and index, as compiled from the build's copies.
        const std::string folder =
            std::string(KVL_HELP_PAGE).substr(0, std::string(KVL_HELP_PAGE).rfind('/'));
        for (const wchar_t* name : {L"Korvalinde.hhc", L"Korvalinde.hhk"}) {
            SCOPED_TRACE(win32::utf8(name));
            ComPtr<IStream> stream;
            ASSERT_TRUE(SUCCEEDED(help->OpenStream(name, nullptr, STGM_READ, 0, &stream)));
            const std::string made = fileBytes(folder + "/" + win32::utf8(name));
            ASSERT_FALSE(made.empty());
            EXPECT_EQ(readWhole(*stream.Get()), made);
            EXPECT_NE(made.find("Korvalinde.html#report"), std::string::npos);
        }
    }
    ::CoUninitialize();
}

} // namespace
} // namespace kvl::test
