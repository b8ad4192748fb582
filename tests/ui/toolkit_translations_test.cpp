// Qt's own texts in the window are Japanese: the edits' context menu as the user opens it.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

#include "ui/toolkit_translations.h"

namespace numora {
namespace {

TEST(ToolkitTranslations, TheEditContextMenuIsJapanese) {
    auto* app = qApp;
    const std::unique_ptr<QTranslator> translator(installToolkitTranslations(*app));
    ASSERT_NE(translator, nullptr) << "Qt's Japanese translations (qt6-translations-l10n)";

    QLineEdit edit(QStringLiteral("text"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    ASSERT_EQ(texts.size(), 7) << texts.join(u'|').toStdString();
    // Undo, Redo, Cut, Copy, Paste, Delete, Select All, each in Japanese with its access key.
    const QStringList english{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        EXPECT_NE(texts[i].left(english[i].size()), english[i]) << texts[i].toStdString();
        EXPECT_TRUE(std::any_of(texts[i].begin(), texts[i].end(), [](QChar c) {
            return c.unicode() >= 0x3000;
        })) << texts[i].toStdString();
    }
}

}  // namespace
}  // namespace numora
