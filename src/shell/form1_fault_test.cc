// Every file operation of a whole generator run fails in turn, once per
// occurrence (the folder's lock and flush among them): the run must end with
// status 3 and a report naming the file, and the folder must hold only whole
// files, never a temporary one.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/file_compilati.h"
#include "platform/fake_platform.h"
#include "route/dati_linea.h"
#include "service/dati_treno.h"
#include "shell/form1.h"
#include "shell/form1_prova.h"
#include "testing/guasti.h"
#include "textio/tabella_righe.h"

namespace scenario::shell {
namespace {

using platform::FakePlatform;
using Operation = platform::MemoryFileSystem::Operation;
using testing::Cartella;

const std::string nome = "Vela_Colle Ombra";
const std::string treno = "40318";
const std::string cartella = "/prog/";

// The whole content every file of a run may have: the two description
// texts (the compile deletes them, a failure may leave them) and the six
// files a clean run leaves.
Cartella file_interi(const Cartella& corsa_pulita) {
  Cartella interi = corsa_pulita;
  interi[cartella + model::nome_file_linea_txt(nome)] = textio::testo_tabella_righe(route::tabella_linea());
  interi[cartella + model::nome_file_servizio_txt(nome, treno)] =
      textio::testo_tabella_righe(service::tabella_treno());
  return interi;
}

// The folder an earlier run left: every final file with other bytes.
Cartella corsa_precedente(const Cartella& corsa_pulita) {
  Cartella precedente;
  for (const auto& [percorso, bytes] : corsa_pulita) precedente[percorso] = "earlier run: " + percorso;
  return precedente;
}

// The three documents, in the order the run writes them.
const std::vector<std::string>& documenti() {
  static const std::vector<std::string> nomi = {cartella + nome + "_" + treno + "_note.txt",
                                                cartella + nome + "_" + treno + "_rallentamenti.txt",
                                                cartella + nome + "_" + treno + "_scheda_treno.txt"};
  return nomi;
}

// How many documents a run that fails at `guasto` has written before it.
std::size_t documenti_prima_del_guasto(const testing::Guasto& guasto) {
  const auto& d = documenti();
  const auto documento = std::find(d.begin(), d.end(), guasto.file);
  if (documento != d.end()) return static_cast<std::size_t>(documento - d.begin());
  const bool testo_descrizione = guasto.file == cartella + model::nome_file_linea_txt(nome) ||
                                 guasto.file == cartella + model::nome_file_servizio_txt(nome, treno);
  // The compile reads the texts and deletes them after the documents.
  if (testo_descrizione) {
    return guasto.operazione == Operation::read || guasto.operazione == Operation::remove ? 3 : 0;
  }
  // The folder: its locks come before any document, its flush after all.
  if (guasto.file == "/prog") return guasto.operazione == Operation::flush_folder ? 3 : 0;
  return 3;  // a compiled file
}

// Runs the generator once for every occurrence of every operation, that
// occurrence failing, over a folder that starts as `iniziale`.
void ogni_operazione_fallisce(const Cartella& iniziale) {
  FakePlatform pulita;
  pulita.files.files() = iniziale;
  ASSERT_EQ(esegui(pulita), 0);
  const Cartella interi = file_interi(pulita.files.files());
  const auto guasti = testing::guasti_di(pulita.files.log());

  std::map<Operation, int> per_operazione;
  for (const auto& guasto : guasti) {
    SCOPED_TRACE(testing::descrivi(guasto));
    ++per_operazione[guasto.operazione];
    FakePlatform p;
    p.files.files() = iniziale;
    p.files.fail(guasto.operazione, guasto.volta, "injected failure");

    EXPECT_EQ(esegui(p), platform::exit_file_failure);
    ASSERT_EQ(p.reports.size(), 1u);
    EXPECT_NE(p.reports[0].find("'" + guasto.file + "'"), std::string::npos) << p.reports[0];
    EXPECT_NE(p.reports[0].find("injected failure"), std::string::npos) << p.reports[0];
    // Reported as the failure that ends the run: a window with no console
    // shows it in a box of its own, never in the box of the final checks.
    EXPECT_EQ(p.failures, p.reports);
    EXPECT_TRUE(p.boxes.empty());
    testing::solo_file_interi(iniziale, interi, p.files.files());
    // A document or compiled file that reached its name is durable, unless
    // the one flush of the folder is what failed; the description texts
    // are never flushed.
    const bool cartella_non_salvata = guasto.operazione == Operation::flush_folder;
    for (const auto& [file, bytes] : p.files.files()) {
      const bool testo_descrizione = file == cartella + model::nome_file_linea_txt(nome) ||
                                     file == cartella + model::nome_file_servizio_txt(nome, treno);
      if (testo_descrizione || cartella_non_salvata) continue;
      EXPECT_TRUE(p.files.durable(file)) << file;
    }
    // The documents written before the failure are there whole, as when
    // each was replaced on its own: all three once the compile has begun.
    for (std::size_t i = 0; i < documenti_prima_del_guasto(guasto); ++i) {
      const auto& documento = documenti()[i];
      const auto trovato = p.files.files().find(documento);
      ASSERT_NE(trovato, p.files.files().end()) << documento;
      EXPECT_EQ(trovato->second, interi.at(documento)) << documento;
    }
  }
  // The run locks its folder and flushes it, and the compile reads and
  // deletes both description texts: none of it escapes the sweep.
  for (const auto op : platform::every_operation) {
    if (op == Operation::make_folder) continue;  // the program's folder is there
    EXPECT_GT(per_operazione[op], 0) << platform::operation_name(op);
  }
  EXPECT_EQ(per_operazione[Operation::read], 2);
}

TEST(Form1FileFaults, EveryOperationFailingInAnEmptyFolderEndsWithStatus3AndWholeFiles) {
  ogni_operazione_fallisce({});
}

TEST(Form1FileFaults, EveryOperationFailingOverAnEarlierRunKeepsItsFilesWhole) {
  FakePlatform p;
  ASSERT_EQ(esegui(p), 0);
  ogni_operazione_fallisce(corsa_precedente(p.files.files()));
}

// The folder held by another run: the generator says so once and waits; if
// the other run never lets go, it ends with status 3 naming the folder before
// it writes anything.
TEST(Form1FileFaults, AFolderHeldElsewhereIsWaitedForAndATimeoutEndsWithStatus3) {
  for (const bool lasciata : {true, false}) {
    SCOPED_TRACE(lasciata ? "released" : "held for good");
    FakePlatform p;
    p.files.held_elsewhere("/prog", lasciata);
    EXPECT_EQ(esegui(p), lasciata ? platform::exit_ok : platform::exit_file_failure);
    ASSERT_GE(p.reports.size(), 1u);
    EXPECT_EQ(p.reports[0], testo_attesa("/prog"));
    EXPECT_EQ(p.reports.size(), lasciata ? 1u : 2u);
    // The notice is no failure: nothing would wait behind a box.
    EXPECT_EQ(p.failures, std::vector<std::string>(p.reports.begin() + 1, p.reports.end()));
    if (!lasciata) {
      EXPECT_EQ(p.reports[1],
                "genera_scenario: impossibile riservare la cartella '/prog': ancora in uso da un'altra "
                "esecuzione dopo 60 s");
      EXPECT_TRUE(p.files.files().empty());
    } else {
      EXPECT_EQ(p.files.files().size(), 6u);
    }
  }
}

}  // namespace
}  // namespace scenario::shell
