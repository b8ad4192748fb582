// The program's messages to the user, exactly as the user reads them.
#pragma once

#include "core/text.h"

namespace numora::messages {

inline constexpr char16_t kBadStartNumber[] = u"\r\n連番開始番号に0以上の整数を入れてください";
inline constexpr char16_t kEmptySearchText[] = u"置換したい文字列に入力してください";
inline constexpr char16_t kUpdateFirst[] =
    u"\r\n更新ボタンを押してファイル名を決定してから、もう一度変換ボタンを押してください。";
inline constexpr char16_t kConvertFailed[] = u"ファイル名の変換に失敗したファイルがあります";
inline constexpr char16_t kHelpNotFoundHead[] = u"ヘルプファイル";
inline constexpr char16_t kHelpNotFoundTail[] = u"が見つかりません";
inline constexpr char16_t kCannotWrite[] = u"%s に書き込めません";
inline constexpr char16_t kUndoFailed[] = u"元に戻せなかったファイルがあります";
inline constexpr char16_t kUnfinishedRun[] =
    u"前回の変換が途中で終わっています。名前を元に戻しますか？";

}  // namespace numora::messages
