/*
 * One index moves forward through the text, by turns skipping what stands before a token and
 * gathering the token, until one comes out empty.
 */
#include "core/command_line.h"

namespace numora {

namespace {

bool isSeparator(char16_t c) {
    // Zero is no separator, so it goes into a token like a letter.
    return c >= 1 && c <= 32;
}

}  // namespace

std::vector<Text> splitCommandLine(TextView commandLine) {
    std::vector<Text> tokens;
    std::size_t i = 0;
    const std::size_t n = commandLine.size();
    for (;;) {
        // Repeats because separators or another pair may follow a skipped pair; text right after
        // one, as in ""a, starts the token.
        for (;;) {
            while (i < n && isSeparator(commandLine[i])) {
                ++i;
            }
            if (i + 1 < n && commandLine[i] == u'"' && commandLine[i + 1] == u'"') {
                i += 2;
            } else {
                break;
            }
        }
        Text token;
        bool quoted = false;
        while (i < n && (quoted || !isSeparator(commandLine[i]))) {
            if (commandLine[i] == u'"') {
                quoted = !quoted;
            } else {
                token.push_back(commandLine[i]);
            }
            ++i;
        }
        if (token.empty()) {
            return tokens;
        }
        tokens.push_back(std::move(token));
    }
}

}  // namespace numora
