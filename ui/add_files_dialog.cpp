#include "ui/add_files_dialog.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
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
    // in the list, or typed), to say that it would go there. Here the button takes the folder,
    // so it keeps its own name: put back once the dialog has handled the change, before
    // anything is painted.
    auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (nameEdit != nullptr) {
        connect(nameEdit, &QLineEdit::textChanged, this, &AddFilesDialog::keepAddLabel,
                Qt::QueuedConnection);
    }
    if (list != nullptr && list->selectionModel() != nullptr) {
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &AddFilesDialog::keepAddLabel, Qt::QueuedConnection);
    }
}

void AddFilesDialog::keepAddLabel() {
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (QPushButton* add = buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr) {
        add->setText(addLabel());
    }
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
