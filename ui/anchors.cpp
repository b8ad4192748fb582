/*
 * Each placement starts from the bounds stored by add(), not from the control's present ones, so
 * repeated calls of apply() do not add up.
 */
#include "ui/anchors.h"

namespace numora {

void Anchors::add(QWidget* control, Anchor anchor) {
    anchored_.push_back({control, anchor, control->geometry()});
}

void Anchors::apply(int delta) const {
    for (const Anchored& a : anchored_) {
        if (a.control == nullptr) {
            continue;
        }
        QRect bounds = a.designBounds;
        switch (a.anchor) {
            case Anchor::LeftTop:
                break;
            case Anchor::LeftTopRight:
                // A design width of 100 with delta -130 gives 0, not -30.
                bounds.setWidth(qMax(bounds.width() + delta, 0));
                break;
            case Anchor::TopRight:
                bounds.translate(delta, 0);
                break;
        }
        a.control->setGeometry(bounds);
    }
}

}  // namespace numora
