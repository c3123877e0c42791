// What Explorer shows of the two programs (the version resource's fields, the icon) and what Windows reads
// from their manifests before either starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include <shellapi.h>

#include "ui/win32/wide_text.h"

namespace kvl::test {
namespace {

struct Program {
    const char* name;
    const char* path;
    std::string description;
};

const std::vector<Program> Programs = {
    {"korvalinde.exe", KVL_PROGRAM, "Korvalinde 目录更新"},
    {"korvalinde-cli.exe", KVL_CLI_PROGRAM, "Korvalinde 目录更新(命令行)"},
};

// The lookup goes by the full path inside the block, so FileDescription is asked for as
// \StringFileInfo\080404b0\FileDescription. Strings stored under another language and code page
// key are not found. An absent field comes back as "(missing)", which a failed comparison prints
// and which cannot be mistaken for a field that is present but empty.
std::string versionString(const std::vector<char>& block, const std::string& field) {
    const std::wstring query = L"\\StringFileInfo\\080404b0\\" + win32::wide(field);
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return "(missing)";
    // value points into block, and length counts the terminating null: "Korvalinde" comes with 11,
    // of which 10 are kept. The test for zero keeps the unsigned length from wrapping round.
    return win32::utf8(std::wstring(value, length ? length - 1 : 0));
}

// The result is empty both when the file cannot be mapped and when it holds no such manifest; the
// caller asserts on that before it searches the text.
std::string manifestOf(const char* path) {
    // Loaded as data, the program runs none of its code and its imports are not resolved.
    HMODULE module = ::LoadLibraryExW(win32::wide(path).c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return {};
    std::string text;
    if (HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
        const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(module, found)));
        // A resource need not end in a null, so its size has to be given, and the bytes have to be
        // copied before FreeLibrary lets go of the mapping.
        text.assign(bytes, ::SizeofResource(module, found));
    }
    ::FreeLibrary(module);
    return text;
}

TEST(ProgramResources, BothProgramsShowTheirVersionNamesMakerAndIcon) {
    for (const Program& program : Programs) {
        SCOPED_TRACE(program.name);
        const std::wstring path = win32::wide(program.path);
        const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), nullptr);
        // Zero means that no version information was found. The assertion ends the whole test, so
        // a failure here leaves the programs after this one unchecked.
        ASSERT_GT(size, 0u);
        std::vector<char> block(size);
        ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

        EXPECT_EQ(versionString(block, "FileDescription"), program.description);
        EXPECT_EQ(versionString(block, "ProductName"), "Korvalinde");
        EXPECT_EQ(versionString(block, "CompanyName"), "Korvalinde developers");
        EXPECT_EQ(versionString(block, "LegalCopyright"), "© 2026 Korvalinde developers");
        EXPECT_EQ(versionString(block, "OriginalFilename"), program.name);
        EXPECT_EQ(versionString(block, "FileVersion"), KVL_VERSION);
        EXPECT_EQ(versionString(block, "ProductVersion"), KVL_VERSION);

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        // Only the upper two of the four version numbers are compared: a dwFileVersionMS of
        // 0x00020005 gives "2.5". The comparison can hold only while KVL_VERSION is written as two
        // numbers joined by a dot.
        const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                    std::to_string(LOWORD(fixed->dwFileVersionMS));
        EXPECT_EQ(numbers, KVL_VERSION);

        // The icons Explorer draws for the file.
        EXPECT_GE(::ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0), 1u);
    }
}

TEST(ProgramResources, EachManifestAsksForWhatItsProgramNeedsOnEveryWindows) {
    struct Row {
        const char* name;
        std::string manifest;
        std::vector<std::string> holds;
    };
    const std::string windows7 = "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>";
    const std::string windows81 = "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>";
    const std::string windows10 = "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>";
    const std::string asInvoker = "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>";
    // The fragments are searched for as plain text, so attribute order, quotes and spacing count.
    // The two dpi fragments start at the ">" that ends their opening tag, which leaves the
    // attributes before it unchecked.
    const std::vector<Row> rows = {
        {"korvalinde.exe",
         manifestOf(KVL_PROGRAM),
         {windows7, windows81, windows10, asInvoker,
          "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", ">true/pm</dpiAware>",
          ">PerMonitorV2</dpiAwareness>"}},
        {"korvalinde-cli.exe",
         manifestOf(KVL_CLI_PROGRAM),
         {windows7, windows81, windows10, asInvoker,
          "<activeCodePage "
          "xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8</activeCodePage>",
          "<longPathAware "
          "xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.manifest.empty());
        for (const std::string& part : row.holds)
            EXPECT_NE(row.manifest.find(part), std::string::npos) << part;
    }
}

} // namespace
} // namespace kvl::test
