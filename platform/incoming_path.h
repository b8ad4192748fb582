// A path handed to the program from outside, as bytes (a program argument, the path of a
// dropped file address), made into the path of an entry: decoded losslessly (see
// file_name_codec.h), with trailing slashes dropped. On Linux a trailing slash is no part
// of a name: "photos/" (as a shell's completion writes it) names the folder photos, and
// its entry must show and rename "photos". The root stays the root.
//
//   "photos/"  -> u"photos"      "/tmp/a//"  -> u"/tmp/a"      "/"  -> u"/"      "//"  -> u"/"
#pragma once

#include <string_view>

#include "core/text.h"

namespace numora {

Text incomingPath(std::string_view bytes);

}  // namespace numora
