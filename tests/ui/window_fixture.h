// A real main window on the offscreen platform, shown and active, with every modal message
// answered by the test: the hook records what the box showed and presses its one button.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "qt_printers.h"
#include "ui/main_window.h"
#include "ui/user_messages.h"

namespace numora::testing {

struct ShownMessage {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setModalHookForTests([this](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isVisible());
            ASSERT_TRUE(box->isModal());
            QStringList buttons;
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text();
            }
            shown.push_back({box->windowTitle(), box->text(), box->icon(), buttons});
            ASSERT_FALSE(box->buttons().isEmpty());
            box->buttons().front()->click();
        });
    }

    void TearDown() override {
        window.reset();
        setModalHookForTests({});
    }

    void open(std::vector<Text> parameters = {}) {
        window = std::make_unique<TForm1>(std::move(parameters));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <typename T>
    T* child(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QAbstractItemModel* model() const { return child<QAbstractItemView>("ListView1")->model(); }

    QStringList column(int c) const {
        QStringList texts;
        QAbstractItemModel* m = model();
        for (int row = 0; row < m->rowCount(); ++row) {
            texts << m->index(row, c).data().toString();
        }
        return texts;
    }

    std::unique_ptr<TForm1> window;
    std::vector<ShownMessage> shown;
};

// A window beside a temporary folder of real files.
class FolderWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // Makes the file `name` in the folder, holding its own name; its full path.
    QString createFile(const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(name.toUtf8());
        return file.fileName();
    }

    QTemporaryDir dir;
};

}  // namespace numora::testing
