/*
 * Finds the current user's settings file and reads and writes integers in it. userSettingsPath
 * joins the folder from settingsFolder and a user name through settingsPathFor. A SettingsFile
 * holds just the path and goes through the profile functions at each access, so no value is cached
 * between calls.
 */
#include "platform/settings_file.h"

#include "core/messages.h"
#include "core/name_rules.h"
#include "core/raised_error.h"
#include "core/start_number.h"
#include "platform/process_info.h"
#include "platform/profile.h"
#include "platform/settings_folder.h"

namespace numora {

Text settingsPathFor(TextView folder, const std::optional<Text>& userName) {
    Text path(folder);
    // An empty name counts as none; it would otherwise give a file called ".ini".
    if (userName && !userName->empty()) {
        path += *userName;
        path += u".ini";
    } else {
        path += u"default.ini";
    }
    return path;
}

namespace {

std::optional<ProcessIdentity>& identityForTests() {
    static std::optional<ProcessIdentity> identity;
    return identity;
}

}  // namespace

void setProcessIdentityForTests(std::optional<ProcessIdentity> identity) {
    identityForTests() = std::move(identity);
}

Text userSettingsPath() {
    // Path and name are replaced together: a test identity without a name gives default.ini, not
    // the real logon name.
    if (const auto& identity = identityForTests()) {
        return settingsPathFor(settingsFolder(identity->executablePath), identity->userName);
    }
    return settingsPathFor(settingsFolder(executablePath()), logonName());
}

std::int32_t SettingsFile::readInteger(TextView section, TextView key,
                                       std::int32_t fallback) const {
    const Text text = readProfileString(path_, section, key);
    return parseIntegerText(text, IntegerRange::StoredInteger).value_or(fallback);
}

void SettingsFile::writeInteger(TextView section, TextView key, std::int32_t value) const {
    if (!writeProfileString(path_, section, key, decimalText(value))) {
        Text message = messages::kCannotWrite;
        // The 2 is the length of "%s". The message must contain it: otherwise find gives npos and
        // replace throws std::out_of_range.
        message.replace(message.find(u"%s"), 2, path_);
        throw RaisedError(std::move(message));
    }
}

}  // namespace numora
