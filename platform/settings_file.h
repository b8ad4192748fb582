// The per-user settings file: where it lies, and its integer values.
#pragma once

#include <cstdint>
#include <optional>

#include "core/text.h"

namespace numora {

// The file in folder (with its trailing slash) named after the user, or "default.ini"
// without a name:
//   /opt/numora/  taro    ->  /opt/numora/taro.ini
//   /opt/numora/  (none)  ->  /opt/numora/default.ini
Text settingsPathFor(TextView folder, const std::optional<Text>& userName);

// settingsPathFor with this process's logon name, in the settings folder that fits where
// its executable lies (beside it, or the user's configuration folder; settings_folder.h).
Text userSettingsPath();

// Tests make userSettingsPath() see another executable path and user (a test copy of the
// executable in a temporary folder); nothing resets to the real ones but nullopt.
struct ProcessIdentity {
    Text executablePath;
    std::optional<Text> userName;
};
void setProcessIdentityForTests(std::optional<ProcessIdentity> identity);

// One settings file, reached by its path at every access.
class SettingsFile {
public:
    explicit SettingsFile(Text path) : path_(std::move(path)) {}
    const Text& path() const { return path_; }

    // The stored integer, read in the forms of the start number (decimal in the signed 32-bit
    // range, hexadecimal as a 32-bit pattern); fallback when the value is missing or is not
    // such a number.
    std::int32_t readInteger(TextView section, TextView key, std::int32_t fallback) const;

    // Stores the value as decimal text. Raises RaisedError "<path> に書き込めません" when it
    // cannot be written.
    void writeInteger(TextView section, TextView key, std::int32_t value) const;

private:
    Text path_;
};

}  // namespace numora
