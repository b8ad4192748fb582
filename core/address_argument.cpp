/*
 * Finds the text before the first "://" and returns it as a view into the caller's characters,
 * valid only while they last.
 */
#include "core/address_argument.h"

#include <algorithm>

namespace numora {

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeCharacter(char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::string_view addressScheme(std::string_view argument) {
    const std::size_t colon = argument.find("://");
    // Once "://" is found the argument cannot be empty, so reading argument[0] is in range.
    if (colon == std::string_view::npos || colon == 0 || !isLetter(argument[0])) {
        return {};
    }
    const std::string_view scheme = argument.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(), isSchemeCharacter)) {
        return {};
    }
    return scheme;
}

}  // namespace numora
