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

}  // namespace numora
