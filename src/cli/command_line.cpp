/*
 * Turns the argument list into a Parsed value without touching the disk or printing. Help and
 * version are looked for first, then the command word is read, and one loop sorts the rest into
 * options and plain arguments. Options that take a value go through takeOption, which may use up
 * the following argument as well. The plain arguments are counted only after the loop, since a
 * project file named late on the line changes how many are allowed. The request becomes Run only
 * when all this has succeeded.
 */
#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/compare.h"
#include "texts/shown_name.h"
#include "texts/texts.h"

namespace kvl::cli {

namespace {

constexpr std::string_view EndOfOptions = "--";

// An argument is shown escaped, as a name is: it may hold a terminal's escape.
Parsed usageError(std::string_view text, std::string_view argument = {}) {
    // The request is left at its default, UsageError, so only the text needs setting.
    Parsed out;
    out.error = std::string(text) + ShownName(argument);
    return out;
}

// Whether the argument appears before the end of the options.
bool asked(const std::vector<std::string>& arguments, std::string_view option) {
    // Without the end mark the search covers the whole list. A match counts even where an option's
    // value would stand, so "check --report --help" asks for help.
    auto end = std::find(arguments.begin(), arguments.end(), EndOfOptions);
    return std::find(arguments.begin(), end, option) != end;
}

// Accepts decimal digits and nothing else. from_chars takes no sign or leading space for an
// unsigned type and reports overflow; the test of end refuses leftovers, so "12" gives 12 while
// "12x", "-1" and an empty text give nothing.
std::optional<unsigned> number(std::string_view digits) {
    unsigned count = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return count;
}

bool setOnError(Options& options, std::string_view value) {
    constexpr std::string_view retry = "retry:";
    if (value == "ignore") {
        options.onError = OnError::Ignore;
    } else if (value == "abort") {
        options.onError = OnError::Abort;
    } else if (value.starts_with(retry)) {
        // "retry:3" leaves "3" and sets three retries; a bare "retry:" leaves an empty text and is
        // refused. "retry:0" is valid and behaves like ignore, as mayRetry then finds no retry
        // left.
        std::optional<unsigned> count = number(value.substr(retry.size()));
        if (!count)
            return false;
        options.onError = OnError::Retry;
        options.retries = *count;
    } else {
        return false;
    }
    return true;
}

bool setProtected(Options& options, std::string_view value) {
    if (value == "skip")
        options.protectedTargets = Protected::Skip;
    else if (value == "replace")
        options.protectedTargets = Protected::Replace;
    else
        return false;
    return true;
}

bool setTimeShift(Options& options, std::string_view value) {
    std::optional<unsigned> hours = number(value);
    // Compared while still unsigned, so the cast below cannot overflow. Zero is accepted and,
    // being a given value, overrides the project's shift.
    if (!hours || *hours > static_cast<unsigned>(MostShiftHours))
        return false;
    options.timeShiftHours = static_cast<int>(*hours);
    return true;
}

// A whole number of days, up to a hundred years.
bool setKeepVersions(Options& options, std::string_view value) {
    std::optional<unsigned> days = number(value);
    // 0 and 36500 pass and 36501 is refused; the bound also keeps the cast to int in range.
    if (!days || *days > 36500)
        return false;
    options.keepVersionsDays = static_cast<int>(*days);
    return true;
}

// Takes the option at arguments[index], and its value from the next argument when it has no "=value";
// answers the usage error's text, or nothing.
std::optional<std::string> takeOption(const std::vector<std::string>& arguments, std::size_t& index,
                                      Options& options) {
    const std::string& argument = arguments[index];
    // Only the first equals sign divides: "--report=a=b" names --report with the value "a=b".
    // Without one, substr takes the whole argument as the name.
    std::size_t equals = argument.find('=');
    std::string name = argument.substr(0, equals);
    // Unknown names are turned away before a value is taken, and the chain below relies on this
    // list: its last branch treats whatever remains as --protected. A new option with a value
    // needs an entry here and a branch there.
    if (name != "--project" && name != "--report" && name != "--on-error" && name != "--protected" &&
        name != "--time-shift" && name != "--keep-versions")
        return std::string(texts::CliUnknownOption) + ShownName(argument);
    std::string value;
    if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
    } else if (index + 1 < arguments.size()) {
        // Advances the caller's index too, so the loop does not meet the value again as an
        // argument. It is taken whatever it looks like: "--report --verify" names a report file
        // "--verify".
        value = arguments[++index];
    } else {
        return std::string(texts::CliMissingValue) + ShownName(argument);
    }
    // An empty value, as in "--report=", is refused for all these options before their own tests
    // run.
    bool valid = !value.empty();
    if (valid && name == "--project")
        options.projectFile = value;
    else if (valid && name == "--report")
        options.reportFile = value;
    else if (valid && name == "--on-error")
        valid = setOnError(options, value);
    else if (valid && name == "--time-shift")
        valid = setTimeShift(options, value);
    else if (valid && name == "--keep-versions")
        valid = setKeepVersions(options, value);
    else if (valid)
        valid = setProtected(options, value);
    if (!valid)
        return std::string(texts::CliBadValue) + ShownName(name + "=" + value);
    return std::nullopt;
}

// versions TARGET, restore TARGET RUN [PATH...]: a target named on the command line only.
Parsed versionsArguments(Parsed parsed, std::vector<std::string>& arguments) {
    const bool restore = parsed.options.command == Command::Restore;
    // versions takes exactly one argument and restore at least two. A project file is refused for
    // both, since the target must be named here.
    if (parsed.options.projectFile || arguments.size() < (restore ? 2u : 1u) ||
        (!restore && arguments.size() != 1))
        return usageError(texts::CliVersionsArguments);
    parsed.options.target = arguments[0];
    if (restore) {
        parsed.options.runName = arguments[1];
        // For "restore T R a b" the paths are a and b; for "restore T R" the list stays empty,
        // which stands for all versions of the run.
        parsed.options.restorePaths.assign(arguments.begin() + 2, arguments.end());
    }
    parsed.request = Request::Run;
    return parsed;
}

// A lone "-" is too short to be an option and counts as a plain argument.
bool looksLikeOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

} // namespace

Parsed parseCommandLine(const std::vector<std::string>& arguments) {
    // Looked for before anything is checked, so help and version are answered even when the rest
    // of the line is wrong. With both present, help wins.
    if (asked(arguments, "--help"))
        return {Request::Help, {}, {}};
    if (asked(arguments, "--version"))
        return {Request::Version, {}, {}};
    if (arguments.empty())
        return usageError(texts::CliNoCommand);
    Parsed parsed;
    // The command must come first; an option ahead of it is reported as unknown, even one that
    // would be valid later.
    const std::string& command = arguments[0];
    if (command == "check")
        parsed.options.command = Command::Check;
    else if (command == "update")
        parsed.options.command = Command::Update;
    else if (command == "versions")
        parsed.options.command = Command::Versions;
    else if (command == "restore")
        parsed.options.command = Command::Restore;
    else if (looksLikeOption(command))
        return usageError(texts::CliUnknownOption, command);
    else
        return usageError(texts::CliUnknownCommand, command);

    std::vector<std::string> folders;
    bool optionsEnded = false;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Only the first "--" is dropped. After it everything is a plain argument, a second "--"
        // included, which lets a folder's name begin with a dash.
        if (!optionsEnded && argument == EndOfOptions) {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "--create-target") {
            parsed.options.createTarget = true;
        } else if (!optionsEnded && argument == "--contents") {
            // The command is already known here, so the error can name the option at once.
            if (parsed.options.command != Command::Check)
                return usageError(texts::CliCheckOnly, argument);
            parsed.options.contents = true;
        } else if (!optionsEnded && argument == "--verify") {
            parsed.options.verifyCopies = true;
        } else if (!optionsEnded && looksLikeOption(argument)) {
            if (std::optional<std::string> error = takeOption(arguments, index, parsed.options))
                return usageError(*error);
        } else {
            folders.push_back(argument);
        }
    }
    bool fromProject = parsed.options.projectFile.has_value();
    if (parsed.options.command == Command::Versions || parsed.options.command == Command::Restore)
        return versionsArguments(std::move(parsed), folders);
    // A project file brings both folders, so none may be given beside it; otherwise exactly two
    // are needed, source first and then target.
    if (folders.size() != (fromProject ? 0 : 2))
        return usageError(texts::CliFolders);
    if (!fromProject) {
        parsed.options.source = folders[0];
        parsed.options.target = folders[1];
    }
    parsed.request = Request::Run;
    return parsed;
}

} // namespace kvl::cli
