/*
 * Wraps one chmlib handle, which the object owns from open() until its destructor. open() reads
 * the #SYSTEM facts once, before the caller gets the archive, so the title, contents file and
 * default topic are stored strings, while read() and files() ask chmlib at each call. Object paths
 * are UTF-8 towards chmlib and QString towards the caller.
 */
#include "platform/chm_archive.h"

#include <chm_lib.h>

#include "platform/file_name_codec.h"

namespace numora {

namespace {

QString withLeadingSlash(const QString& objectPath) {
    return objectPath.startsWith(u'/') ? objectPath : u'/' + objectPath;
}

// A #SYSTEM text field: UTF-8 up to its terminating zero byte.
QString systemText(const QByteArray& field) {
    const qsizetype end = field.indexOf('\0');
    return QString::fromUtf8(end < 0 ? field : field.left(end));
}

// Goes from the last byte down, so bytes 34 12 give 0x1234. The caller must make sure that at +
// size lies within the array. The cast to unsigned char keeps a byte such as FF from being
// sign-extended.
quint32 littleEndian(const QByteArray& bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

}  // namespace

std::unique_ptr<ChmArchive> ChmArchive::open(TextView path) {
    const std::string bytes = encodeFileName(path);
    chmFile* file = chm_open(bytes.c_str());
    if (file == nullptr) {
        return nullptr;
    }
    // The object takes the handle at once, so it is closed even if reading #SYSTEM throws.
    // std::make_unique could not call the private constructor.
    std::unique_ptr<ChmArchive> archive(new ChmArchive(file));
    archive->readSystemObject();
    return archive;
}

ChmArchive::ChmArchive(chmFile* file) : file_(file) {}

ChmArchive::~ChmArchive() {
    chm_close(file_);
}

std::optional<QByteArray> ChmArchive::read(const QString& objectPath) const {
    chmUnitInfo unit{};
    const QByteArray path = withLeadingSlash(objectPath).toUtf8();
    if (chm_resolve_object(file_, path.constData(), &unit) != CHM_RESOLVE_SUCCESS) {
        return std::nullopt;
    }
    // The buffer may start uninitialised because a read of fewer bytes than the object's length
    // returns nothing below. An object of length 0 gives an empty array, which differs from
    // nothing.
    QByteArray content(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
    if (unit.length > 0) {
        const LONGINT64 got =
            chm_retrieve_object(file_, &unit, reinterpret_cast<unsigned char*>(content.data()), 0,
                                static_cast<LONGINT64>(unit.length));
        if (got != static_cast<LONGINT64>(unit.length)) {
            return std::nullopt;
        }
    }
    return content;
}

QStringList ChmArchive::files() const {
    QStringList paths;
    // A lambda without captures can serve as chmlib's C callback; the list therefore travels
    // through the context pointer.
    auto collect = [](chmFile*, chmUnitInfo* unit, void* context) -> int {
        static_cast<QStringList*>(context)->append(QString::fromUtf8(unit->path));
        return CHM_ENUMERATOR_CONTINUE;
    };
    chm_enumerate(file_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collect, &paths);
    return paths;
}

// #SYSTEM: a 4-byte version, then records of a 2-byte code, a 2-byte length and that many
// bytes. Code 0 names the contents file, 2 the default topic, 3 the title.
void ChmArchive::readSystemObject() {
    const std::optional<QByteArray> system = read(QStringLiteral("/#SYSTEM"));
    // Without the object the three strings simply stay empty, and the archive is still usable.
    if (!system) {
        return;
    }
    const QByteArray& bytes = *system;
    qsizetype at = 4;
    while (at + 4 <= bytes.size()) {
        const quint32 code = littleEndian(bytes, at, 2);
        const qsizetype length = littleEndian(bytes, at + 2, 2);
        // A record that runs past the end stops the reading, and fields already read are kept: at
        // 4, a length of 10 needs 18 bytes in all.
        if (at + 4 + length > bytes.size()) {
            break;
        }
        const QByteArray field = bytes.mid(at + 4, length);
        switch (code) {
            case 0:
                contentsFile_ = systemText(field);
                break;
            case 2:
                defaultTopic_ = systemText(field);
                break;
            case 3:
                title_ = systemText(field);
                break;
            default:
                break;
        }
        // Moves past records of other codes too, by their stated length. Even a length of 0
        // advances by 4, so the loop ends.
        at += 4 + length;
    }
}

}  // namespace numora
