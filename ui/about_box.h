// The About box: the program's picture, name, version and credit in a small modal window,
// made from res/about.ui. It lives only while the About command shows it.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

namespace Ui {
class TAboutBox;
}

namespace numora {

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

protected:
    // Esc does nothing: the box has no cancel button. Enter presses the default OK button and
    // the close box closes it, as in any dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::TAboutBox> ui_;
};

// The About box while the About command shows it; null at all other times.
extern TAboutBox* AboutBox;

// Where the About box's outer top-left corner goes: centred over the owner's outer frame,
// then moved as little as makes the whole box lie inside the work area of the owner's screen
// (its left and top edges first, where it is larger), as dialogs are placed (dialog_place.h).
//
//   owner (-200,-100 400x300),  box 249x118, work area (0,0 1920x1080)  ->  (0, 0)
//   owner (100,100 400x300),    box 249x118, work area (0,0 1920x1080)  ->  (175, 191)
//   owner (1800,1000 400x300),  box 249x118, work area (0,0 1920x1080)  ->  (1671, 962)
QPoint aboutBoxPosition(const QRect& ownerFrame, const QSize& boxSize, const QRect& workArea);

// The About command: creates a new About box with no parent, places it over `owner` (or on
// the middle of the screen without one), shows it modally and destroys it when it closes,
// also when showing it throws.
void showAboutBox(const QWidget* owner);

}  // namespace numora
