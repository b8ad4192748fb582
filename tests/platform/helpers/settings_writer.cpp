// Writes one settings file over and over until it is killed, for the tests that end a
// writer in the middle of a write. The key "Note" of section "Form" alternates between a
// long and a short value, so the file grows and shrinks by turns.
//
//   settings_writer <file> <long value length> [<user id to run as>]
//
// Prints "ready" once the first write is done.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/profile.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: settings_writer <file> <long value length> [<uid>]\n");
        return 2;
    }
    if (argc > 3) {
        const auto uid = static_cast<uid_t>(std::atoi(argv[3]));
        if (::setgid(uid) != 0 || ::setuid(uid) != 0) {
            std::perror("settings_writer: setuid");
            return 2;
        }
    }
    const std::string file = argv[1];
    const numora::Text path(file.begin(), file.end());  // an ASCII temporary path
    const numora::Text values[] = {numora::Text(std::strtoul(argv[2], nullptr, 10), u'L'),
                                   u"short"};
    for (unsigned long round = 0;; ++round) {
        if (!numora::writeProfileString(path, u"Form", u"Note", values[round % 2])) {
            std::fprintf(stderr, "settings_writer: cannot write %s\n", file.c_str());
            return 1;
        }
        if (round == 0) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}
