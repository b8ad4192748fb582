/*
 * Compares the current inputs with the copy kept by the last made().
 */
#include "core/preview_state.h"

#include <utility>

namespace numora {

void PreviewState::made(UpdateInputs inputs) {
    inputs_ = std::move(inputs);
    shown_ = true;
    listChanged_ = false;
    inputsChanged_ = false;
}

void PreviewState::inputsAre(const UpdateInputs& now) {
    // Before any made(), inputs_ holds only defaults.
    if (shown_) {
        inputsChanged_ = !(now == inputs_);
    }
}

}  // namespace numora
