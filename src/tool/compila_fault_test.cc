// `scenario compila` with every file operation failing in turn, once per
// occurrence: status 3, a message naming the file, the author's texts
// untouched, and in the output folder only whole files, never a temporary one.
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fake_platform.h"
#include "route/dati_linea.h"
#include "service/dati_treno.h"
#include "textio/tabella_righe.h"
#include "tool/esegui.h"

namespace scenario::tool {
namespace {

using platform::FakePlatform;
using Operation = platform::MemoryFileSystem::Operation;
using Cartella = std::map<std::string, std::string>;

constexpr Operation operazioni[] = {Operation::create, Operation::write,  Operation::flush,
                                    Operation::rename, Operation::remove, Operation::read};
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
  std::vector<std::string> log;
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

// Each operation's paths in a clean run, in call order.
std::map<Operation, std::vector<std::string>> percorsi_per_operazione(const std::vector<std::string>& log) {
  std::map<Operation, std::vector<std::string>> percorsi;
  for (const auto op : operazioni) percorsi[op];
  for (const auto& voce : log) {
    for (const auto op : operazioni) {
      const std::string prefisso = std::string(platform::operation_name(op)) + " ";
      if (voce.rfind(prefisso, 0) == 0) percorsi[op].push_back(voce.substr(prefisso.size()));
    }
  }
  return percorsi;
}

std::string file_finale(const std::string& percorso, const Cartella& finali) {
  for (const auto& [finale, _] : finali) {
    if (platform::temporary_path_for(finale) == percorso) return finale;
  }
  return percorso;
}

void ogni_operazione_fallisce(const Cartella& iniziale) {
  const Esito pulito = compila(iniziale);
  ASSERT_EQ(pulito.stato, platform::exit_ok) << pulito.err;
  const auto percorsi = percorsi_per_operazione(pulito.log);
  EXPECT_EQ(percorsi.at(Operation::read).size(), 2u);  // the author's texts, once each

  int casi = 0;
  for (const auto& [op, lista] : percorsi) {
    for (std::size_t volta = 1; volta <= lista.size(); ++volta) {
      const std::string& percorso = lista[volta - 1];
      SCOPED_TRACE(std::string(platform::operation_name(op)) + " #" + std::to_string(volta) + " on " +
                   percorso);
      const Esito e = compila(iniziale, std::make_pair(op, static_cast<int>(volta)));
      ++casi;
      EXPECT_EQ(e.stato, platform::exit_file_failure);
      EXPECT_NE(e.err.find(file_finale(percorso, pulito.file)), std::string::npos) << e.err;
      EXPECT_NE(e.err.find("injected failure"), std::string::npos) << e.err;

      for (const auto& [file, bytes] : e.file) {
        const auto prima = iniziale.find(file);
        const auto nuovo = pulito.file.find(file);
        EXPECT_TRUE(prima != iniziale.end() || nuovo != pulito.file.end())
            << "unexpected file left: " << file;
        const bool come_prima = prima != iniziale.end() && prima->second == bytes;
        const bool come_nuovo = nuovo != pulito.file.end() && nuovo->second == bytes;
        EXPECT_TRUE(come_prima || come_nuovo)
            << file << " holds " << bytes.size() << " bytes that are neither "
            << "the earlier file nor the whole new one";
      }
      // The author's texts and an earlier run's files are never deleted.
      for (const auto& [file, _] : iniziale) EXPECT_EQ(e.file.count(file), 1u) << file;
    }
  }
  EXPECT_GT(casi, 0);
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

}  // namespace
}  // namespace scenario::tool
