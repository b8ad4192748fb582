// Reading a compiled HTML Help file (.chm) through chmlib: the files it holds, their bytes,
// and the facts its #SYSTEM object records (title, contents file, first page).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/text.h"

struct chmFile;

namespace numora {

class ChmArchive {
public:
    // Opens the file at `path` (any bytes the file-name codec can give back); null when chmlib
    // cannot read it as a CHM file.
    static std::unique_ptr<ChmArchive> open(TextView path);
    ~ChmArchive();
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    // The bytes of the object at `objectPath` ("/index.html"; a missing leading "/" is
    // supplied), or nothing when the archive holds no such file.
    std::optional<QByteArray> read(const QString& objectPath) const;

    // The paths of the ordinary files, as "/index.html", "/images/a.png": no directories and
    // none of the archive's own bookkeeping objects ("#SYSTEM", "$FIftiMain", "::DataSpace/...").
    QStringList files() const;

    // Recorded by the help compiler; empty when the archive does not say.
    const QString& title() const { return title_; }
    const QString& contentsFile() const { return contentsFile_; }  // e.g. "numora.hhc"
    const QString& defaultTopic() const { return defaultTopic_; }  // e.g. "index.html"

private:
    explicit ChmArchive(chmFile* file);
    void readSystemObject();

    chmFile* file_;
    QString title_;
    QString contentsFile_;
    QString defaultTopic_;
};

}  // namespace numora
