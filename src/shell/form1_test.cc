#include "shell/form1.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "documents/note.h"
#include "documents/rallentamenti.h"
#include "documents/scheda_treno.h"
#include "platform/fake_platform.h"
#include "shell/form1_prova.h"
#include "testing/confronta_file.h"
#include "textio/tabella_righe.h"

namespace scenario::shell {
namespace {

using platform::FakePlatform;

const std::string nome_piano = "/prog/Vela_Colle Ombra_linea.dat";
const std::string nome_stazioni = "/prog/Vela_Colle Ombra_40318.sim";
const std::string nome_celle = "/prog/Vela_Colle Ombra_40318.dat";

std::string leggi_testdata(const std::string& nome) {
  std::ifstream in(std::string(TESTDATA_DIR) + "/" + nome, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(Form1, RunLeavesExactlyTheSixFilesAndSaysOnlyAttendere) {
  FakePlatform p;
  EXPECT_EQ(esegui(p), 0);
  std::vector<std::string> nomi;
  for (const auto& [nome, _] : p.files.files()) nomi.push_back(nome);
  EXPECT_EQ(nomi,
            (std::vector<std::string>{
                "/prog/Vela_Colle Ombra_40318.dat", "/prog/Vela_Colle Ombra_40318.sim",
                "/prog/Vela_Colle Ombra_40318_note.txt", "/prog/Vela_Colle Ombra_40318_rallentamenti.txt",
                "/prog/Vela_Colle Ombra_40318_scheda_treno.txt", "/prog/Vela_Colle Ombra_linea.dat"}));
  // Each of them durable: flushed before its rename, the folder once after
  // them all; the description texts, deleted by the run, never flushed.
  for (const auto& nome : nomi) EXPECT_TRUE(p.files.durable(nome)) << nome;
  EXPECT_EQ(p.files.count(platform::MemoryFileSystem::Operation::flush), 6);
  EXPECT_EQ(p.files.count(platform::MemoryFileSystem::Operation::flush_folder), 1);
  ASSERT_EQ(p.windows.size(), 1u);
  EXPECT_EQ(p.windows[0].label, "Attendere");
  EXPECT_EQ(p.windows[0].title, "Form1");
  EXPECT_TRUE(p.reports.empty());
  EXPECT_TRUE(p.boxes.empty());
}

TEST(Form1, CompiledFilesMatchTheGoldenFilesByteForByte) {
  FakePlatform p;
  ASSERT_EQ(esegui(p), 0);
  const auto& f = p.files.files();
  EXPECT_EQ(f.at(nome_piano).size(), 939964u);
  EXPECT_EQ(f.at(nome_stazioni).size(), 3127u);
  EXPECT_EQ(f.at(nome_celle).size(), 14115u);
  EXPECT_EQ(testing::differenza_piano(leggi_testdata("Vela_Colle Ombra_linea.dat"), f.at(nome_piano)), "");
  EXPECT_EQ(testing::differenza_stazioni(leggi_testdata("Vela_Colle Ombra_40318.sim"), f.at(nome_stazioni)),
            "");
  EXPECT_EQ(testing::differenza_celle(leggi_testdata("Vela_Colle Ombra_40318.dat"), f.at(nome_celle)), "");
}

TEST(Form1, SecondRunReplacesEveryFileWithTheSameBytes) {
  FakePlatform p;
  ASSERT_EQ(esegui(p), 0);
  const auto prima = p.files.files();
  p.files.files()[nome_celle] = std::string(100000, 'x');  // an older, longer file
  ASSERT_EQ(esegui(p), 0);
  EXPECT_EQ(p.files.files(), prima);
}

TEST(Form1, ErrorBoxTextKeepsItsLeadingBlank) { EXPECT_EQ(testo_errore("1251"), " Errore n. 1251"); }

// A service text changed behind the run's back puts a signal into cell 1:
// the first final check fails and the box ends the run before any compiled
// file, with the three documents whole and durable, and the compiled files
// of an earlier run as they were.
TEST(Form1, TheErrorBoxLeavesTheDocumentsDurableAndNoCompiledFile) {
  FakePlatform p;
  p.files.files()[nome_celle] = "earlier run";
  p.files.rewrite_before_read("/prog/Vela_Colle Ombra_40318-.txt",
                              "[generale]\r\nsegnale, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0\r\n");
  EXPECT_EQ(esegui(p), 2);
  EXPECT_EQ(p.boxes, std::vector<std::string>{" Errore n. 1250"});
  EXPECT_EQ(p.files.files().at("/prog/Vela_Colle Ombra_40318_note.txt"),
            textio::testo_tabella_righe(documents::tabella_note()));
  EXPECT_EQ(p.files.files().at("/prog/Vela_Colle Ombra_40318_rallentamenti.txt"),
            textio::testo_tabella_righe(documents::tabella_rallentamenti()));
  EXPECT_EQ(p.files.files().at("/prog/Vela_Colle Ombra_40318_scheda_treno.txt"),
            textio::testo_tabella_righe(documents::tabella_scheda_treno()));
  std::vector<std::string> nomi;
  for (const auto& [nome, _] : p.files.files()) {
    nomi.push_back(nome);
    EXPECT_TRUE(p.files.durable(nome)) << nome;
  }
  EXPECT_EQ(nomi, (std::vector<std::string>{nome_celle, "/prog/Vela_Colle Ombra_40318_note.txt",
                                            "/prog/Vela_Colle Ombra_40318_rallentamenti.txt",
                                            "/prog/Vela_Colle Ombra_40318_scheda_treno.txt"}));
  EXPECT_EQ(p.files.files().at(nome_celle), "earlier run");
}

TEST(Form1, PathsKeepTheFolderAsGivenWithItsSeparator) {
  FakePlatform p("C:\\");
  p.separator = '\\';
  ASSERT_EQ(esegui(p), 0);
  EXPECT_EQ(p.files.files().count("C:\\\\Vela_Colle Ombra_40318.sim"), 1u);
}

TEST(Form1, FailedWriteEndsWithStatus3NamingTheFileAndKeepsEarlierFiles) {
  FakePlatform p;
  p.files.files()["/prog/Vela_Colle Ombra_40318_note.txt"] = "old notes";
  // Creates: route text, service text, notes, ...: the notes' temporary file fails.
  p.files.fail(platform::MemoryFileSystem::Operation::write, 3, "No space left on device");
  EXPECT_EQ(esegui(p), 3);
  ASSERT_EQ(p.reports.size(), 1u);
  EXPECT_NE(p.reports[0].find("Vela_Colle Ombra_40318_note.txt"), std::string::npos);
  EXPECT_NE(p.reports[0].find("No space left on device"), std::string::npos);
  EXPECT_EQ(p.files.files().at("/prog/Vela_Colle Ombra_40318_note.txt"), "old notes");
  EXPECT_EQ(p.files.files().count("/prog/Vela_Colle Ombra_linea.txt"), 1u);
  for (const auto& [file, _] : p.files.files()) {
    EXPECT_FALSE(platform::is_temporary_name(p.files.split_path(file).second)) << file;
  }
  EXPECT_EQ(p.files.files().count(nome_celle), 0u);
}

// An installed copy writes nothing, not even its texts, and says what to do
// instead, where a windowed program's user sees it.
TEST(Form1, AnInstalledCopyRefusesWithStatus3AndTouchesNoFile) {
  FakePlatform p("/usr/bin");
  p.installed_folder = "/usr/bin";
  EXPECT_EQ(esegui(p), 3);
  EXPECT_TRUE(p.files.files().empty());
  EXPECT_EQ(p.files.count(platform::MemoryFileSystem::Operation::lock), 0);
  EXPECT_EQ(p.files.count(platform::MemoryFileSystem::Operation::create), 0);
  ASSERT_EQ(p.failures.size(), 1u);
  EXPECT_EQ(
      p.failures[0],
      "genera_scenario: la cartella '/usr/bin' è dei programmi installati e non ci scrivo nulla: copiare "
      "genera_scenario in una cartella propria e avviarlo da lì, dove scrive lo scenario");
  EXPECT_TRUE(p.boxes.empty());
}

}  // namespace
}  // namespace scenario::shell
