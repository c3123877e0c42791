/*
 * Joins the project reader to the file system and judges what came back. Opening a project and
 * loading one at start-up share ReadProjectFile but differ in strictness: the first demands three
 * lines and an unbroken read, the second is content with a matching signature. Saving takes
 * finished bytes and writes them to two places.
 */
#include "project_store.h"

#include "fs/fs.h"

namespace kvl {

std::string DefaultProjectFile(const std::string& folder, std::string_view signature) {
    return folder + fs::FolderSeparator + std::string(signature);
}

ProjectLines ReadProjectFile(const std::string& path, std::string_view signature, bool& failed) {
    ProjectLineReader reader(signature.size());
    fs::NativeError error =
        fs::readFile(path, [&reader](std::string_view bytes) { return reader.feed(bytes); });
    failed = error != 0;
    return error ? reader.broken() : reader.finish();
}

OpenedProject OpenProjectFile(const std::string& path, std::string_view signature) {
    bool failed = false;
    ProjectLines read = ReadProjectFile(path, signature, failed);
    // Judged before failed, so a wrong first line that was read completely gives NotProject even
    // if the read broke off later.
    if (read.count > 0 && read.lines[0] != signature)
        return {OpenVerdict::NotProject, {}};
    if (failed)
        return {};
    if (read.count < 3)
        return {OpenVerdict::NotProject, {}};
    return {OpenVerdict::Folders, {read.lines[1], read.lines[2], std::move(read.settings)}};
}

std::optional<ProjectFolders> LoadProjectFile(const std::string& path, std::string_view signature) {
    if (!fs::ordinaryFileExists(path))
        return std::nullopt;
    bool failed = false;
    ProjectLines read = ReadProjectFile(path, signature, failed);
    if (read.count == 0 || read.lines[0] != signature)
        return std::nullopt;
    // Folders that were not read are still the empty strings ProjectLines starts with.
    return ProjectFolders{read.lines[1], read.lines[2], std::move(read.settings)};
}

bool SaveProjectFiles(const std::string& chosenFile, const std::string& defaultFile,
                      const std::string& bytes) {
    bool opened = false;
    const bool saved = fs::writeFileReplacing(chosenFile, bytes, opened) == 0;
    // The second call reuses opened, and its result is dropped; saved already holds the answer for
    // the chosen file.
    if (opened)
        fs::writeFileReplacing(defaultFile, bytes, opened);
    return saved;
}

} // namespace kvl
