// What Update reads from the controls, and the watch that tells the list's model whenever one
// of them changes, so that the new-name column can say when it is out of date.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "core/preview_state.h"
#include "ui/entry_list_model.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"

namespace numora {

// Serial-number mode when its tab is open, replacement mode otherwise (also when no tab is
// open); only the controls of that mode are read.
UpdateInputs TForm1::updateInputs() const {
    UpdateInputs inputs;
    inputs.finish = {toText(ExtStr->text()), CharSizes->itemIndex()};
    if (PageControl1->activePageIndex() == PageControl1->indexOf(ContNumTab)) {
        inputs.mode = UpdateInputs::Mode::Serial;
        inputs.serial = {startNumberText(), DigitNum->currentIndex(), NoPos->itemIndex(),
                         toText(HeaderStr->text()), toText(FooterStr->text())};
    } else {
        inputs.mode = UpdateInputs::Mode::Replace;
        inputs.search = toText(ReplacingStr->text());
        inputs.replacement = toText(ReplacedStr->text());
        inputs.ignoreCase = RecogBigSmall->isChecked();
    }
    return inputs;
}

// Each change of an input (typed, pasted, chosen, set by the program) is compared at once:
// a few texts, never the list.
void TForm1::watchUpdateInputs() {
    const auto changed = [this] { model_->updateInputsAre(updateInputs()); };
    for (QLineEdit* edit : {HeaderStr, FooterStr, StartNum, ReplacingStr, ReplacedStr, ExtStr}) {
        connect(edit, &QLineEdit::textChanged, this, changed);
    }
    connect(DigitNum, &QComboBox::currentIndexChanged, this, changed);
    connect(NoPos, &RadioGroup::clicked, this, changed);
    connect(CharSizes, &RadioGroup::clicked, this, changed);
    connect(RecogBigSmall, &QCheckBox::toggled, this, changed);
    connect(PageControl1, &PageControl::activePageChanged, this, changed);
}

}  // namespace numora
