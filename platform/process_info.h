// Facts about the running program that the operating system knows.
#pragma once

#include <optional>

#include "core/text.h"

namespace numora {

// The full path of the running executable, from the operating system (/proc/self/exe),
// not from argv[0]. Empty if it cannot be read.
Text executablePath();

// Whether `process` is another running instance of this program (not this process): it lives
// and runs the same executable.
bool isOtherRunningInstance(int process);

// The effective user's entry in the user database: its name and home folder, decoded as file
// names (either may be empty). Nothing when there is no entry.
struct UserRecord {
    Text name;
    Text home;
};
std::optional<UserRecord> effectiveUserRecord();

// The logon name of the user the program runs as (the effective user's entry in the user
// database), decoded as a file name. Nothing when there is no entry or its name is empty.
std::optional<Text> logonName();

}  // namespace numora
