// Splitting a command line given as one text into its tokens.
//
// Characters 1 to 32 separate tokens. Before a token, separators are skipped, and so is
// every pair of double quotes that stands there (an empty quoted token is passed over). A
// token runs to the first separator outside quotes; a double quote opens a stretch that runs
// to the next double quote or the end, separators included, and the quotes are dropped.
// Quoted and unquoted stretches may follow one another in one token. Nothing escapes a
// quote: a backslash is an ordinary character. The first token that comes out empty (at the
// end of the text, or a lone quote as the last character) ends the list.
//
//   program "C:\My Files\a.txt" b" c"d "" e     ->  program | C:\My Files\a.txt | b cd | e
//
// The result holds every token, the program's own path first; the parameters are the rest.
#pragma once

#include <vector>

#include "core/text.h"

namespace numora {

std::vector<Text> splitCommandLine(TextView commandLine);

}  // namespace numora
