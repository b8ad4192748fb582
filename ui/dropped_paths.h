// The paths of files and folders dropped on the window. A drop names them as file URLs whose
// paths are the file names' bytes, percent-encoded; they are decoded to bytes and then with
// the file-name codec, so a name that is not valid UTF-8 survives unchanged.
//
//   file:///tmp/a%FF.txt   ->   u"/tmp/a\xDCFF.txt"
//
// Addresses that are not local files are passed over.
#pragma once

#include <QList>
#include <QUrl>

#include <vector>

#include "core/text.h"

namespace numora {

std::vector<Text> droppedPaths(const QList<QUrl>& urls);

}  // namespace numora
