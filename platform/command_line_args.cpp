/*
 * Collects the arguments through incomingPath in the order given; with no argument after the
 * program's own path the list is empty.
 */
#include "platform/command_line_args.h"

#include <string_view>

#include "platform/incoming_path.h"

namespace numora {

std::vector<Text> commandLineParameters(int argc, const char* const* argv) {
    std::vector<Text> parameters;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (!argument.empty()) {
            parameters.push_back(incomingPath(argument));
        }
    }
    return parameters;
}

}  // namespace numora
