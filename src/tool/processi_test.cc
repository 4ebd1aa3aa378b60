// The programs as processes of their own: an exit status that tells whether
// what they had to say arrived, and two runs writing into one folder at once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "testing/processo.h"
#include "tool/esegui_prova.h"

namespace scenario::tool {
namespace {

namespace fs = std::filesystem;
using testing::CartellaTemporanea;
using testing::Comando;

const std::vector<std::string> compilati = {"Vela_Colle Ombra_linea.dat", "Vela_Colle Ombra_40318.sim",
                                            "Vela_Colle Ombra_40318.dat"};
const std::vector<std::string> documenti = {"Vela_Colle Ombra_40318_note.txt",
                                            "Vela_Colle Ombra_40318_rallentamenti.txt",
                                            "Vela_Colle Ombra_40318_scheda_treno.txt"};

std::vector<std::string> nomi_in(const std::string& cartella) {
  std::vector<std::string> nomi;
  for (const auto& voce : fs::directory_iterator(cartella)) nomi.push_back(voce.path().filename());
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

// A folder with the generator's files, the author's texts and the generator
// itself, for the runs below.
class Processi : public ::testing::Test {
 protected:
  void SetUp() override {
    cartella_.scrivi("autore/linea.txt", testing::testo_linea_predefinito());
    cartella_.scrivi("autore/servizio.txt", testing::testo_servizio_predefinito());
    fs::create_directories(cartella_ / "prog");
    fs::copy_file(GENERA_SCENARIO_EXE, cartella_ / "prog/genera_scenario");
    ASSERT_EQ(testing::esegui_processo({{cartella_ / "prog/genera_scenario"}, cartella_ / "prog"}), 0);
  }
  std::string operator/(const std::string& nome) const { return cartella_ / nome; }

  CartellaTemporanea cartella_;
};

// Every subcommand, and the generator, with what they say sent nowhere:
// into a full device or into a closed stream. The status is 3 and, when the
// other stream still works, a message says why.
TEST_F(Processi, OutputThatDoesNotArriveEndsWithStatus3) {
  const auto& c = *this;
  const struct {
    const char* caso;
    std::vector<std::string> argomenti;
    std::string cartella;
    bool su_errore;  // the words go to standard error, not standard output
  } casi[] = {
      {"testi", {SCENARIO_EXE, "testi", "--sovrascrivi", c / "testi"}, "", false},
      {"mostra", {SCENARIO_EXE, "mostra", c / ("prog/" + compilati[0])}, "", false},
      {"mostra --json", {SCENARIO_EXE, "mostra", "--json", c / ("prog/" + compilati[0])}, "", false},
      {"mostra --json stations", {SCENARIO_EXE, "mostra", "--json", c / ("prog/" + compilati[1])}, "", false},
      {"compila",
       {SCENARIO_EXE, "compila", "--linea", c / "autore/linea.txt", "--servizio", c / "autore/servizio.txt",
        "--uscita", c / "uscita"},
       "",
       false},
      {"disegna -", {SCENARIO_EXE, "disegna", c / "prog", "--uscita", "-"}, "", false},
      {"--help", {SCENARIO_EXE, "--help"}, "", false},
      {"a usage error", {SCENARIO_EXE, "compila"}, "", true},
      {"genera_scenario", {c / "prog/genera_scenario"}, c / "prog", true},
      {"genera_scenario --help", {c / "prog/genera_scenario", "--help"}, c / "prog", false},
  };
  for (const auto& caso : casi) {
    for (const std::string destinazione : {"/dev/full", ""}) {
      SCOPED_TRACE(std::string(caso.caso) + (destinazione.empty() ? ", closed" : ", " + destinazione));
      Comando comando{caso.argomenti, caso.cartella};
      comando.uscita = c / "uscita.txt";
      comando.errore = c / "errore.txt";
      (caso.su_errore ? comando.errore : comando.uscita) = destinazione;
      EXPECT_EQ(testing::esegui_processo(comando), 3);
      if (!caso.su_errore) {
        std::ifstream in(c / "errore.txt");
        std::stringstream errore;
        errore << in.rdbuf();
        EXPECT_NE(errore.str().find(
                      ": non riesco a scrivere sull'uscita standard: " +
                      std::string(destinazione.empty() ? "Bad file descriptor" : "No space left on device")),
                  std::string::npos)
            << errore.str();
      }
    }
  }
}

// One rule for a reader that has gone: every command whose output goes into
// a pipe nobody reads any more ends with status 3 and says so, never killed
// by the signal (141); a stream closed at start fails only when something is
// written to it.
TEST_F(Processi, AClosedPipeIsAFailedWriteForEveryCommandAndAnUnusedClosedStreamIsNone) {
  const auto& c = *this;
  c.cartella_.scrivi("lsp.txt",
                     "Content-Length: 58\r\n\r\n"
                     R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  const std::string piano = c / ("prog/" + compilati[0]);
  const std::vector<std::string> testi = {"--linea", c / "autore/linea.txt", "--servizio",
                                          c / "autore/servizio.txt"};
  const auto con_testi = [&](std::vector<std::string> a) {
    a.insert(a.end(), testi.begin(), testi.end());
    return a;
  };
  const struct {
    const char* caso;
    std::vector<std::string> argomenti;
    std::string ingresso = "/dev/null";
  } casi[] = {
      {"mostra", {SCENARIO_EXE, "mostra", piano}},
      {"mostra --json", {SCENARIO_EXE, "mostra", "--json", piano}},
      {"controlla", con_testi({SCENARIO_EXE, "controlla"})},
      {"compila", con_testi({SCENARIO_EXE, "compila", "--uscita", c / "uscita"})},
      {"verifica", {SCENARIO_EXE, "verifica", c / "prog"}},
      {"disegna -", {SCENARIO_EXE, "disegna", c / "prog", "--uscita", "-"}},
      {"vedi -", {SCENARIO_EXE, "vedi", c / "prog", "--uscita", "-"}},
      {"spiega", {SCENARIO_EXE, "spiega", "16"}},
      {"testi", {SCENARIO_EXE, "testi", "--sovrascrivi", c / "testi"}},
      {"lsp", {SCENARIO_EXE, "lsp"}, c / "lsp.txt"},
      {"--help", {SCENARIO_EXE, "--help"}},
      {"mostra --help", {SCENARIO_EXE, "mostra", "--help"}},
      {"genera_scenario --help", {c / "prog/genera_scenario", "--help"}},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.caso);
    Comando comando{caso.argomenti, "", caso.ingresso, testing::tubo_chiuso, c / "errore.txt"};
    EXPECT_EQ(testing::esegui_processo(comando), 3);
    std::ifstream in(c / "errore.txt");
    std::stringstream errore;
    errore << in.rdbuf();
    EXPECT_NE(errore.str().find("Broken pipe"), std::string::npos) << errore.str();
  }

  const struct {
    const char* caso;
    std::vector<std::string> argomenti;
    bool chiusa_uscita;  // else standard error is closed
    int stato;
  } inutilizzati[] = {
      {"scenario --help 2>&-", {SCENARIO_EXE, "--help"}, false, 0},
      {"scenario mostra 2>&-", {SCENARIO_EXE, "mostra", piano}, false, 0},
      {"genera_scenario --help 2>&-", {c / "prog/genera_scenario", "--help"}, false, 0},
      {"genera_scenario foo >&-", {c / "prog/genera_scenario", "foo"}, true, 64},
      {"scenario compila >&-", {SCENARIO_EXE, "compila"}, true, 64},
      {"genera_scenario >&-", {c / "prog/genera_scenario"}, true, 0},
  };
  for (const auto& caso : inutilizzati) {
    SCOPED_TRACE(caso.caso);
    Comando comando{caso.argomenti, caso.argomenti[0] == SCENARIO_EXE ? "" : c / "prog"};
    (caso.chiusa_uscita ? comando.uscita : comando.errore) = "";
    EXPECT_EQ(testing::esegui_processo(comando), caso.stato);
  }
}

// The generator in a folder whose name holds a line end and an ESC: its
// report of a file failure stays one line, the controls shown as escapes.
TEST_F(Processi, TheGeneratorsReportOfAFolderWithControlsInItsNameIsOneVisibleLine) {
  const auto& c = *this;
  const std::string cartella = c / "prog\nerrore: falso\x1b[2J";
  fs::create_directories(cartella + "/" + compilati[2]);  // a folder at the cell file's name
  fs::copy_file(GENERA_SCENARIO_EXE, cartella + "/genera_scenario");
  EXPECT_EQ(testing::esegui_processo(
                {{cartella + "/genera_scenario"}, cartella, "/dev/null", "/dev/null", c / "errore.txt"}),
            3);
  std::ifstream in(c / "errore.txt");
  std::stringstream letto;
  letto << in.rdbuf();
  const std::string errore = letto.str();
  EXPECT_NE(errore.find("prog<U+000A>errore: falso<U+001B>[2J/" + compilati[2] + "': è una cartella"),
            std::string::npos)
      << errore;
  // "Attendere" and the report.
  EXPECT_EQ(std::count(errore.begin(), errore.end(), '\n'), 2) << errore;
}

// Out of memory, a command says so and ends with status 3, having written
// nothing: each run here is held to an address space far below what its
// input takes.
TEST_F(Processi, OutOfMemoryIsSaidAndEndsWithStatus3WritingNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
#endif
  const auto& c = *this;
  constexpr std::size_t mib = std::size_t{1} << 20;
  // 48 MiB of text, and a JSON with a 48 MiB value, under a limit of 80.
  fs::resize_file(fs::path(c / "autore/linea.txt"), 48 * mib);
  c.cartella_.scrivi("grande.json", "{\"tipo\": \"" + std::string(48 * mib, 'x') + "\"}");
  // An editor opening a text of 48 MiB, then asking for a hover, which compiles it.
  const auto cornice = [](const std::string& corpo) {
    return "Content-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" + corpo;
  };
  const std::string uri = "file://" + (c / "autore") + "/Vela_Colle%20Ombra_linea.txt";
  c.cartella_.scrivi(
      "editor.txt",
      cornice(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})") +
          cornice(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" +
                  uri + R"(","version":1,"text":")" + std::string(48 * mib, 'x') + "\"}}}") +
          cornice(
              R"({"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"textDocument":{"uri":")" +
              uri + R"("},"position":{"line":0,"character":0}}})"));
  const std::string limite = "ulimit -v " + std::to_string(80 * 1024) + "; exec \"$@\"";
  const struct {
    const char* caso;
    std::vector<std::string> argomenti;
  } casi[] = {
      {"controlla",
       {SCENARIO_EXE, "controlla", "--linea", c / "autore/linea.txt", "--servizio",
        c / "autore/servizio.txt"}},
      {"vedi",
       {SCENARIO_EXE, "vedi", c / "prog", "--uscita", c / "pagina.html", "--linea", c / "autore/linea.txt",
        "--servizio", c / "autore/servizio.txt"}},
      {"codifica", {SCENARIO_EXE, "codifica", c / "grande.json", "--uscita", c / "uscita.sim"}},
      {"lsp", {SCENARIO_EXE, "lsp", "--attesa", "0"}},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.caso);
    std::vector<std::string> argomenti = {"/bin/sh", "-c", limite, "sh"};
    argomenti.insert(argomenti.end(), caso.argomenti.begin(), caso.argomenti.end());
    const std::string ingresso = caso.argomenti[1] == "lsp" ? c / "editor.txt" : "/dev/null";
    EXPECT_EQ(testing::esegui_processo({argomenti, "", ingresso, c / "uscita.txt", c / "errore.txt"}), 3);
    std::ifstream in(c / "errore.txt");
    std::stringstream errore;
    errore << in.rdbuf();
    EXPECT_EQ(errore.str(), "scenario " + std::string(caso.caso) +
                                ": memoria esaurita: il comando si ferma senza scrivere nulla\n");
    // The server has answered initialize by then; nothing else writes.
    if (caso.argomenti[1] != "lsp") {
      EXPECT_EQ(fs::file_size(c / "uscita.txt"), 0u);
    }
  }
  EXPECT_FALSE(fs::exists(c / "pagina.html") || fs::exists(c / "uscita.sim"));
}

// The same runs with their output where it can go end as they should: the
// statuses above come from the output alone.
TEST_F(Processi, OutputThatArrivesKeepsTheStatus) {
  const std::string uscita = *this / "uscita.txt";
  const std::string piano = *this / ("prog/" + compilati[0]);
  EXPECT_EQ(testing::esegui_processo({{SCENARIO_EXE, "mostra", "--json", piano}, "", "/dev/null", uscita}),
            0);
  std::ifstream in(uscita, std::ios::binary);
  std::stringstream scritto;
  scritto << in.rdbuf();
  EXPECT_TRUE(scritto.str() == testing::scenario({"mostra", "--json", piano}).out);
  EXPECT_EQ(testing::esegui_processo({{SCENARIO_EXE, "compila"}, "", "/dev/null", uscita, uscita}), 64);
}

// Two programs write one folder 20 times over, both at once: the generator
// (which writes its texts, reads them back and deletes them) and the tool
// compiling other texts into the generator's folder. Each run waits for the
// other's lock, so every status is 0, no run sees the other's texts, and at
// the end of every round the folder holds the six files whole, the three
// compiled ones from one and the same run.
TEST_F(Processi, TwoRunsWritingOneFolderTakeTurns) {
  const auto& c = *this;
  std::map<std::string, std::string> del_generatore;
  const auto leggi = [](const std::string& percorso) {
    std::ifstream in(percorso, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  for (const auto& f : compilati) del_generatore[f] = leggi(c / ("prog/" + f));
  for (const auto& f : documenti) del_generatore[f] = leggi(c / ("prog/" + f));

  // Other texts: a clock an hour later, a steeper gradient, a wider curve;
  // every compiled file differs from the generator's.
  std::string servizio = testing::testo_servizio_predefinito();
  std::string linea = testing::testo_linea_predefinito();
  const auto cambia = [](std::string& testo, const std::string& da, const std::string& a) {
    const auto at = testo.find(da);
    ASSERT_NE(at, std::string::npos) << da;
    testo.replace(at, da.size(), a);
  };
  cambia(servizio, "orologio,    9 ", "orologio,    10 ");
  cambia(linea, "pendenza,  5000,   5", "pendenza,  5000,   6");
  cambia(linea, "curvad2,  500,  300", "curvad2,  500,  400");
  cartella_.scrivi("altri/linea.txt", linea);
  cartella_.scrivi("altri/servizio.txt", servizio);
  const std::vector<std::string> compila = {
      SCENARIO_EXE, "compila", "--linea", c / "altri/linea.txt", "--servizio", c / "altri/servizio.txt",
      "--uscita",   c / "prog"};
  ASSERT_EQ(testing::esegui_processo({compila, ""}), 0);
  std::map<std::string, std::string> dello_strumento;
  for (const auto& f : compilati) {
    dello_strumento[f] = leggi(c / ("prog/" + f));
    ASSERT_NE(dello_strumento[f], del_generatore[f]) << f;
  }

  std::vector<std::string> attesi = {"genera_scenario"};
  attesi.insert(attesi.end(), compilati.begin(), compilati.end());
  attesi.insert(attesi.end(), documenti.begin(), documenti.end());
  std::sort(attesi.begin(), attesi.end());
  for (int giro = 0; giro < 20; ++giro) {
    SCOPED_TRACE("round " + std::to_string(giro));
    Comando generatore{{c / "prog/genera_scenario"}, c / "prog"};
    generatore.errore = c / "generatore.err";
    Comando strumento{compila, ""};
    strumento.errore = c / "strumento.err";
    // Each goes first in turn.
    const int primo = testing::avvia(giro % 2 ? strumento : generatore);
    const int secondo = testing::avvia(giro % 2 ? generatore : strumento);
    EXPECT_EQ(testing::attendi(primo), 0);
    EXPECT_EQ(testing::attendi(secondo), 0) << leggi(c / "generatore.err") << leggi(c / "strumento.err");

    ASSERT_EQ(nomi_in(c / "prog"), attesi);
    const bool del_gen = leggi(c / ("prog/" + compilati[0])) == del_generatore[compilati[0]];
    for (const auto& f : compilati) {
      EXPECT_TRUE(leggi(c / ("prog/" + f)) == (del_gen ? del_generatore : dello_strumento)[f])
          << f << " is not from the same run as the plan";
    }
    for (const auto& f : documenti) EXPECT_TRUE(leggi(c / ("prog/" + f)) == del_generatore[f]) << f;
  }
}

#if SCENARIO_ANTEPRIMA
// The live preview ends with status 0 at Ctrl-C, once it has said where its
// page is; a port that another program holds is status 3, said in words.
TEST_F(Processi, TheLivePreviewEndsWith0AtCtrlCAnd3WhenItsPortIsTaken) {
  const auto leggi = [](const std::string& percorso) {
    std::ifstream in(percorso, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const int presa = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in indirizzo{};
  indirizzo.sin_family = AF_INET;
  indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t lunghezza = sizeof indirizzo;
  ASSERT_EQ(::bind(presa, reinterpret_cast<sockaddr*>(&indirizzo), sizeof indirizzo), 0);
  ASSERT_EQ(::listen(presa, 1), 0);
  ASSERT_EQ(::getsockname(presa, reinterpret_cast<sockaddr*>(&indirizzo), &lunghezza), 0);
  const std::string porta = std::to_string(ntohs(indirizzo.sin_port));

  const std::vector<std::string> segui = {SCENARIO_EXE,
                                          "vedi",
                                          "--segui",
                                          "--linea",
                                          *this / "autore/linea.txt",
                                          "--servizio",
                                          *this / "autore/servizio.txt"};
  Comando occupata{segui, ""};
  occupata.argomenti.insert(occupata.argomenti.end(), {"--porta", porta});
  occupata.errore = *this / "occupata.err";
  EXPECT_EQ(testing::esegui_processo(occupata), 3);
  EXPECT_NE(leggi(*this / "occupata.err").find("la porta " + porta + " di 127.0.0.1 non si può avere"),
            std::string::npos)
      << leggi(*this / "occupata.err");
  ::close(presa);

  Comando libera{segui, ""};
  libera.uscita = *this / "libera.out";
  libera.errore = *this / "libera.err";
  const int processo = testing::avvia(libera);
  const auto fino = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (leggi(*this / "libera.out").find("Ctrl-C per finire") == std::string::npos &&
         std::chrono::steady_clock::now() < fino) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::string detto = leggi(*this / "libera.out");
  EXPECT_NE(detto.find("anteprima: http://127.0.0.1:"), std::string::npos) << detto;
  ::kill(processo, SIGINT);
  EXPECT_EQ(testing::attendi(processo), 0) << leggi(*this / "libera.err");
  EXPECT_NE(leggi(*this / "libera.out").find("anteprima finita"), std::string::npos);
}
#endif

}  // namespace
}  // namespace scenario::tool
