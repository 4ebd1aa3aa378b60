// `scenario compila` with every file operation failing in turn, once per
// occurrence (creating the output folder, its lock and its flush among
// them): status 3, a message naming the file, the author's texts untouched,
// and in the output folder only whole files, never a temporary one.
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fake_platform.h"
#include "route/dati_linea.h"
#include "service/dati_treno.h"
#include "testing/guasti.h"
#include "textio/tabella_righe.h"
#include "tool/esegui.h"

namespace scenario::tool {
namespace {

using platform::FakePlatform;
using Operation = platform::MemoryFileSystem::Operation;
using testing::Cartella;

const std::string linea = "/autore/linea.txt";
const std::string servizio = "/autore/servizio.txt";
const std::string uscita = "/autore/uscita";

// The author's two texts: the built-in ones, which compile without a refusal.
Cartella testi_autore() {
  return {{linea, textio::testo_tabella_righe(route::tabella_linea())},
          {servizio, textio::testo_tabella_righe(service::tabella_treno())}};
}

struct Esito {
  int stato;
  std::string err;
  Cartella file;
  std::vector<platform::MemoryFileSystem::Record> log;
};

Esito compila(const Cartella& iniziale, std::optional<std::pair<Operation, int>> guasto = std::nullopt) {
  FakePlatform p;
  p.files.files() = iniziale;
  if (guasto) p.files.fail(guasto->first, guasto->second, "injected failure");
  std::ostringstream out, err;
  const int stato =
      esegui({"compila", "--linea", linea, "--servizio", servizio, "--uscita", uscita}, out, err, p);
  return {stato, err.str(), p.files.files(), p.files.log()};
}

void ogni_operazione_fallisce(const Cartella& iniziale) {
  const Esito pulito = compila(iniziale);
  ASSERT_EQ(pulito.stato, platform::exit_ok) << pulito.err;
  const auto guasti = testing::guasti_di(pulito.log);

  std::map<Operation, int> per_operazione;
  for (const auto& guasto : guasti) {
    SCOPED_TRACE(testing::descrivi(guasto));
    ++per_operazione[guasto.operazione];
    const Esito e = compila(iniziale, std::make_pair(guasto.operazione, guasto.volta));
    EXPECT_EQ(e.stato, platform::exit_file_failure);
    EXPECT_NE(e.err.find("'" + guasto.file + "'"), std::string::npos) << e.err;
    EXPECT_NE(e.err.find("injected failure"), std::string::npos) << e.err;
    // The author's texts and an earlier run's files are never deleted.
    testing::solo_file_interi(iniziale, pulito.file, e.file);
  }
  for (const auto op : platform::every_operation) {
    if (op == Operation::remove) continue;  // the compile deletes only its own view of the texts
    EXPECT_GT(per_operazione[op], 0) << platform::operation_name(op);
  }
  EXPECT_EQ(per_operazione[Operation::read], 2);  // the author's texts, once each
}

TEST(CompilaFileFaults, EveryOperationFailingWithAnEmptyOutputFolderEndsWithStatus3AndWholeFiles) {
  ogni_operazione_fallisce(testi_autore());
}

TEST(CompilaFileFaults, EveryOperationFailingOverAnEarlierRunKeepsItsFilesWhole) {
  Cartella iniziale = testi_autore();
  for (const auto& [file, _] : compila(testi_autore()).file) {
    if (!iniziale.count(file)) iniziale[file] = "earlier run: " + file;
  }
  ogni_operazione_fallisce(iniziale);
}

// Another run holds the output folder: the tool says so once on standard
// error, then writes when it is let go, or ends with status 3 naming the
// folder.
TEST(CompilaFileFaults, AnOutputFolderHeldElsewhereIsWaitedForOrEndsWithStatus3) {
  for (const bool lasciata : {true, false}) {
    SCOPED_TRACE(lasciata ? "released" : "held for good");
    FakePlatform p;
    p.files.files() = testi_autore();
    p.files.held_elsewhere(uscita, lasciata);
    std::ostringstream out, err;
    const int stato =
        esegui({"compila", "--linea", linea, "--servizio", servizio, "--uscita", uscita}, out, err, p);
    const std::string attesa =
        "scenario compila: la cartella '" + uscita + "' è in uso da un'altra esecuzione: attendo\n";
    if (lasciata) {
      EXPECT_EQ(stato, platform::exit_ok);
      EXPECT_EQ(err.str(), attesa);
      EXPECT_EQ(p.files.files().size(), 5u);
    } else {
      EXPECT_EQ(stato, platform::exit_file_failure);
      EXPECT_EQ(err.str(), attesa + "scenario compila: impossibile riservare la cartella '" + uscita +
                               "': ancora in uso da un'altra esecuzione dopo 60 s\n");
      EXPECT_EQ(p.files.files(), testi_autore());
    }
  }
}

}  // namespace
}  // namespace scenario::tool
