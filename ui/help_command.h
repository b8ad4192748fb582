// The Help command: the help file "numora.chm" beside the executable, opened in the
// program's help viewer, or the error dialog when it is not there.
#pragma once

#include "core/text.h"

class QWidget;

namespace numora {

class HelpViewer;

inline constexpr char16_t kHelpFileName[] = u"numora.chm";

// The help file of the executable at `executablePath`: its folder + "numora.chm".
//   /opt/numora/numora  ->  /opt/numora/numora.chm
Text helpFilePathFor(TextView executablePath);

// Runs the Help command for the executable at `executablePath`, on behalf of `owner` (the
// main window, which owns the viewer and the error dialog).
//   - a file (links followed) at the help file path: the viewer shows it, with its contents
//     pane; a second Help shows the same file again in the same viewer, brought to the front;
//   - nothing there, or a folder of that name: the error dialog "ヘルプファイルnumora.chmが
//     見つかりません";
//   - a file that cannot be read as a help file: nothing happens.
// Returns the viewer when it shows the file, else null.
HelpViewer* runHelpCommand(QWidget* owner, TextView executablePath);

}  // namespace numora
