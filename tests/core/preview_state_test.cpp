/*
 * Walks a PreviewState through short histories of events and checks after each one whether it
 * calls the preview stale. made() takes the inputs a preview was built from, while inputsAre() and
 * listChanged() report what happened since. A preview is stale only if one was made and either the
 * present inputs differ from its own or the rows have moved; forget() returns to the state where
 * nothing was made.
 */
#include "core/preview_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace numora {
namespace {

UpdateInputs serial(Text header) {
    UpdateInputs inputs;
    inputs.serial.header = std::move(header);
    return inputs;
}

UpdateInputs replace(Text search) {
    UpdateInputs inputs;
    inputs.mode = UpdateInputs::Mode::Replace;
    inputs.search = std::move(search);
    return inputs;
}

// The steps of a case act on one state in turn, so staleAfter depends on all the steps before it
// as well as on apply.
struct Step {
    const char* what;
    std::function<void(PreviewState&)> apply;
    bool staleAfter;
};

TEST(PreviewState, IsStaleFromAChangeUntilTheNextUpdate) {
    // Inputs are compared by value: 写真_ changed to 写真_a and back ends up fresh. A row change is
    // kept apart from them, so equal inputs do not cancel it, and the preview must be made again.
    const std::vector<std::vector<Step>> cases = {
        {{"nothing made yet, inputs change", [](auto& p) { p.inputsAre(serial(u"x")); }, false},
         {"nothing made yet, rows move", [](auto& p) { p.listChanged(); }, false},
         {"made after both", [](auto& p) { p.made(serial(u"x")); }, false}},
        {{"made", [](auto& p) { p.made(serial(u"写真_")); }, false},
         {"a letter more", [](auto& p) { p.inputsAre(serial(u"写真_a")); }, true},
         {"and deleted again", [](auto& p) { p.inputsAre(serial(u"写真_")); }, false}},
        {{"made", [](auto& p) { p.made(serial(u"a")); }, false},
         {"the other tab", [](auto& p) { p.inputsAre(replace(u"")); }, true},
         {"back", [](auto& p) { p.inputsAre(serial(u"a")); }, false}},
        {{"made", [](auto& p) { p.made(replace(u"doc_")); }, false},
         {"rows moved", [](auto& p) { p.listChanged(); }, true},
         {"inputs as they were: the order still differs",
          [](auto& p) { p.inputsAre(replace(u"doc_")); }, true},
         {"made again", [](auto& p) { p.made(replace(u"doc_")); }, false}},
        {{"made", [](auto& p) { p.made(serial(u"a")); }, false},
         {"inputs changed", [](auto& p) { p.inputsAre(serial(u"b")); }, true},
         {"list emptied", [](auto& p) { p.forget(); }, false},
         {"rows come", [](auto& p) { p.listChanged(); }, false},
         {"inputs change", [](auto& p) { p.inputsAre(serial(u"c")); }, false}},
        {{"made", [](auto& p) { p.made(serial(u"a")); }, false},
         {"inputs changed", [](auto& p) { p.inputsAre(serial(u"b")); }, true},
         {"made from those", [](auto& p) { p.made(serial(u"b")); }, false},
         {"the first inputs now differ", [](auto& p) { p.inputsAre(serial(u"a")); }, true}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        // A new state for each case, so that a preview made in one history cannot make the next
        // one stale.
        PreviewState preview;
        for (const Step& step : cases[c]) {
            step.apply(preview);
            EXPECT_EQ(preview.stale(), step.staleAfter) << "case " << c << ": " << step.what;
        }
    }
}

}  // namespace
}  // namespace numora
