/*
 * Runs addressScheme over a table of arguments: an address yields the text before "://" with its
 * letter case kept, and a path yields an empty string. Rejected rows include a single slash, a
 * leading digit and an underscore within the scheme.
 */
#include "core/address_argument.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

TEST(AddressScheme, OnlyASchemeFollowedBySlashesMakesAnAddress) {
    struct {
        const char* argument;
        const char* scheme;  // "": a path
    } const cases[] = {
        {"smb://host/share/a.jpg", "smb"},
        {"file:///tmp/a.jpg", "file"},
        {"FILE:///tmp/a.jpg", "FILE"},
        {"svn+ssh://host/r", "svn+ssh"},
        {"x-a.b1://h", "x-a.b1"},
        {"a://", "a"},
        {"a:b.jpg", ""},
        {"photo:1", ""},
        {"smb:/host/a.jpg", ""},
        {"1a://host", ""},
        {"+a://host", ""},
        {"://host", ""},
        {"a_b://host", ""},
        {"a b://host", ""},
        {"a:b://host", ""},
        {"写真://host", ""},
        {"d/smb://host", ""},
        {"/tmp/file:///a.jpg", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The argument is printed on failure, since every row shares this one check.
        EXPECT_EQ(addressScheme(c.argument), c.scheme) << c.argument;
    }
}

}  // namespace
}  // namespace numora
