// Anchors of child controls: how a control follows its parent when the window is resized.
//
// Each control is recorded with its bounds at the window's design width. When its parent is
// `delta` pixels wider than at design time, a control anchored left, top and right widens by
// delta; one anchored top and right moves right by delta; any other control stays put.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

namespace numora {

enum class Anchor { LeftTop, LeftTopRight, TopRight };

class Anchors {
public:
    // Records the control's current bounds as its design bounds.
    void add(QWidget* control, Anchor anchor);
    // Places every control for parents `delta` pixels wider than at design time.
    void apply(int delta) const;

private:
    struct Anchored {
        QPointer<QWidget> control;
        Anchor anchor;
        QRect designBounds;
    };
    std::vector<Anchored> anchored_;
};

}  // namespace numora
