// Test support: the largest scenario the texts allow, as the benchmarks
// write it (bench/scenario_massimo.py): a route of 1,000,000 m full of
// objects, compiled with code 0.
#pragma once

#include <string>

namespace scenario::testing {

// Writes linea.txt and servizio.txt into `cartella` (made if missing);
// fails the test when the script cannot run.
void scrivi_scenario_massimo(const std::string& cartella);

}  // namespace scenario::testing
