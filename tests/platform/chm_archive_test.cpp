/*
 * Tests the reader of compiled help files against the help file made by the build and the sources
 * it was made from. The first tests compare the archive's file list, its header texts and the
 * bytes of chosen pages with the source folder. The others open a copy under a folder name that is
 * not UTF-8 and check that unusable paths give a null archive.
 */
#include "platform/chm_archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

#include "platform/file_name_codec.h"

namespace numora {
namespace {

// Both paths are fixed when the tests are compiled, so the help file must already be built when
// they run.
const QString kBuiltHelp = QStringLiteral(NUMORA_BUILT_HELP_FILE);
const QString kHelpSources = QStringLiteral(NUMORA_HELP_SOURCE_DIR);

std::unique_ptr<ChmArchive> openBuiltHelp() {
    return ChmArchive::open(kBuiltHelp.toStdU16String());
}

TEST(BuiltHelpFile, HoldsEveryPageOfTheHelpSources) {
    const auto archive = openBuiltHelp();
    ASSERT_NE(archive, nullptr) << kBuiltHelp.toStdString();

    QStringList sourcePages = QDir(kHelpSources).entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_FALSE(sourcePages.isEmpty());
    // The folder gives bare names while the archive lists its files from its root, so index.html
    // must become /index.html before the two can be compared.
    for (QString& page : sourcePages) {
        page.prepend(u'/');
    }
    const QStringList files = archive->files();
    QStringList builtPages = files.filter(QStringLiteral(".html"));
    // Both lists are sorted because only the set of pages matters, not the order in which the
    // archive stores them.
    sourcePages.sort();
    builtPages.sort();
    EXPECT_EQ(builtPages, sourcePages);
    for (const char* other : {"/numora.hhc", "/help.css", "/about.png"}) {
        EXPECT_TRUE(files.contains(QLatin1StringView(other))) << other;
    }

    EXPECT_EQ(archive->title(), QStringLiteral("Numora ヘルプ"));
    EXPECT_EQ(archive->contentsFile(), QStringLiteral("numora.hhc"));
    EXPECT_EQ(archive->defaultTopic(), QStringLiteral("index.html"));
}

TEST(BuiltHelpFile, GivesBackEachPageAsWritten) {
    const auto archive = openBuiltHelp();
    ASSERT_NE(archive, nullptr);
    // These names have no leading slash, whereas the picture below is read with one: read accepts
    // both forms.
    for (const char* page : {"serial.html", "settings.html", "numora.hhc"}) {
        QFile source(kHelpSources + u'/' + QLatin1StringView(page));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << page;
        const std::optional<QByteArray> stored = archive->read(QLatin1StringView(page));
        ASSERT_TRUE(stored.has_value()) << page;
        EXPECT_EQ(*stored, source.readAll()) << page;
    }
    const std::optional<QByteArray> picture = archive->read(QStringLiteral("/about.png"));
    ASSERT_TRUE(picture.has_value());
    // The picture is checked by its PNG signature only.
    EXPECT_TRUE(picture->startsWith("\x89PNG"));
    // A file the archive does not hold gives an empty optional, which differs from a stored file
    // of no bytes.
    EXPECT_FALSE(archive->read(QStringLiteral("/missing.html")).has_value());
}

TEST(ChmArchive, OpensAHelpFileWhoseFolderNameIsNotUtf8) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // The folder "ヘルプ\xFF": its last byte is no UTF-8; the codec keeps it as U+DCFF.
    const std::string folder =
        temp.path().toStdString() + "/\xE3\x83\x98\xE3\x83\xAB\xE3\x83\x97\xFF";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    {
        // The inner block closes both streams, so the copy is completely written before the
        // archive is opened.
        std::ifstream in(kBuiltHelp.toStdString(), std::ios::binary);
        std::ofstream out(folder + "/numora.chm", std::ios::binary);
        out << in.rdbuf();
    }
    const Text path = decodeFileName(folder + "/numora.chm");
    // Makes sure the path really carries the undecodable byte; otherwise the test would pass
    // without trying it.
    ASSERT_NE(path.find(u'\xDCFF'), Text::npos);
    const auto archive = ChmArchive::open(path);
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->read(QStringLiteral("index.html")).has_value());
    // QTemporaryDir cannot remove a name that is not UTF-8.
    std::filesystem::remove_all(folder);
}

TEST(ChmArchive, RefusesWhatIsNoHelpFile) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QFile text(temp.filePath(QStringLiteral("numora.chm")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("<html>not compiled</html>\n");
    text.close();
    // Three kinds of failure must all give null: a file with other content, a path that does not
    // exist, and a folder.
    for (const QString& path :
         {text.fileName(), temp.filePath(QStringLiteral("absent.chm")), temp.path()}) {
        EXPECT_EQ(ChmArchive::open(path.toStdU16String()), nullptr) << path.toStdString();
    }
}

}  // namespace
}  // namespace numora
