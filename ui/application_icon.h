// The program's icon, in every size the build renders (16 to 256 pixels).
#pragma once

#include <QIcon>

namespace numora {

QIcon applicationIcon();

}  // namespace numora
