// The program's messages to the user, exactly as the user reads them.
#pragma once

#include "core/text.h"

namespace numora::messages {

inline constexpr char16_t kBadStartNumber[] = u"\r\n連番開始番号に0以上の整数を入れてください";
inline constexpr char16_t kEmptySearchText[] = u"置換したい文字列に入力してください";
inline constexpr char16_t kUpdateFirst[] =
    u"\r\n更新ボタンを押してファイル名を決定してから、もう一度変換ボタンを押してください。";
// The tooltip of the new names while they are out of date (see core/preview_state.h).
inline constexpr char16_t kPreviewStale[] =
    u"入力が変わりました。更新を押すと変換後の名前を作り直します";
inline constexpr char16_t kConvertFailed[] = u"ファイル名の変換に失敗したファイルがあります";
inline constexpr char16_t kHelpNotFoundHead[] = u"ヘルプファイル";
inline constexpr char16_t kHelpNotFoundTail[] = u"が見つかりません";
inline constexpr char16_t kCannotWrite[] = u"%s に書き込めません";
inline constexpr char16_t kUndoFailed[] = u"元に戻せなかったファイルがあります";
inline constexpr char16_t kUnfinishedRun[] =
    u"前回の変換が途中で終わっています。名前を元に戻しますか？";
// 変換の履歴: taking back a run of another window that is still open.
inline constexpr char16_t kUndoOtherWindowsRun[] =
    u"この変換は開いている別のウィンドウで行われました。名前を元に戻しますか？";
// The addresses on the command line that name no file of this machine
// (platform/command_line_args.h). %s is the addresses, one a line, as they were given.
inline constexpr char16_t kAddressesRefused[] =
    u"次のアドレスはこのコンピューターのファイルとして開けないため、リストに入れませんでした：\n%s";

// The journal (core/run_journal.h). %s is the journal's folder or file.
inline constexpr char16_t kJournalUnwritable[] =
    u"%s に変換の記録を書き込めないため、変換しませんでした";
inline constexpr char16_t kJournalStopped[] =
    u"%s に変換の記録を書き込めなくなったため、変換を途中で止めました";
inline constexpr char16_t kRestoreJournalUnwritable[] =
    u"%s に記録を書き込めないため、名前を元に戻せませんでした";
inline constexpr char16_t kUnfinishedRunDamaged[] =
    u"前回の変換が途中で終わっています。その記録 %s "
    u"は壊れています。読める分だけ名前を元に戻しますか？";
inline constexpr char16_t kJournalDamaged[] = u"変換の記録 %s は壊れています";
// Relative paths name nothing definite without the folder they started from.
inline constexpr char16_t kJournalRelative[] =
    u"変換の記録 %s は元の作業フォルダーが分からないため、名前を元に戻せません";
inline constexpr char16_t kJournalNotOwn[] =
    u"変換の記録 %s は他のユーザーのもの、または他のユーザーも書き込めるため、使いません";

}  // namespace numora::messages
