/*
 * Chooses the settings folder in two steps: settingsFolderFacts asks the system for access rights,
 * environment and home folder, and settingsFolderFor decides from those facts alone.
 * settingsFolder joins the two and makes the chosen folder when the program's own is not writable.
 */
#include "platform/settings_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "core/name_rules.h"
#include "platform/file_name_codec.h"
#include "platform/posix_file_system.h"
#include "platform/process_info.h"

namespace numora {

namespace {

bool isAbsolute(TextView path) {
    return !path.empty() && path.front() == u'/';
}

Text withSlash(Text folder) {
    // Needs a non-empty folder, as back() on an empty text is undefined; callers test isAbsolute
    // first.
    if (folder.back() != u'/') {
        folder += u'/';
    }
    return folder;
}

Text environmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value ? decodeFileName(value) : Text();
}

// The effective user's home folder in the user database; empty when there is none.
Text databaseHome() {
    const std::optional<UserRecord> user = effectiveUserRecord();
    return user ? user->home : Text();
}

}  // namespace

Text settingsFolderFor(const SettingsFolderFacts& facts) {
    const Text programFolder = directoryPrefix(facts.executablePath, PathStyle::Posix);
    if (facts.programFolderWritable) {
        return programFolder;
    }
    // The configuration folder goes before the home folder. A relative configHome such as "conf"
    // is passed over, so home /home/taro then gives /home/taro/.config/numora/.
    if (isAbsolute(facts.configHome)) {
        return withSlash(facts.configHome) + u"numora/";
    }
    if (isAbsolute(facts.home)) {
        return withSlash(facts.home) + u".config/numora/";
    }
    return programFolder;
}

SettingsFolderFacts settingsFolderFacts(TextView executablePath) {
    SettingsFolderFacts facts;
    facts.executablePath = Text(executablePath);
    facts.programFolderWritable = folderWritable(directoryPrefix(executablePath, PathStyle::Posix));
    facts.configHome = environmentPath("XDG_CONFIG_HOME");
    facts.home = environmentPath("HOME");
    // A relative HOME is replaced as well as an unset one.
    if (!isAbsolute(facts.home)) {
        facts.home = databaseHome();
    }
    return facts;
}

bool folderWritable(TextView folder) {
    // Keeps back() below from running on an empty string.
    if (folder.empty()) {
        return false;
    }
    // The trailing slash makes anything but a folder fail.
    std::string bytes = encodeFileName(folder);
    if (bytes.back() != '/') {
        bytes += '/';
    }
    // Making a file in a folder takes both write and search permission. AT_EACCESS checks the
    // effective user, where the default would check the real one.
    return ::faccessat(AT_FDCWD, bytes.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool makeFolders(TextView folder) {
    return posix::makePrivateFolders(encodeFileName(folder));
}

Text settingsFolder(TextView executablePath) {
    const SettingsFolderFacts facts = settingsFolderFacts(executablePath);
    Text folder = settingsFolderFor(facts);
    if (!facts.programFolderWritable) {
        // The result is not checked here: a folder that could not be made shows when the settings
        // are written.
        makeFolders(folder);
    }
    return folder;
}

}  // namespace numora
