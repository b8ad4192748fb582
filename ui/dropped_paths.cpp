/*
 * Turns dropped addresses into paths in the order given; the result is shorter than the input when
 * some are not local files.
 */
#include "ui/dropped_paths.h"

#include <QByteArray>

#include "platform/file_name_codec.h"

namespace numora {

std::vector<Text> droppedPaths(const QList<QUrl>& urls) {
    std::vector<Text> paths;
    paths.reserve(static_cast<std::size_t>(urls.size()));
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            continue;
        }
        // QUrl::toLocalFile would turn bytes that are not UTF-8 into replacement characters.
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        // The fully encoded path is plain ASCII, so toLatin1() loses nothing, and %FF becomes the
        // single byte 0xFF.
        paths.push_back(decodeFileName(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    }
    return paths;
}

}  // namespace numora
