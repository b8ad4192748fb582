#include "ui/add_files_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "ui/dialog_place.h"

namespace numora {

namespace {

QString addLabel() {
    return QStringLiteral("追加");
}

}  // namespace

AddFilesDialog::AddFilesDialog(QWidget* parent, const QString& folder)
    : QFileDialog(parent, QStringLiteral("ファイルを追加"),
                  folder.isEmpty() ? QDir::homePath() : folder) {
    setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::Accept, addLabel());
    // The file dialog renames its button 開く whenever what is chosen names a folder (selected
    // in the list, typed, or once it has learnt that a chosen name is a folder), to say that
    // it would go there. Here the button takes the folder, so it keeps its own name, put back
    // whenever it is about to be painted.
    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        addButton_ = buttons->button(QDialogButtonBox::Open);
    }
    if (addButton_ != nullptr) {
        addButton_->installEventFilter(this);
    }
}

bool AddFilesDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == addButton_ && event->type() == QEvent::Paint &&
        addButton_->text() != addLabel()) {
        addButton_->setText(addLabel());
    }
    return QFileDialog::eventFilter(watched, event);
}

QList<QUrl> AddFilesDialog::chosenItems() const {
    QList<QUrl> urls;
    for (const QString& path : selectedFiles()) {
        urls << QUrl::fromLocalFile(path);
    }
    return urls;
}

// The file dialog in this mode opens a chosen folder instead of taking it. Here every chosen
// item is taken once all exist, folders with the files, but for one folder typed into the
// name field and confirmed there: that is the way to go to a folder by its path. Anything
// else (nothing chosen, a name that does not exist) goes to the file dialog's own handling,
// which opens the folder or says what is missing.
void AddFilesDialog::accept() {
    const QStringList chosen = selectedFiles();
    const auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const bool typedFolder = chosen.size() == 1 && QFileInfo(chosen.front()).isDir() &&
                             nameEdit != nullptr && nameEdit->hasFocus();
    const bool allExist = std::all_of(chosen.begin(), chosen.end(),
                                      [](const QString& path) { return QFileInfo::exists(path); });
    if (chosen.isEmpty() || typedFolder || !allExist) {
        QFileDialog::accept();
        return;
    }
    QDialog::accept();
}

QList<QUrl> chooseItemsToAdd(QWidget* parent, QString& folder) {
    AddFilesDialog dialog(parent, folder);
    placeOver(&dialog, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    folder = dialog.directory().absolutePath();
    return dialog.chosenItems();
}

}  // namespace numora
