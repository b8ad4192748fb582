// Whether the new names the list shows are still the ones Update would make.
//
// Convert renames to the names shown, whatever made them. Once something that Update reads
// has changed since it ran, those names are out of date, and the window says so until Update
// runs again. The rule is kept cheap: no entry is looked at, an input change costs one
// comparison of the few control values, a list command one flag.
//
//   nothing shown yet  ->  made(inputs)                 current
//   current            ->  inputsAre(other inputs)      stale
//   stale by inputs    ->  inputsAre(the same again)    current (typing a letter and
//                                                       deleting it leaves nothing to redo)
//   current or stale   ->  listChanged()                stale until the next made()
//   any                ->  forget()                     nothing shown (the list is empty)
//
// What counts as a list change is the caller's to say (see EntryListModel): rows that moved,
// came or went. Convert and Undo are none: the rows keep the names Update gave them.
#pragma once

#include "core/naming.h"
#include "core/text.h"

namespace numora {

// What Update reads besides the list: the mode of the open tab with the controls of that mode,
// and the finishing choices. The fields of the other mode stay at their defaults, so that a
// control the open tab's mode does not read changes nothing here.
struct UpdateInputs {
    enum class Mode { Serial, Replace };
    Mode mode = Mode::Serial;
    SerialOptions serial;    // Serial only
    Text search;             // Replace only: ReplacingStr
    Text replacement;        // Replace only: ReplacedStr
    bool ignoreCase = true;  // Replace only: RecogBigSmall
    FinishOptions finish;
    friend bool operator==(const UpdateInputs&, const UpdateInputs&) = default;
};

class PreviewState {
public:
    // Update has given every entry its new name from `inputs`.
    void made(UpdateInputs inputs);
    // The inputs as the controls hold them now.
    void inputsAre(const UpdateInputs& now);
    // The list that Update read has changed its rows or their order.
    void listChanged() {
        if (shown_) {
            listChanged_ = true;
        }
    }
    // No new names are shown any more.
    void forget() { shown_ = false; }

    // New names are shown that Update would no longer make as they are.
    bool stale() const { return shown_ && (listChanged_ || inputsChanged_); }

private:
    bool shown_ = false;
    bool listChanged_ = false;
    bool inputsChanged_ = false;
    UpdateInputs inputs_;
};

}  // namespace numora
