// The help page against the texts: every text a report line is made of must be on the page, and each escape
// it shows for a name is what the program shows.
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "texts/shown_name.h"

namespace {

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Text {
    std::string name;
    std::string value;
};

// The header names every report line's text Line...; the stop line is the one report line named otherwise.
std::vector<Text> reportLineTexts(const std::string& header) {
    static const std::regex constant(R"re(inline constexpr std::string_view (\w+) = "([^"\\]*)";)re");
    std::vector<Text> texts;
    for (std::sregex_iterator it(header.begin(), header.end(), constant), end; it != end; ++it) {
        const std::string name = (*it)[1];
        if (name.starts_with("Line") || name == "UserInterrupt")
            texts.push_back({name, (*it)[2]});
    }
    return texts;
}

std::string asHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

std::vector<std::string> codeElements(const std::string& page) {
    static const std::regex code("<code>([^<]*)</code>");
    std::vector<std::string> out;
    for (std::sregex_iterator it(page.begin(), page.end(), code), end; it != end; ++it)
        out.push_back((*it)[1]);
    return out;
}

// Both outputs of the page's one source: the page beside the Linux program and the one compiled into the
// Windows help.
struct Output {
    const char* name;
    std::vector<std::string> holds;
    std::vector<std::string> lacks;
};

// What each says of the folders an update makes.
constexpr const char* MadeFoldersLinux = "更新新建的目标文件夹得到源文件夹的权限位、POSIX ACL";
constexpr const char* MadeFoldersWindows = "更新新建的目标文件夹按 Windows 的规则继承上一级文件夹的权限";

const Output Outputs[] = {
    {"Korvalinde-linux.html",
     {"/mnt/backup/home/ann/", "文件管理器", MadeFoldersLinux},
     {"E:\\备份\\", "资源管理器", "<!--", MadeFoldersWindows}},
    {"Korvalinde-windows.html",
     {"E:\\备份\\D\\资料\\", "资源管理器", MadeFoldersWindows},
     {"/home/ann/", "文件管理器", "<!--", MadeFoldersLinux}},
};

TEST(HelpPage, EachOutputShowsEveryReportLineOfTheTextsHeader) {
    const std::string header = contentsOf(KVL_HELP_INPUTS "/texts.h");
    const std::vector<Text> texts = reportLineTexts(header);
    ASSERT_GE(texts.size(), 11u) << "the header's report lines were not found";
    for (const Output& output : Outputs) {
        SCOPED_TRACE(output.name);
        const std::string page = contentsOf(std::string(KVL_HELP_INPUTS "/") + output.name);
        ASSERT_FALSE(page.empty());
        const std::vector<std::string> codes = codeElements(page);
        for (const Text& text : texts) {
            SCOPED_TRACE(text.name);
            const std::string shown = asHtml(text.value);
            bool found = false;
            for (const std::string& code : codes)
                found = found || code.find(shown) != std::string::npos;
            EXPECT_TRUE(found) << "the help page has no <code> element holding \"" << shown << "\"";
        }
    }
}

// Every item of the main window's menus is told of, by its caption as the menu shows it (an access key
// "(&O)" as "(O)").
TEST(HelpPage, EachOutputTellsOfEveryMenuItem) {
    static const std::regex constant(R"re(inline constexpr std::string_view (Menu\w+) = "([^"\\]*)";)re");
    const std::string header = contentsOf(KVL_HELP_INPUTS "/texts.h");
    std::vector<Text> captions;
    for (std::sregex_iterator it(header.begin(), header.end(), constant), end; it != end; ++it) {
        std::string caption = (*it)[2];
        std::erase(caption, '&');
        captions.push_back({(*it)[1], caption});
    }
    ASSERT_GE(captions.size(), 15u) << "the header's menu captions were not found";
    for (const Output& output : Outputs) {
        SCOPED_TRACE(output.name);
        const std::string page = contentsOf(std::string(KVL_HELP_INPUTS "/") + output.name);
        for (const Text& caption : captions)
            EXPECT_NE(page.find(">" + asHtml(caption.value) + "</td>"), std::string::npos) << caption.name;
    }
}

TEST(HelpPage, EachOutputHasItsPlatformsExamplesOnly) {
    for (const Output& output : Outputs) {
        SCOPED_TRACE(output.name);
        const std::string page = contentsOf(std::string(KVL_HELP_INPUTS "/") + output.name);
        for (const std::string& text : output.holds)
            EXPECT_NE(page.find(text), std::string::npos) << text;
        for (const std::string& text : output.lacks)
            EXPECT_EQ(page.find(text), std::string::npos) << text;
    }
}

// The names of the page's examples, each shown as the page says under its platform's rules.
TEST(HelpPage, EachOutputShowsNamesEscapedAsTheProgramDoes) {
    struct Example {
        const char* output;
        kvl::NameRules rules;
        std::vector<std::string> names;
    };
    const std::vector<std::string> common = {"\n", "\t", "\r", "\x1b", "\x7f", "\xc2\x85", "\xff"};
    std::vector<std::string> posixNames = common;
    posixNames.insert(posixNames.end(), {"\\", "\\x41"});
    std::vector<std::string> windowsNames = common;
    windowsNames.push_back("\xed\xa0\x80");
    const Example examples[] = {
        {"Korvalinde-linux.html", kvl::NameRules::Posix, posixNames},
        {"Korvalinde-windows.html", kvl::NameRules::Windows, windowsNames},
    };
    for (const Example& example : examples) {
        SCOPED_TRACE(example.output);
        const std::string page = contentsOf(std::string(KVL_HELP_INPUTS "/") + example.output);
        const std::vector<std::string> codes = codeElements(page);
        for (const std::string& name : example.names) {
            const std::string shown = asHtml(kvl::ShownName(name, example.rules));
            EXPECT_NE(std::find(codes.begin(), codes.end(), shown), codes.end())
                << "the help page has no <code>" << shown << "</code>";
        }
    }
}

} // namespace
