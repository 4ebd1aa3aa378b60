// A power cut at every point of a generator run, with every loss the file
// system's rules allow (testing/tagli_di_corrente.h): the documents and the
// compiled files are each whole, old or new; the description texts, never
// flushed, are missing or cut short; and a run started from any of those
// states leaves the six files whole and new, and nothing else.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "model/file_compilati.h"
#include "platform/fake_platform.h"
#include "route/dati_linea.h"
#include "service/dati_treno.h"
#include "shell/form1.h"
#include "shell/form1_prova.h"
#include "testing/tagli_di_corrente.h"
#include "textio/tabella_righe.h"

namespace scenario::shell {
namespace {

using platform::FakePlatform;
using testing::Cartella;

const std::string nome = "Vela_Colle Ombra";
const std::string treno = "40318";

void verifica(const Cartella& iniziale, const char* caso) {
  FakePlatform pulita;
  ASSERT_EQ(esegui(pulita), 0);
  const Cartella nuovi = pulita.files.files();
  ASSERT_EQ(nuovi.size(), 6u);

  FakePlatform p;
  p.files.files() = iniziale;
  p.files.start_recording();
  ASSERT_EQ(esegui(p), 0);
  std::map<std::string, testing::Sostituito> insieme;
  for (const auto& [file, bytes] : nuovi) {
    const auto prima = iniziale.find(file);
    insieme[file] = {prima == iniziale.end() ? std::nullopt : std::optional(prima->second), bytes};
  }
  const std::map<std::string, std::string> brevi = {
      {"/prog/" + model::nome_file_linea_txt(nome), textio::testo_tabella_righe(route::tabella_linea())},
      {"/prog/" + model::nome_file_servizio_txt(nome, treno),
       textio::testo_tabella_righe(service::tabella_treno())}};
  const auto riparti = [&](const Cartella& lasciati) {
    FakePlatform dopo;
    dopo.files.files() = lasciati;
    ASSERT_EQ(esegui(dopo), 0);
    EXPECT_EQ(dopo.files.files(), nuovi) << "the run after the power cut";
  };
  const testing::Tagli t = testing::verifica_tagli(p.files, insieme, brevi, riparti);
  // The figures the README gives.
  std::printf(
      "%s: %zu points, %zu states of the six files (%zu with old and new ones together, at %zu "
      "points), %zu runs started from a power cut's state\n",
      caso, t.punti, t.stati, t.stati_misti, t.punti_misti, t.ripartenze);
}

TEST(Form1Tagli, APowerCutInAnEmptyFolderLeavesEachFileWholeOrMissingAndTheNextRunMendsIt) {
  verifica({}, "genera_scenario, empty folder");
}

TEST(Form1Tagli, APowerCutOverAnEarlierRunLeavesEachFileWholeOldOrNewAndTheNextRunMendsIt) {
  FakePlatform p;
  ASSERT_EQ(esegui(p), 0);
  Cartella precedente;
  for (const auto& [file, bytes] : p.files.files()) precedente[file] = "earlier run: " + file;
  verifica(precedente, "genera_scenario, over an earlier run");
}

}  // namespace
}  // namespace scenario::shell
