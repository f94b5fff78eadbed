#pragma once
// The program's own icon, drawn from its SVG in the resources at the sizes
// window managers ask for.
#include <QIcon>

namespace torv::ui {

QIcon AppIcon();

}  // namespace torv::ui
