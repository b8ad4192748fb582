/*
 * Turns an entry's mark and a tense into an icon and a one-sentence Japanese tooltip. The tense
 * picks between past and conditional wording; each wording then switches on the mark's kind and,
 * for a refused name, on the parking flag and the system error. The helpers put names in corner
 * brackets and the system's reason in full-width ones. Apart from the two icons, built once and
 * kept, nothing is remembered between calls.
 */
#include "ui/entry_marks.h"

#include <cerrno>

#include "core/convert.h"
#include "platform/file_name_codec.h"
#include "platform/system_error_text.h"
#include "ui/qt_text.h"

namespace numora {

namespace {

QString quoted(TextView name) {
    return QStringLiteral("「%1」").arg(toQString(name));
}

// Builds the parking name from the new name plus the suffix, so it can be shown even where the
// item does not carry it.
QString parkingName(const Row& row) {
    return quoted(row.newName + Text(kParkingSuffix));
}

// The system's reason in brackets; nothing when no system call gave one.
QString reason(const EntryMark& mark) {
    if (mark.systemError == 0) {
        return {};
    }
    return QStringLiteral("（%1）").arg(toQString(systemErrorText(mark.systemError)));
}

QString didText(const EntryMark& mark, const Row& row, TextView path) {
    switch (mark.kind) {
        case MarkKind::Parked:
            // After Convert the row's present name is what the item is called now, so it is shown
            // instead of a parking name built afresh.
            return QStringLiteral(
                       "%1 は既に使われていたため、この項目は %2 という名前になっています。")
                .arg(quoted(row.newName), quoted(row.presentName));
        case MarkKind::Missing:
            return QStringLiteral("%1 が見つからなかったため、名前を変えていません。")
                .arg(quoted(path));
        case MarkKind::Refused:
            // This test comes first: with the flag set, the new name and the parking name were
            // both taken, so the message must name both. The reason stands before the full stop
            // and vanishes when the error is 0.
            if (mark.parkingName) {
                return QStringLiteral("%1 も %2 も使われていたため、名前を変えていません%3。")
                    .arg(quoted(row.newName), parkingName(row), reason(mark));
            }
            // No system call gave an error here: the name itself is ruled out for every item, so
            // there is no reason to append.
            if (mark.systemError == 0) {
                return QStringLiteral(
                           "%1 という名前はどの項目にも付けられないため、名前を変えていません。")
                    .arg(quoted(row.newName));
            }
            return QStringLiteral("%1 への名前の変更をファイルシステムが受け付けませんでした%2。")
                .arg(quoted(row.newName), reason(mark));
        case MarkKind::ListedTwice:
            return QStringLiteral(
                       "同じ項目がリストの上の行にもあり、その行の変換で %1 "
                       "という名前になりました。")
                .arg(quoted(row.presentName));
        case MarkKind::Stopped:
            return QStringLiteral("変換を途中で中止したため、名前を変えていません。");
        case MarkKind::None:
            break;
    }
    return {};
}

QString willText(const EntryMark& mark, const Row& row, TextView path) {
    switch (mark.kind) {
        case MarkKind::Parked:
            // Nothing has been renamed yet, so the parking name is a prediction. heldOutside tells
            // whether the new name is held by an item outside the list or by another entry in it.
            return QStringLiteral(
                       "%1 は%2が使っているため、変換するとこの項目は %3 という名前になります。")
                .arg(quoted(row.newName),
                     mark.heldOutside ? QStringLiteral("リストにない項目")
                                      : QStringLiteral("リストの別の項目"),
                     parkingName(row));
        case MarkKind::Missing:
            return QStringLiteral("%1 が見つからないため、変換しても名前は変わりません。")
                .arg(quoted(path));
        case MarkKind::Refused:
            if (mark.parkingName) {
                return QStringLiteral(
                           "%1 も %2 も使われているため、変換しても名前を変えられません。")
                    .arg(quoted(row.newName), parkingName(row));
            }
            if (mark.systemError == 0) {
                return QStringLiteral(
                           "%1 "
                           "という名前はどの項目にも付けられないため、変換しても名前は変わりません"
                           "。")
                    .arg(quoted(row.newName));
            }
            // The count shown is of the encoded name's bytes, not of its UTF-16 units: 100 kana
            // are 100 units but 300 bytes in UTF-8, over the limit of 255. This case must stay
            // ahead of the general one below, which would give only the system's reason.
            if (mark.systemError == ENAMETOOLONG) {
                return QStringLiteral(
                           "%1 は長すぎるため（%2 バイト、上限 255 "
                           "バイト）、変換しても名前を変えられません。")
                    .arg(quoted(row.newName))
                    .arg(encodeFileName(row.newName).size());
            }
            return QStringLiteral("%1 への名前の変更はファイルシステムが受け付けません%2。")
                .arg(quoted(row.newName), reason(mark));
        case MarkKind::ListedTwice:
            return QStringLiteral(
                "同じ項目がリストの上の行にもあるため、変換するとその行の新しい名前になります。");
        case MarkKind::Stopped:  // only Convert itself is stopped; a forecast never says so
        case MarkKind::None:
            break;
    }
    return {};
}

}  // namespace

QIcon markIcon(MarkTense tense) {
    // Both icons are built on the first call, whichever tense it asks for, and shared afterwards.
    // QIcon needs the application object, so that call must come after it exists.
    static const QIcon did = [] {
        QIcon icon;
        icon.addFile(QStringLiteral(":/pictures/mark-did-16.png"));
        icon.addFile(QStringLiteral(":/pictures/mark-did-32.png"));
        return icon;
    }();
    static const QIcon will = [] {
        QIcon icon;
        icon.addFile(QStringLiteral(":/pictures/mark-will-16.png"));
        icon.addFile(QStringLiteral(":/pictures/mark-will-32.png"));
        return icon;
    }();
    return tense == MarkTense::Did ? did : will;
}

// Only the texts for a missing item use the path; the others take their names from the row.
QString markText(const EntryMark& mark, MarkTense tense, const Row& row, TextView path) {
    return tense == MarkTense::Did ? didText(mark, row, path) : willText(mark, row, path);
}

}  // namespace numora
