// Where the settings file lies. Beside the executable wherever the user may write there, as
// the program always has; in the user's configuration folder where the program's folder
// cannot be written (a system-wide install, whose folder belongs to root), so that closing
// the window does not fail only because of where the program was installed.
#pragma once

#include "core/text.h"

namespace numora {

// What the choice depends on, as the system tells it.
struct SettingsFolderFacts {
    Text executablePath;         // the running executable's full path
    bool programFolderWritable;  // the user may make and rename files in its folder
    Text configHome;             // $XDG_CONFIG_HOME; empty when unset
    Text home;                   // $HOME, else the home folder in the user database
};

// The folder of the settings file, with its trailing slash:
//   /home/taro/apps/numora  writable                      ->  /home/taro/apps/
//   /usr/lib/numora/numora  not writable, configHome /c   ->  /c/numora/
//   /usr/lib/numora/numora  not writable, home /home/taro ->  /home/taro/.config/numora/
// A configuration or home folder that is empty or relative counts as unknown; with neither
// known, the program's folder stays the choice (writing there then fails and says so).
Text settingsFolderFor(const SettingsFolderFacts& facts);

// The facts of this process for the executable at executablePath.
SettingsFolderFacts settingsFolderFacts(TextView executablePath);

// True when the user this process runs as may create files in folder (an existing folder
// that is searchable and writable for the effective user, on a writable file system).
bool folderWritable(TextView folder);

// Makes folder and any missing folders above it; the folders it makes are private to the
// user (mode 0700). True when the folder exists afterwards.
bool makeFolders(TextView folder);

// The settings folder of this process: settingsFolderFor(settingsFolderFacts(...)). A
// configuration folder chosen is made at once, so that the write at close finds it.
Text settingsFolder(TextView executablePath);

}  // namespace numora
