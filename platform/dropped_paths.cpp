/*
 * Turns URLs into local paths through one strict test, fileAddressPath, which droppedPaths applies
 * to each URL in turn, leaving out those that fail. hasFileAddresses looks at the scheme alone, so
 * it can be true while droppedPaths returns an empty list.
 */
#include "platform/dropped_paths.h"

#include <QByteArray>

#include <algorithm>

#include "platform/incoming_path.h"

namespace numora {

namespace {

bool isFileAddress(const QUrl& url) {
    return url.scheme().compare(QLatin1StringView("file"), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<Text> fileAddressPath(const QUrl& url) {
    // QUrl gives port -1 when the address names none, so even an explicit port refuses it.
    if (!isFileAddress(url) || !url.isValid() || url.hasQuery() || url.hasFragment() ||
        !url.userInfo().isEmpty() || url.port() != -1) {
        return std::nullopt;
    }
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1StringView("localhost"), Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    // QUrl::toLocalFile would turn bytes that are not UTF-8 into replacement characters.
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // Tested on the decoded bytes, because "%00" turns into a zero byte only there.
    if (!bytes.startsWith('/') || bytes.contains('\0')) {
        return std::nullopt;
    }
    return incomingPath(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool hasFileAddresses(const QList<QUrl>& urls) {
    return std::any_of(urls.begin(), urls.end(), isFileAddress);
}

std::vector<Text> droppedPaths(const QList<QUrl>& urls) {
    std::vector<Text> paths;
    paths.reserve(static_cast<std::size_t>(urls.size()));
    for (const QUrl& url : urls) {
        if (std::optional<Text> path = fileAddressPath(url)) {
            paths.push_back(std::move(*path));
        }
    }
    return paths;
}

}  // namespace numora
