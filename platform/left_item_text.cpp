/*
 * Turns the reason an item was left into Japanese text for display and indexes left items by old
 * name. The refused case also appends the system's error text.
 */
#include "platform/left_item_text.h"

#include "platform/system_error_text.h"

namespace numora {

Text leftReasonText(const LeftItem& item) {
    switch (item.reason) {
        case LeftItem::Reason::Gone:
            return u"変換後の名前にありません";
        case LeftItem::Reason::Replaced:
            return u"変換後の名前に別のファイルがあります";
        case LeftItem::Reason::OldNameTaken:
            return u"元の名前は使われています";
        case LeftItem::Reason::Refused:
            return u"名前を変えられません: " + systemErrorText(item.systemError);
    }
    return {};
}

Text leftOutcomeText(const LeftItem& item) {
    return u"元に戻せなかった：" + leftReasonText(item);
}

// Keys and pointers both refer into `left`, so it must outlive the map unchanged. With duplicate
// old names the first item stays, since emplace does not replace.
std::unordered_map<TextView, const LeftItem*> leftByOldName(const std::vector<LeftItem>& left) {
    std::unordered_map<TextView, const LeftItem*> byOldName;
    for (const LeftItem& item : left) {
        byOldName.emplace(item.oldName, &item);
    }
    return byOldName;
}

}  // namespace numora
