/*
 * Checks which folder is chosen for a project by default: the program's own folder if a file can
 * be made there, else one under XDG_CONFIG_HOME, else one under .config in HOME, else the
 * program's folder again. Each table row gets a fresh temporary tree, sets both variables and puts
 * the program's folder into the row's state before asking for the place. A second test separates
 * working out the place, which creates nothing, from making it for a save.
 */
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "faults/real_faults.h"
#include "project/default_project_place.h"
#include "support/scoped_variable_posix.h"
#include "support/temp_tree.h"

namespace kvl {
namespace {

namespace faults = test::faults;

enum class ProgramFolder { Writable, NoWritePermission, ReadOnlyMount };

// A variable's value: unset, or a text in which "@" stands for the temporary tree.
using Value = std::optional<std::string>;

struct PlaceRow {
    const char* name;
    ProgramFolder programFolder;
    Value configHome;
    Value home;
    std::string expected; // relative to the tree; "app" is the program's folder
};

// With a tree at /tmp/t, "@/config/" becomes "/tmp/t/config/". A text without "@" passes through
// unchanged, which is how the rows with relative names stay relative.
std::string expand(const test::TempTree& tree, const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '@' ? tree.root() : std::string(1, c);
    return out;
}

// Keeps unset apart from empty: std::nullopt stays std::nullopt, while "" stays an empty text, and
// the table has a row for each.
Value expand(const test::TempTree& tree, const Value& value) {
    return value ? Value(expand(tree, *value)) : std::nullopt;
}

// The stream is a temporary, so the file is closed before it is removed. The removal also runs
// after a failed open, where it finds nothing to do.
bool canMakeFileIn(const std::string& folder) {
    const std::string probe = folder + "/probe";
    bool made = static_cast<bool>(std::ofstream(probe));
    std::remove(probe.c_str());
    return made;
}

TEST(DefaultProjectFolder, BesideTheProgramWhereItsFolderMayBeWrittenElseInTheUsersSettings) {
    const PlaceRow rows[] = {
        {"a build folder or an unpacked archive", ProgramFolder::Writable, "@/config", "@/home", "app"},
        {"installed, the settings folder named", ProgramFolder::NoWritePermission, "@/config", "@/home",
         "config/korvalinde"},
        {"installed, the name with a trailing separator", ProgramFolder::NoWritePermission, "@/config/",
         "@/home", "config/korvalinde"},
        {"installed, no settings folder named", ProgramFolder::NoWritePermission, std::nullopt, "@/home",
         "home/.config/korvalinde"},
        {"installed, an empty name", ProgramFolder::NoWritePermission, "", "@/home",
         "home/.config/korvalinde"},
        {"installed, a relative name counts as none", ProgramFolder::NoWritePermission, "config", "@/home",
         "home/.config/korvalinde"},
        {"installed, no home either", ProgramFolder::NoWritePermission, std::nullopt, std::nullopt, "app"},
        {"installed, a relative home counts as none", ProgramFolder::NoWritePermission, std::nullopt, "home",
         "app"},
        {"a read-only file system, even for root", ProgramFolder::ReadOnlyMount, "@/config", "@/home",
         "config/korvalinde"},
    };
    ASSERT_TRUE(faults::enterPrivateMountNamespace());
    for (const PlaceRow& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempTree tree;
        const std::string app = tree.folder("app");
        test::ScopedVariable configHome("XDG_CONFIG_HOME", expand(tree, row.configHome));
        test::ScopedVariable home("HOME", expand(tree, row.home));
        // Both guards are declared after the tree and so are destroyed before it, which ends the
        // mount and the dropped capabilities while the folders still exist.
        std::optional<faults::ReadOnlyBind> readOnly;
        std::optional<faults::WithoutFileCapabilities> withoutCapabilities;
        // Root's file capabilities override mode 0555, so that state needs them dropped too. A
        // read-only mount refuses writes whatever the capabilities are, so that row keeps them.
        if (row.programFolder == ProgramFolder::NoWritePermission) {
            ASSERT_EQ(::chmod(app.c_str(), 0555), 0);
            withoutCapabilities.emplace();
            ASSERT_TRUE(withoutCapabilities->dropped());
        } else if (row.programFolder == ProgramFolder::ReadOnlyMount) {
            readOnly.emplace(app);
            ASSERT_TRUE(readOnly->mounted());
        }
        // Tests the setup itself: if the folder's state did not take hold, a wrong place below
        // would say nothing about the choice.
        ASSERT_EQ(canMakeFileIn(app), row.programFolder == ProgramFolder::Writable);

        EXPECT_EQ(DefaultProjectFolder(app), tree.path(row.expected));
    }
}

TEST(DefaultProjectFolder, ASaveMakesTheSettingsFolderWithItsParents) {
    test::TempTree tree;
    const std::string app = tree.folder("app");
    test::ScopedVariable configHome("XDG_CONFIG_HOME", std::nullopt);
    test::ScopedVariable home("HOME", tree.path("home"));
    ASSERT_EQ(::chmod(app.c_str(), 0555), 0);
    faults::WithoutFileCapabilities withoutCapabilities;
    ASSERT_TRUE(withoutCapabilities.dropped());

    EXPECT_EQ(DefaultProjectFolder(app), tree.path("home/.config/korvalinde"));
    EXPECT_FALSE(tree.exists("home")) << "forming the place makes nothing";
    EXPECT_EQ(MakeDefaultProjectFolder(app), tree.path("home/.config/korvalinde"));
    EXPECT_TRUE(canMakeFileIn(tree.path("home/.config/korvalinde")));
    // The folder exists by now, so a second call must accept it and return the same path instead
    // of failing.
    EXPECT_EQ(MakeDefaultProjectFolder(app), tree.path("home/.config/korvalinde")) << "made once, then found";
}

} // namespace
} // namespace kvl
