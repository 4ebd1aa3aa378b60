// Test support: a whole text a program writes (a help, a manual page, a
// transcript of usage errors) held to a file under a testdata/ folder, so a
// change of wording is a change of data, not of test code.
//
// With SCENARIO_AGGIORNA=1 in the environment the files are rewritten with
// what the programs now write (and every comparison passes); `git diff`
// then shows what changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scenario::testing {

// "" when `ottenuto` is the content of `file`; otherwise the first line
// where they part, or that the file is missing, with how to rewrite it.
std::string confronta_con_file(const std::string& file, std::string_view ottenuto);

// A command line as a person types it, for the transcripts: the program,
// then its words, one that is empty or holds a blank or a quote put between
// single quotes.
std::string come_digitato(std::string_view programma, const std::vector<std::string>& parole);

// Whether SCENARIO_AGGIORNA=1 asks for the files to be rewritten.
bool aggiorna_attesi();

}  // namespace scenario::testing
