/*
 * Gives each object its own randomly named folder under the system's temporary directory and
 * removes it with the object. Names come in as UTF-8 with '/' separators; path() turns them into
 * full native paths, and the methods that touch files build on it.
 */
#include "temp_tree.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

namespace kvl::test {

namespace stdfs = std::filesystem;

namespace {

std::string localised(std::string_view relative) {
    std::string out(relative);
    for (char& c : out)
        if (c == '/')
            c = fs::FolderSeparator;
    return out;
}

// Going through u8string marks the bytes as UTF-8; a plain std::string would be read in the
// platform's narrow encoding, which on Windows may differ.
stdfs::path asPath(const std::string& bytes) {
    return stdfs::path(std::u8string(bytes.begin(), bytes.end()));
}

} // namespace

TempTree::TempTree() {
    std::random_device random;
    stdfs::path base = stdfs::temp_directory_path();
    for (;;) {
        std::ostringstream name;
        name << "kvl-test-" << std::hex << random() << random();
        stdfs::path candidate = base / name.str();
        std::error_code error;
        // False without an error means the name is already taken, so the loop draws another; a
        // real error throws instead of looping forever.
        if (stdfs::create_directory(candidate, error)) {
            auto text = candidate.u8string();
            root_.assign(text.begin(), text.end());
            return;
        }
        if (error)
            throw stdfs::filesystem_error("temporary folder", candidate, error);
    }
}

TempTree::~TempTree() {
    std::error_code error;
    // Missing access rights would stop the walk and the removal, so the root gets them first, and
    // each folder before increment descends into it. Error codes are used because a destructor
    // must not throw.
    stdfs::permissions(asPath(root_), stdfs::perms::owner_all, stdfs::perm_options::add, error);
    for (auto it = stdfs::recursive_directory_iterator(asPath(root_), error);
         !error && it != stdfs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        // Setting permissions follows links, so a link out of the tree would change its target's
        // rights.
        if (!it->is_symlink())
            stdfs::permissions(it->path(), stdfs::perms::owner_all, stdfs::perm_options::add, ignored);
    }
    stdfs::remove_all(asPath(root_), error);
}

std::string TempTree::path(std::string_view relative) const {
    if (relative.empty())
        return root_;
    return root_ + fs::FolderSeparator + localised(relative);
}

std::string TempTree::folder(std::string_view relative) const {
    std::string full = path(relative);
    stdfs::create_directories(asPath(full));
    return full;
}

std::string TempTree::file(std::string_view relative, std::string_view bytes, fs::FileTime modified) const {
    std::string full = path(relative);
    stdfs::create_directories(asPath(full).parent_path());
    {
        // The inner scope closes the stream before the time is set; a later flush would overwrite
        // that time.
        std::ofstream out(asPath(full), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            ADD_FAILURE() << "could not write " << full;
    }
    EXPECT_EQ(fs::setModifiedTime(full, modified), 0) << full;
    return full;
}

std::string TempTree::read(std::string_view relative) const {
    std::ifstream in(asPath(path(relative)), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool TempTree::exists(std::string_view relative) const {
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling link counts as existing.
    return stdfs::exists(stdfs::symlink_status(asPath(path(relative)), error));
}

fs::FileFacts TempTree::facts(std::string_view relative) const {
    fs::FileFacts out;
    EXPECT_EQ(fs::readFacts(path(relative), out), 0) << path(relative);
    return out;
}

} // namespace kvl::test
