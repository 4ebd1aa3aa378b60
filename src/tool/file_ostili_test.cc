// The programs among hostile or careless files: things planted where a
// temporary might go, final names that are no files, outputs that are
// inputs, files far larger than any compile writes, texts from pipes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "model/limiti_file.h"
#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "testing/processo.h"
#include "tool/esegui_prova.h"

namespace scenario::tool {
namespace {

namespace fs = std::filesystem;
using testing::CartellaTemporanea;
using testing::Esito;
using testing::scenario;

const std::string nome = "Vela_Colle Ombra";
const std::vector<std::string> compilati = {"Vela_Colle Ombra_linea.dat", "Vela_Colle Ombra_40318.sim",
                                            "Vela_Colle Ombra_40318.dat"};
const std::vector<std::string> testi = {"Vela_Colle Ombra_linea.txt", "Vela_Colle Ombra_40318-.txt"};
const std::vector<std::string> documenti = {"Vela_Colle Ombra_40318_note.txt",
                                            "Vela_Colle Ombra_40318_rallentamenti.txt",
                                            "Vela_Colle Ombra_40318_scheda_treno.txt"};

std::vector<std::string> nomi_in(const std::string& cartella) {
  std::vector<std::string> nomi;
  for (const auto& voce : fs::directory_iterator(cartella)) nomi.push_back(voce.path().filename());
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

mode_t modo(const std::string& percorso) {
  struct stat info {};
  EXPECT_EQ(::lstat(percorso.c_str(), &info), 0) << percorso;
  return info.st_mode;
}

void scrivi_testi_predefiniti(const CartellaTemporanea& c, const std::string& dove) {
  c.scrivi(dove + "/linea.txt", testing::testo_linea_predefinito());
  c.scrivi(dove + "/servizio.txt", testing::testo_servizio_predefinito());
}

// One program's run into the folder `uscita` of `c`, and the final names it
// writes there.
struct Programma {
  const char* nome;
  std::vector<std::string> finali;
  std::function<void(const CartellaTemporanea& c)> prepara;
  std::function<int(const CartellaTemporanea& c)> esegui;
};

const Programma programmi[] = {
    {"genera_scenario",
     {compilati[0], compilati[1], compilati[2], documenti[0], documenti[1], documenti[2], testi[0], testi[1]},
     [](const CartellaTemporanea& c) {
       fs::create_directories(c / "uscita");
       fs::copy_file(GENERA_SCENARIO_EXE, c / "uscita/genera_scenario");
     },
     [](const CartellaTemporanea& c) {
       return testing::esegui_processo({{c / "uscita/genera_scenario"}, c / "uscita"});
     }},
    {"compila", compilati, [](const CartellaTemporanea& c) { scrivi_testi_predefiniti(c, "autore"); },
     [](const CartellaTemporanea& c) {
       return scenario({"compila", "--linea", c / "autore/linea.txt", "--servizio", c / "autore/servizio.txt",
                        "--uscita", c / "uscita"})
           .stato;
     }},
    {"testi", testi, [](const CartellaTemporanea&) {},
     [](const CartellaTemporanea& c) {
       return scenario({"testi", c / "uscita"}).stato;
     }},
    {"disegna",
     {"linea.svg"},
     [](const CartellaTemporanea& c) {
       for (const auto& [file, bytes] :
            testing::compila(testing::testo_linea_predefinito(), testing::testo_servizio_predefinito())
                .file_scritti) {
         c.scrivi("compilati/" + file, bytes);
       }
     },
     [](const CartellaTemporanea& c) {
       return scenario({"disegna", c / "compilati", "--uscita", c / "uscita/linea.svg"}).stato;
     }},
};

// Whatever is planted at a temporary-looking name next to each final name
// (the name an older writer used, a hidden one, one of the programs' own
// pattern) is never opened, followed or changed, and the run still writes
// every file whole.
TEST(FileOstili, FilesPlantedAtTemporaryNamesAreNeverOpenedFollowedOrChanged) {
  for (const auto& programma : programmi) {
    for (const std::string tipo : {"link", "dangling", "fifo", "file"}) {
      SCOPED_TRACE(std::string(programma.nome) + ", planted " + tipo);
      CartellaTemporanea c;
      programma.prepara(c);
      fs::create_directories(c / "uscita");
      c.scrivi("altrove/vittima", "the victim's bytes");
      std::vector<std::string> piantati;
      for (const auto& finale : programma.finali) {
        piantati.push_back(finale + ".tmp");
        piantati.push_back("." + finale + ".tmp");
      }
      // A plain file of the pattern is a left-over, removed; see below.
      if (tipo != "file") piantati.push_back(".scenario-AAAAAAAAAAAA.tmp");
      int n = 0;
      for (const auto& p : piantati) {
        const std::string dove = c / ("uscita/" + p);
        if (tipo == "link") fs::create_symlink(c / "altrove/vittima", dove);
        if (tipo == "dangling") fs::create_symlink(c / ("altrove/creato" + std::to_string(n++)), dove);
        if (tipo == "fifo") {
          ASSERT_EQ(::mkfifo(dove.c_str(), 0644), 0);
        }
        if (tipo == "file") c.scrivi("uscita/" + p, "someone's bytes");
      }

      ASSERT_EQ(programma.esegui(c), 0);

      EXPECT_EQ(c.leggi("altrove/vittima"), "the victim's bytes");
      EXPECT_EQ(nomi_in(c / "altrove"), std::vector<std::string>{"vittima"})
          << "a dangling link was followed";
      for (const auto& p : piantati) {
        const mode_t m = modo(c / ("uscita/" + p));
        if (tipo == "link" || tipo == "dangling") {
          EXPECT_TRUE(S_ISLNK(m)) << p;
        } else if (tipo == "fifo") {
          EXPECT_TRUE(S_ISFIFO(m)) << p;
        } else {
          EXPECT_EQ(c.leggi("uscita/" + p), "someone's bytes") << p;
        }
      }
      for (const auto& nome_file : nomi_in(c / "uscita")) {
        const bool atteso = std::count(piantati.begin(), piantati.end(), nome_file) ||
                            std::count(programma.finali.begin(), programma.finali.end(), nome_file) ||
                            nome_file == "genera_scenario";
        EXPECT_TRUE(atteso) << "left in the folder: " << nome_file;
      }
    }
  }
}

// A run killed while it wrote left a temporary; the next run into the folder
// removes it, even one that writes fewer files.
TEST(FileOstili, ATemporaryLeftByAKilledRunGoesWithTheNextRun) {
  CartellaTemporanea c;
  scrivi_testi_predefiniti(c, "autore");
  c.scrivi("uscita/.scenario-K1lledRun000.tmp", std::string(5000, 'k'));
  const auto esito = scenario({"compila", "--linea", c / "autore/linea.txt", "--servizio",
                               c / "autore/servizio.txt", "--uscita", c / "uscita", "--senza-piano"});
  ASSERT_EQ(esito.stato, 0) << esito.err;
  EXPECT_EQ(nomi_in(c / "uscita"), (std::vector<std::string>{compilati[2], compilati[1]}));
}

TEST(FileOstili, AReplacedCompiledFileKeepsItsPermissionBits) {
  CartellaTemporanea c;
  scrivi_testi_predefiniti(c, "autore");
  const std::vector<std::string> compila = {
      "compila",  "--linea",   c / "autore/linea.txt", "--servizio", c / "autore/servizio.txt",
      "--uscita", c / "uscita"};
  ASSERT_EQ(scenario(compila).stato, 0);
  ::chmod((c / ("uscita/" + compilati[1])).c_str(), 0640);
  ASSERT_EQ(scenario(compila).stato, 0);
  EXPECT_EQ(modo(c / ("uscita/" + compilati[1])) & 07777, 0640u);
}

// What stands at a final name and is no file (a folder, a FIFO) is refused
// with status 3 naming it, before any file of the set is written.
TEST(FileOstili, AFinalNameThatIsNoFileIsRefusedWithStatus3) {
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "FIFO" : "folder");
    CartellaTemporanea c;
    scrivi_testi_predefiniti(c, "autore");
    const std::string celle = c / ("uscita/" + compilati[2]);
    fs::create_directories(c / "uscita");
    if (fifo) {
      ASSERT_EQ(::mkfifo(celle.c_str(), 0644), 0);
    } else {
      fs::create_directories(celle);
    }
    const auto esito = scenario({"compila", "--linea", c / "autore/linea.txt", "--servizio",
                                 c / "autore/servizio.txt", "--uscita", c / "uscita"});
    EXPECT_EQ(esito.stato, 3);
    EXPECT_NE(esito.err.find("impossibile sostituire '" + celle + "': è un"), std::string::npos) << esito.err;
    EXPECT_EQ(nomi_in(c / "uscita"), std::vector<std::string>{compilati[2]});
    EXPECT_EQ(fifo ? S_ISFIFO(modo(celle)) : S_ISDIR(modo(celle)), true);
  }
}

TEST(FileOstili, DisegnaIntoAFifoOrAFolderIsRefusedAndIntoDashGoesToStandardOutput) {
  CartellaTemporanea c;
  programmi[3].prepara(c);
  ASSERT_EQ(::mkfifo((c / "fifo.svg").c_str(), 0644), 0);
  for (const auto& uscita : {c / "fifo.svg", c.percorso().string()}) {
    const auto esito = scenario({"disegna", c / "compilati", "--uscita", uscita});
    EXPECT_EQ(esito.stato, 3) << uscita;
    EXPECT_NE(esito.err.find("impossibile sostituire '" + uscita + "'"), std::string::npos) << esito.err;
  }
  EXPECT_TRUE(S_ISFIFO(modo(c / "fifo.svg")));

  const auto standard = scenario({"disegna", c / "compilati", "--uscita", "-"});
  ASSERT_EQ(standard.stato, 0) << standard.err;
  EXPECT_EQ(standard.out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_EQ(standard.out.substr(standard.out.size() - 7), "</svg>\n");
  EXPECT_FALSE(fs::exists(c / "-"));
}

// Two outputs of one run with the same name, or an output that is an input
// (by its name however spelled, or by the file it is): a usage error naming
// both, and nothing is read or written.
TEST(FileOstili, AnOutputThatIsAnotherOutputOrAnInputIsAUsageError) {
  CartellaTemporanea c;
  scrivi_testi_predefiniti(c, "autore");
  fs::create_directory_symlink(c / "autore", c / "collegata");
  const std::string autore = c / "autore";
  fs::copy_file(c / "autore/linea.txt", c / "autore/Vela_Colle Ombra_linea.dat");
  const struct {
    const char* caso;
    std::vector<std::string> args;
    std::string atteso;
  } casi[] = {
      {"--treno linea",
       {"compila", "--linea", autore + "/linea.txt", "--servizio", autore + "/servizio.txt", "--uscita",
        c / "uscita", "--treno", "linea"},
       "il piano '" + c / "uscita/Vela_Colle Ombra_linea.dat" + "' e il file delle celle '" +
           c / "uscita/Vela_Colle Ombra_linea.dat" + "' sono lo stesso file"},
      {"the route text as the plan",
       {"compila", "--linea", autore + "/Vela_Colle Ombra_linea.dat", "--servizio", autore + "/servizio.txt",
        "--uscita", autore},
       "il piano '" + autore + "/Vela_Colle Ombra_linea.dat' da scrivere è il testo della linea '" + autore +
           "/Vela_Colle Ombra_linea.dat' da leggere"},
      {"spelled with ./",
       {"compila", "--linea", autore + "/./Vela_Colle Ombra_linea.dat", "--servizio",
        autore + "/servizio.txt", "--uscita", autore},
       "da leggere"},
      {"through a linked folder",
       {"compila", "--linea", c / "collegata/Vela_Colle Ombra_linea.dat", "--servizio",
        autore + "/servizio.txt", "--uscita", autore},
       "il testo della linea '" + c / "collegata/Vela_Colle Ombra_linea.dat" + "' da leggere"},
      {"disegna over the cells",
       {"disegna", autore, "--uscita", autore + "/Vela_Colle Ombra_40318.dat"},
       "il disegno '" + autore + "/Vela_Colle Ombra_40318.dat' da scrivere è il file delle celle"},
  };
  const auto prima = nomi_in(autore);
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.caso);
    const auto esito = scenario(caso.args);
    EXPECT_EQ(esito.stato, 64);
    EXPECT_NE(esito.err.find(caso.atteso), std::string::npos) << esito.err;
    EXPECT_NE(esito.err.find("Per l'uso: scenario " + caso.args[0] + " --help\n"), std::string::npos);
    EXPECT_EQ(esito.out, "");
    EXPECT_EQ(nomi_in(autore), prima);
    EXPECT_FALSE(fs::exists(c / "uscita"));
  }
  // Without the plan the two names no longer meet.
  const auto senza_piano =
      scenario({"compila", "--linea", autore + "/linea.txt", "--servizio", autore + "/servizio.txt",
                "--uscita", c / "uscita", "--treno", "linea", "--senza-piano"});
  EXPECT_EQ(senza_piano.stato, 0) << senza_piano.err;
}

// A sparse file: as large as one likes on disk, and no memory to read.
void file_sparso(const std::string& percorso, off_t dimensione) {
  const int fd = ::open(percorso.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, dimensione), 0);
  ::close(fd);
}

TEST(FileOstili, TheLimitsAreThoseOfTheLongestRoute) {
  EXPECT_EQ(model::byte_massimi_celle, 302'115u);
  EXPECT_EQ(model::byte_massimi_piano, 20'140'020u);
  EXPECT_EQ(model::byte_massimi_stazioni, 5'704'503u);
  const auto r = testing::compila(testing::righe({"[generale]", "lunghezza percorso, 1000000", "[oggetti]"}),
                                  testing::righe({"[generale]"}));
  ASSERT_EQ(r.dati.codice_errore, 0);
  EXPECT_EQ(r.file_scritti.at(compilati[2]).size(), model::byte_massimi_celle);
  EXPECT_LE(r.file_scritti.at(compilati[0]).size(), model::byte_massimi_piano);
}

// A file larger than its kind allows is refused with status 1 and what was
// expected, read no further than the limit (a sparse file of 2 GiB would
// otherwise take 2 GiB); one of the largest size is shown.
TEST(FileOstili, CompiledFilesLargerThanTheirLayoutAllowsAreRefused) {
  CartellaTemporanea c;
  const struct {
    const char* nome;
    off_t dimensione;
    const char* messaggio;
  } casi[] = {
      {"grande_40318.dat", off_t{2} << 30, "più di 302115 byte: un file di celle ne ha al più 302115"},
      {"grande_40318.sim", model::byte_massimi_stazioni + 1, "più di 5704503 byte: un file delle stazioni"},
      {"grande_linea.dat", model::byte_massimi_piano + 1,
       "più di 20140020 byte: un piano ne ha al più 20140020"},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    file_sparso(c / caso.nome, caso.dimensione);
    for (const bool json : {false, true}) {
      std::vector<std::string> args = {"mostra", c / caso.nome};
      if (json) args.push_back("--json");
      const auto esito = scenario(args);
      EXPECT_EQ(esito.stato, 1);
      EXPECT_EQ(esito.err.rfind("scenario mostra: " + c / caso.nome + ": " + caso.messaggio, 0), 0u)
          << esito.err;
      EXPECT_EQ(esito.out, "");
    }
  }
  file_sparso(c / "massimo_40318.dat", model::byte_massimi_celle);
  const auto massimo = scenario({"mostra", c / "massimo_40318.dat"});
  EXPECT_EQ(massimo.stato, 0) << massimo.err;
  EXPECT_EQ(massimo.out.rfind("File di celle: 20141 celle (0-20140)", 0), 0u);

  // disegna reads the same way.
  programmi[3].prepara(c);
  file_sparso(c / "compilati/Vela_Colle Ombra_linea.dat", off_t{4} << 30);
  const auto disegno = scenario({"disegna", c / "compilati", "--uscita", c / "x.svg"});
  EXPECT_EQ(disegno.stato, 1);
  EXPECT_NE(disegno.err.find("più di 20140020 byte"), std::string::npos) << disegno.err;
  EXPECT_FALSE(fs::exists(c / "x.svg"));
}

TEST(FileOstili, ADescriptionTextAbove256MiBIsRefusedUnread) {
  CartellaTemporanea c;
  scrivi_testi_predefiniti(c, "autore");
  file_sparso(c / "autore/enorme.txt", (off_t{256} << 20) + 1);
  const auto esito = scenario({"compila", "--linea", c / "autore/enorme.txt", "--servizio",
                               c / "autore/servizio.txt", "--uscita", c / "uscita"});
  EXPECT_EQ(esito.stato, 1);
  EXPECT_EQ(esito.err, "scenario compila: " + c / "autore/enorme.txt" +
                           ": il testo supera 256 MiB (268435456 byte): non lo compilo\n");
  EXPECT_EQ(esito.out, "");
  EXPECT_FALSE(fs::exists(c / "uscita"));
}

// The texts through pipes, as `--linea <(sed … linea.txt)` gives them: read
// to their end, the same files as from the texts themselves.
TEST(FileOstili, TextsFromPipesCompileAsTheFilesDo) {
  CartellaTemporanea c;
  scrivi_testi_predefiniti(c, "autore");
  ASSERT_EQ(scenario({"compila", "--linea", c / "autore/linea.txt", "--servizio", c / "autore/servizio.txt",
                      "--uscita", c / "da_file"})
                .stato,
            0);
  int linea[2], servizio[2];
  ASSERT_EQ(::pipe(linea), 0);
  ASSERT_EQ(::pipe(servizio), 0);
  const auto scrivi = [](int fd, std::string testo) {
    return std::thread([fd, testo = std::move(testo)] {
      for (std::size_t fatto = 0; fatto < testo.size();) {
        const auto n = ::write(fd, testo.data() + fatto, testo.size() - fatto);
        if (n <= 0) break;
        fatto += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
  };
  auto a = scrivi(linea[1], testing::testo_linea_predefinito());
  auto b = scrivi(servizio[1], testing::testo_servizio_predefinito());
  const auto esito = scenario({"compila", "--linea", "/dev/fd/" + std::to_string(linea[0]), "--servizio",
                               "/dev/fd/" + std::to_string(servizio[0]), "--uscita", c / "da_tubo"});
  a.join();
  b.join();
  ::close(linea[0]);
  ::close(servizio[0]);
  ASSERT_EQ(esito.stato, 0) << esito.err;
  for (const auto& f : compilati) EXPECT_TRUE(c.leggi("da_tubo/" + f) == c.leggi("da_file/" + f)) << f;

  // And as a shell gives them, through process substitution.
  const std::string comando = "'" SCENARIO_EXE "' compila --linea <(cat '" + c / "autore/linea.txt" +
                              "') --servizio <(cat '" + c / "autore/servizio.txt" + "') --uscita '" +
                              c / "da_shell" + "'";
  ASSERT_EQ(testing::esegui_processo({{"/bin/bash", "-c", comando}, ""}), 0);
  for (const auto& f : compilati) EXPECT_TRUE(c.leggi("da_shell/" + f) == c.leggi("da_file/" + f)) << f;
}

}  // namespace
}  // namespace scenario::tool
