#include "shell/form1.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/fake_platform.h"
#include "testing/confronta_file.h"

namespace scenario::shell {
namespace {

using platform::FakePlatform;
using platform::ProcessEnded;

const std::string nome_piano = "/prog/Vela_Colle Ombra_linea.dat";
const std::string nome_stazioni = "/prog/Vela_Colle Ombra_40318.sim";
const std::string nome_celle = "/prog/Vela_Colle Ombra_40318.dat";

std::string leggi_testdata(const std::string& nome) {
  std::ifstream in(std::string(TESTDATA_DIR) + "/" + nome, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int esegui(FakePlatform& piattaforma) {
  try {
    Form1(piattaforma).Form_Load();
  } catch (const ProcessEnded& fine) {
    return fine.status;
  }
  return -1;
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

}  // namespace
}  // namespace scenario::shell
