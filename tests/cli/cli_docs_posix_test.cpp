// --help and the manual page tell the same options and exit statuses, and the program knows every option
// they tell.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "cli/cli_process.h"

namespace kvl::test {
namespace {

// Each call starts the program anew and returns once it has ended, so nothing carries over between
// calls.
CliResult run(std::vector<std::string> arguments) {
    CliCall call;
    call.arguments = std::move(arguments);
    return runCli(call);
}

// The expectations here do not end the test: the text is returned even when the status or standard
// error is wrong.
std::string helpText() {
    CliResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    return help.out;
}

// The manual page as it reads: no font changes, a minus sign as a hyphen.
std::string manualText() {
    std::ifstream in(KVL_CLI_MANUAL);
    std::ostringstream text;
    text << in.rdbuf();
    // Both replacements are needed before options can be found: \fB\-\-help\fR first becomes
    // \-\-help, then --help.
    std::string page = std::regex_replace(text.str(), std::regex(R"(\\f[BIRP])"), "");
    return std::regex_replace(page, std::regex(R"(\\-)"), "-");
}

std::set<std::string> optionsIn(const std::string& text) {
    std::set<std::string> out;
    // A letter must follow the two dashes, so a bare "--" is no option, and a match ends at the
    // first other character: "--report=FILE" gives "--report". The set drops repeats.
    std::regex option("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

// The numbers that open the lines of the help after its exit status heading.
std::set<int> helpStatuses(const std::string& help) {
    std::set<int> out;
    // Without the heading, find gives npos and substr throws, so the test fails instead of reading
    // numbers from elsewhere.
    std::istringstream lines(help.substr(help.find("退出状态:")));
    std::smatch match;
    // Exactly two blanks, digits and a blank: "  64 text" gives 64, while a line indented deeper
    // gives nothing.
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, match, std::regex(R"(^  (\d+) )")))
            out.insert(std::stoi(match[1]));
    return out;
}

// The bold numbers of the manual's EXIT STATUS section.
std::set<int> manualStatuses(const std::string& page) {
    std::size_t start = page.find(".SH EXIT STATUS");
    // The search for the next heading starts one past this one, or it would find this one again.
    // In a last section it gives npos, and substr cuts the huge count at the page's end.
    std::string section = page.substr(start, page.find(".SH", start + 1) - start);
    std::set<int> out;
    std::regex status(R"(\.TP\n\.B (\d+)\n)");
    for (auto it = std::sregex_iterator(section.begin(), section.end(), status); it != std::sregex_iterator();
         ++it)
        out.insert(std::stoi((*it)[1]));
    return out;
}

TEST(CommandLineDocs, HelpAndManualTellTheSameOptions) {
    // Written out rather than comparing the two texts with each other, so that an option missing
    // from both is noticed too.
    const std::set<std::string> options = {
        "--contents",  "--create-target", "--help",       "--keep-versions", "--on-error", "--project",
        "--protected", "--report",        "--time-shift", "--verify",        "--version"};
    EXPECT_EQ(optionsIn(helpText()), options);
    EXPECT_EQ(optionsIn(manualText()), options);
    for (const char* answers : {"ignore|abort|retry:N", "skip|replace"}) {
        EXPECT_NE(helpText().find(answers), std::string::npos) << answers;
        EXPECT_NE(manualText().find(answers), std::string::npos) << answers;
    }
}

TEST(CommandLineDocs, HelpAndManualTellTheSameExitStatuses) {
    const std::set<int> statuses = {0, 1, 2, 3, 64, 65, 66, 73, 74, 75};
    EXPECT_EQ(helpStatuses(helpText()), statuses);
    EXPECT_EQ(manualStatuses(manualText()), statuses);
}

TEST(CommandLineDocs, HelpAndManualTellTheCommandsOfKeptVersions) {
    const std::string help = helpText();
    const std::string manual = manualText();
    for (const char* usage :
         {"korvalinde-cli versions TARGET", "korvalinde-cli restore [选项] TARGET RUN [PATH...]"})
        EXPECT_NE(help.find(usage), std::string::npos) << usage;
    // manualText leaves the .B and .I requests and the line breaks in place, so the synopsis is
    // matched as it stands in the page's source.
    for (const char* synopsis : {".B versions\n.I TARGET\n", ".B restore\n.RI [ 选项 ]\n.I TARGET RUN\n"})
        EXPECT_NE(manual.find(synopsis), std::string::npos) << synopsis;
    // Kept versions are removed after their days now: neither says otherwise any more.
    EXPECT_EQ(help.find("不会自动删除"), std::string::npos);
    EXPECT_EQ(manual.find("不会自动删除"), std::string::npos);
}

TEST(CommandLineDocs, TheProgramKnowsEveryOptionTheyTell) {
    for (const std::string& option : optionsIn(helpText())) {
        SCOPED_TRACE(option);
        // Only the message is checked, not the status: a bare option may still be refused for lack
        // of a value.
        CliResult result = run({"check", option, "/no/source", "/no/target"});
        EXPECT_EQ(result.err.find("未知选项"), std::string::npos) << result.err;
    }
    // The counterpart of the loop: it proves that the program does write this message, without
    // which the loop would pass whatever happened.
    CliResult unknown = run({"check", "--frobnicate", "/no/source", "/no/target"});
    EXPECT_EQ(unknown.status, 64);
    EXPECT_TRUE(unknown.err.starts_with("未知选项:--frobnicate")) << unknown.err;
}

} // namespace
} // namespace kvl::test
