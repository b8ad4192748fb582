// Dark palettes as desktops and programs set them, and a guard that puts the application's
// palette back when a test ends.
#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace numora::testing {

// Light text on dark grounds. `everyGroup`: the disabled colours too, as a desktop theme gives
// them; else only the active and inactive ones, as a program that darkens its palette by hand
// often does (the disabled colours stay those of the light palette).
inline QPalette darkPalette(bool everyGroup) {
    QPalette dark = QApplication::palette();
    const auto set = [&](QPalette::ColorGroup group) {
        dark.setColor(group, QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(group, QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
        dark.setColor(group, QPalette::Base, QColor(0x24, 0x24, 0x24));
        dark.setColor(group, QPalette::AlternateBase, QColor(0x30, 0x30, 0x30));
        dark.setColor(group, QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
        dark.setColor(group, QPalette::Button, QColor(0x35, 0x35, 0x35));
        dark.setColor(group, QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
        dark.setColor(group, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        dark.setColor(group, QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    };
    set(QPalette::Active);
    set(QPalette::Inactive);
    if (everyGroup) {
        set(QPalette::Disabled);
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    }
    return dark;
}

class PaletteGuard {
public:
    PaletteGuard() : before_(QApplication::palette()) {}
    ~PaletteGuard() { QApplication::setPalette(before_); }
    PaletteGuard(const PaletteGuard&) = delete;
    PaletteGuard& operator=(const PaletteGuard&) = delete;

private:
    QPalette before_;
};

}  // namespace numora::testing
