// Every file operation of a whole generator run fails in turn, once per
// occurrence: the run must end with status 3 and a report naming the file,
// and the folder must hold only whole files, never a temporary one.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/file_compilati.h"
#include "platform/fake_platform.h"
#include "route/dati_linea.h"
#include "service/dati_treno.h"
#include "shell/form1.h"
#include "textio/tabella_righe.h"

namespace scenario::shell {
namespace {

using platform::FakePlatform;
using platform::MemoryFileSystem;
using Operation = MemoryFileSystem::Operation;
using Cartella = std::map<std::string, std::string>;

constexpr Operation operazioni[] = {Operation::create, Operation::write,  Operation::flush,
                                    Operation::rename, Operation::remove, Operation::read};
const std::string nome = "Vela_Colle Ombra";
const std::string treno = "40318";
const std::string cartella = "/prog/";

int esegui(FakePlatform& p) {
  try {
    Form1(p).Form_Load();
  } catch (const platform::ProcessEnded& fine) {
    return fine.status;
  }
  return -1;
}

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

// The file an operation was for: a temporary file stands for the file it
// replaces, which is the one a person looks for in the report.
std::string file_finale(const std::string& percorso, const std::set<std::string>& finali) {
  for (const auto& finale : finali) {
    if (platform::temporary_path_for(finale) == percorso) return finale;
  }
  return percorso;
}

struct CorsaPulita {
  Cartella file;
  // Each operation's paths, in call order.
  std::map<Operation, std::vector<std::string>> percorsi;
};

CorsaPulita corsa_pulita(const Cartella& iniziale) {
  FakePlatform p;
  p.files.files() = iniziale;
  EXPECT_EQ(esegui(p), 0);
  CorsaPulita corsa{p.files.files(), {}};
  for (const auto& voce : p.files.log()) {
    for (const auto op : operazioni) {
      const std::string prefisso = std::string(platform::operation_name(op)) + " ";
      if (voce.rfind(prefisso, 0) == 0) corsa.percorsi[op].push_back(voce.substr(prefisso.size()));
    }
  }
  for (const auto op : operazioni) {
    EXPECT_EQ(static_cast<int>(corsa.percorsi[op].size()), p.files.count(op)) << platform::operation_name(op);
  }
  return corsa;
}

// Runs the generator once for every occurrence of every operation, that
// occurrence failing, over a folder that starts as `iniziale`.
void ogni_operazione_fallisce(const Cartella& iniziale) {
  const CorsaPulita pulita = corsa_pulita(iniziale);
  const Cartella interi = file_interi(pulita.file);
  std::set<std::string> finali;
  for (const auto& [percorso, _] : interi) finali.insert(percorso);
  for (const auto& [percorso, _] : iniziale) finali.insert(percorso);

  int casi = 0;
  for (const auto op : operazioni) {
    const auto& percorsi = pulita.percorsi.at(op);
    for (std::size_t volta = 1; volta <= percorsi.size(); ++volta) {
      const std::string& percorso = percorsi[volta - 1];
      SCOPED_TRACE(std::string(platform::operation_name(op)) + " #" + std::to_string(volta) + " on " +
                   percorso);
      FakePlatform p;
      p.files.files() = iniziale;
      p.files.fail(op, static_cast<int>(volta), "injected failure");
      ++casi;

      EXPECT_EQ(esegui(p), platform::exit_file_failure);
      ASSERT_EQ(p.reports.size(), 1u);
      EXPECT_NE(p.reports[0].find(file_finale(percorso, finali)), std::string::npos) << p.reports[0];
      EXPECT_NE(p.reports[0].find("injected failure"), std::string::npos) << p.reports[0];
      EXPECT_TRUE(p.boxes.empty());

      for (const auto& [file, bytes] : p.files.files()) {
        EXPECT_EQ(finali.count(file), 1u) << "unexpected file left: " << file;
        const auto prima = iniziale.find(file);
        const auto intero = interi.find(file);
        const bool come_prima = prima != iniziale.end() && prima->second == bytes;
        const bool come_nuovo = intero != interi.end() && intero->second == bytes;
        EXPECT_TRUE(come_prima || come_nuovo)
            << file << " holds " << bytes.size() << " bytes that are neither "
            << "the earlier file nor the whole new one";
      }
      // An earlier run's files are never deleted, only replaced whole.
      for (const auto& [file, _] : iniziale) EXPECT_EQ(p.files.files().count(file), 1u) << file;
    }
  }
  EXPECT_GT(casi, 0);
  // The compile reads and deletes both description texts.
  EXPECT_EQ(pulita.percorsi.at(Operation::read).size(), 2u);
  EXPECT_EQ(pulita.percorsi.at(Operation::remove).size(), 2u);
}

TEST(Form1FileFaults, EveryOperationFailingInAnEmptyFolderEndsWithStatus3AndWholeFiles) {
  ogni_operazione_fallisce({});
}

TEST(Form1FileFaults, EveryOperationFailingOverAnEarlierRunKeepsItsFilesWhole) {
  FakePlatform p;
  ASSERT_EQ(esegui(p), 0);
  ogni_operazione_fallisce(corsa_precedente(p.files.files()));
}

}  // namespace
}  // namespace scenario::shell
