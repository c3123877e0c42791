/*
 * Keeps the settings as a flat list of key and text pairs in the order they arrived. Reading a
 * line stores its text unjudged; only the typed get turns it into a value, falling back to the
 * setting's default when the text does not fit. The typed set and readLine share store, so a key
 * occurs once at most.
 */
#include "project_settings.h"

#include <algorithm>
#include <charconv>

namespace kvl {

namespace {

constexpr char Separator = '=';
constexpr std::string_view TrueText = "1";
constexpr std::string_view FalseText = "0";

bool isKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

bool isKey(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), isKeyCharacter);
}

} // namespace

void ProjectSettings::readLine(std::string_view line) {
    // The first separator splits the line, so "A=b=c" is key "A" with value "b=c". The value may
    // be empty and is not trimmed.
    const std::size_t separator = line.find(Separator);
    if (separator == std::string_view::npos || !isKey(line.substr(0, separator)))
        return;
    store(line.substr(0, separator), std::string(line.substr(separator + 1)));
}

bool ProjectSettings::get(const BoolSetting& setting) const {
    const std::string* value = find(setting.key);
    if (value && *value == TrueText)
        return true;
    // Other text than "1" or "0", such as "true", reads as the default but stays stored until set.
    if (value && *value == FalseText)
        return false;
    return setting.defaultValue;
}

std::int32_t ProjectSettings::get(const IntSetting& setting) const {
    const std::string* text = find(setting.key);
    if (!text)
        return setting.defaultValue;
    std::int32_t value = 0;
    const char* end = text->data() + text->size();
    auto [stop, error] = std::from_chars(text->data(), end, value);
    // The whole text must be a number: "12x" stops before the end and gives the default, as does
    // 36501 for KeepVersionsDays, whose maximum is 36500.
    if (error != std::errc() || stop != end || value < setting.minimum || value > setting.maximum)
        return setting.defaultValue;
    return value;
}

void ProjectSettings::set(const BoolSetting& setting, bool value) {
    if (value == setting.defaultValue)
        erase(setting.key);
    else
        store(setting.key, std::string(value ? TrueText : FalseText));
}

void ProjectSettings::set(const IntSetting& setting, std::int32_t value) {
    if (value == setting.defaultValue)
        erase(setting.key);
    else
        store(setting.key, std::to_string(value));
}

std::vector<std::string> ProjectSettings::lines() const {
    std::vector<std::string> lines;
    for (const Entry& entry : entries_)
        lines.push_back(entry.key + Separator + entry.value);
    return lines;
}

// The pointer reaches into entries_, so it must not be used after a store or erase.
const std::string* ProjectSettings::find(std::string_view key) const {
    auto found =
        std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
    return found == entries_.end() ? nullptr : &found->value;
}

// A known key keeps its place and takes the new value; a new one goes last. Order counts, since
// lines() writes in it and operator== compares in it.
void ProjectSettings::store(std::string_view key, std::string value) {
    auto found =
        std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
    if (found != entries_.end())
        found->value = std::move(value);
    else
        entries_.push_back({std::string(key), std::move(value)});
}

void ProjectSettings::erase(std::string_view key) {
    std::erase_if(entries_, [key](const Entry& e) { return e.key == key; });
}

} // namespace kvl
