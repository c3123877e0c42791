// The settings a project carries after its three lines, one "Key=Value" line each. Only settings that differ
// from their defaults are written, so a project with none is the three lines the format has always had, and
// the format's other readers, which read no line after the third, still open our files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

// One setting: its key in the file and the value a project has without the line.
struct BoolSetting {
    std::string_view key;
    bool defaultValue;
};

struct IntSetting {
    std::string_view key;
    std::int32_t defaultValue;
    std::int32_t minimum;
    std::int32_t maximum; // a value outside minimum..maximum reads as the default
};

// Adding a setting is one row here, for example
//     inline constexpr IntSetting KeepVersionsDays{"KeepVersionsDays", 0, 0, 36500};
// and the feature reads it with settings.get(KeepVersionsDays) and stores it with settings.set(...). The
// reader needs no row: every well-formed line is kept, known or not.

// The settings rows.
// A shift of exactly this many whole hours between a pair's times on FAT or exFAT is no difference (a stick
// written in another time zone); 0 to 26, as the comparison takes it (core/time_shift.h).
inline constexpr IntSetting FatTimeShiftHours{"FatTimeShiftHours", 0, 0, 26};
inline constexpr IntSetting KeepVersionsDays{"KeepVersionsDays", 0, 0, 36500};
// Every copy is read back from the device and compared before it takes the target's place.
inline constexpr BoolSetting VerifyCopies{"VerifyCopies", false};

// The settings lines of one project file, in the order read. A line whose key this version does not know is
// kept and written back unchanged, for the version that wrote it.
class ProjectSettings {
public:
    // A line after the third; a malformed one (no "=", a key that is empty or not ASCII letters, digits, '.',
    // '_' or '-') is ignored. A key read again replaces its earlier value.
    void readLine(std::string_view line);

    bool get(const BoolSetting& setting) const;
    std::int32_t get(const IntSetting& setting) const;
    // A value equal to the default takes the line out.
    void set(const BoolSetting& setting, bool value);
    void set(const IntSetting& setting, std::int32_t value);

    // The lines to write after the third, without line ends.
    std::vector<std::string> lines() const;

    bool operator==(const ProjectSettings&) const = default;

private:
    struct Entry {
        std::string key;
        std::string value;
        bool operator==(const Entry&) const = default;
    };
    const std::string* find(std::string_view key) const;
    void store(std::string_view key, std::string value);
    void erase(std::string_view key);

    std::vector<Entry> entries_;
};

} // namespace kvl
