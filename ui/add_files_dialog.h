// ファイルを追加...: a file dialog in which many files and folders are chosen at once, for
// the list to take in as it takes a drop.
//
// It is Qt's own file dialog, not the desktop's native one: a native dialog chooses either
// files or folders, never both in one go. In its list any mix of files and folders is
// selected (Ctrl+A selects them all) and 追加 takes them, folders as items of their own;
// a double click or Enter on a folder opens it, and so does a folder's path typed into the
// name field. The dialog never changes the disk (no new folder, no rename, no delete).
#pragma once

#include <QFileDialog>
#include <QList>
#include <QString>
#include <QUrl>

class QEvent;
class QPushButton;
class QWidget;

namespace numora {

class AddFilesDialog : public QFileDialog {
    Q_OBJECT

public:
    // Opens in `folder` (the user's home folder when it is empty).
    AddFilesDialog(QWidget* parent, const QString& folder);

    // The chosen items as file addresses, as a drop names them.
    QList<QUrl> chosenItems() const;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* addButton_ = nullptr;
};

// Shows the dialog and waits for it; the chosen items, none when it was cancelled. `folder`
// is where it opens and, once something was chosen, the folder it was chosen in, so the next
// use opens there again.
QList<QUrl> chooseItemsToAdd(QWidget* parent, QString& folder);

}  // namespace numora
