/*
 * Maps errno values to a short Japanese reason, with codes that mean the same to the user sharing
 * one text. Other codes get the system's own text with the number appended.
 */
#include "platform/system_error_text.h"

#include <QString>

#include <cerrno>
#include <cstring>

namespace numora {

namespace {

Text fromQString(const QString& text) {
    // Copies the units, since utf16() points into the QString, which may be a temporary.
    return Text(reinterpret_cast<const char16_t*>(text.utf16()),
                static_cast<std::size_t>(text.size()));
}

}  // namespace

Text systemErrorText(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return u"アクセスが拒否されました";
        case EROFS:
            return u"読み取り専用のファイルシステムです";
        case ENAMETOOLONG:
            return u"名前が長すぎます";
        case EEXIST:
        // A rename onto a folder that is not empty may report either code.
        case ENOTEMPTY:
            return u"その名前の項目が既にあります";
        case EBUSY:
        case ETXTBSY:
            return u"使用中です";
        case EINVAL:
        case EILSEQ:
            return u"この名前はファイルシステムで使えません";
        case ENOENT:
        case ENOTDIR:
            return u"項目が見つかりません";
        case ENOSPC:
        case EDQUOT:
            return u"ディスクに空きがありません";
        case EIO:
            return u"読み書きに失敗しました";
        default:
            break;
    }
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which may or may not be in the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    // The system's text is in the locale's encoding. arg() acts on the literal alone, so a "%1" in
    // that text would stay as it is.
    return fromQString(QString::fromLocal8Bit(text) + QStringLiteral(" (errno %1)").arg(error));
}

}  // namespace numora
