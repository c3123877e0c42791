// What the tests of the writing side expect to see: the prompts' texts, a folder's names, paths.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/prompt.h"
#include "fs/fs.h"

namespace kvl::test {

// Spelled out here rather than taken from the texts, so that a wrong text is caught.
inline std::string copyErrorText(std::string_view firstLine) {
    return std::string(firstLine) + "\r\r请选择是否重试?";
}

inline void expectCopyErrorPrompt(const MessageBoxRequest& prompt, std::string_view firstLine) {
    EXPECT_EQ(prompt.text, copyErrorText(firstLine));
    EXPECT_EQ(prompt.buttons, Buttons::AbortRetryIgnore);
    EXPECT_EQ(prompt.defaultButton, Answer::Retry);
    EXPECT_EQ(prompt.icon, Icon::None);
    EXPECT_FALSE(prompt.title.has_value());
}

inline std::string attributeText(const std::string& TargetFile) {
    return "文件:[ " + TargetFile + " ]\r\r有'系统/隐含/只读'属性,是否更新??";
}

inline void expectAttributePrompt(const MessageBoxRequest& prompt, const std::string& TargetFile) {
    EXPECT_EQ(prompt.text, attributeText(TargetFile));
    EXPECT_EQ(prompt.buttons, Buttons::OkCancel);
    EXPECT_EQ(prompt.defaultButton, Answer::Ok);
    EXPECT_EQ(prompt.icon, Icon::None);
    EXPECT_FALSE(prompt.title.has_value());
}

inline std::string folderErrorText(const std::string& path) {
    return "建立目录:[ " + path + "]出错!";
}

// Every name in a folder, sorted: a temporary file left behind shows here. Read without the layer under test.
inline std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::path path(std::u8string(folder.begin(), folder.end()));
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        std::u8string name = it->path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// '/' in a relative path stands for the platform's separator.
inline std::string separated(std::string_view relative) {
    std::string out(relative);
    for (char& c : out)
        if (c == '/')
            c = fs::FolderSeparator;
    return out;
}

inline fs::Folder openFolder(const std::string& path) {
    fs::NativeError error = 0;
    return fs::Folder::open(path, error);
}

} // namespace kvl::test
