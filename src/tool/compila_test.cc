#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "cli/version.h"
#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "testing/sostituisci.h"
#include "textio/cp1252.h"
#include "tool/esegui_prova.h"

namespace scenario::tool {
namespace {

using testing::sostituisci_tutti;

using testing::CartellaTemporanea;
using testing::Esito;
using testing::scenario;

using testing::righe;

// The bytes and modification time of a file, to show it was left alone.
struct Impronta {
  std::string bytes;
  timespec modificato{};
  bool operator==(const Impronta& o) const {
    return bytes == o.bytes && modificato.tv_sec == o.modificato.tv_sec &&
           modificato.tv_nsec == o.modificato.tv_nsec;
  }
};

Impronta impronta(const CartellaTemporanea& cartella, const std::string& nome) {
  struct stat info {};
  EXPECT_EQ(::stat((cartella / nome).c_str(), &info), 0) << nome;
  return {cartella.leggi(nome), info.st_mtim};
}

std::vector<std::string> file_in(const std::string& cartella) {
  std::vector<std::string> nomi;
  if (!std::filesystem::exists(cartella)) return nomi;
  for (const auto& voce : std::filesystem::directory_iterator(cartella)) {
    nomi.push_back(voce.path().filename().string());
  }
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

const std::vector<std::string> tre_file = {"Vela_Colle Ombra_40318.dat", "Vela_Colle Ombra_40318.sim",
                                           "Vela_Colle Ombra_linea.dat"};

class Compila : public ::testing::Test {
 protected:
  // Writes the author's texts (nullptr: no file) and compiles them.
  Esito compila(const char* linea, const char* servizio, std::vector<std::string> altre = {}) {
    if (linea) cartella_.scrivi("linea.txt", linea);
    if (servizio) cartella_.scrivi("servizio.txt", servizio);
    std::vector<std::string> args = {"compila",           "--linea",  percorso_linea(), "--servizio",
                                     percorso_servizio(), "--uscita", uscita()};
    args.insert(args.end(), altre.begin(), altre.end());
    return scenario(args);
  }
  std::string percorso_linea() const { return cartella_ / "linea.txt"; }
  std::string percorso_servizio() const { return cartella_ / "servizio.txt"; }
  std::string uscita() const { return cartella_ / "uscita"; }
  std::string scritti() const {
    std::string testo;
    for (const auto& nome :
         {"Vela_Colle Ombra_linea.dat", "Vela_Colle Ombra_40318.sim", "Vela_Colle Ombra_40318.dat"}) {
      testo += "scritto: " + uscita() + "/" + nome + "\n";
    }
    return testo;
  }

  CartellaTemporanea cartella_;
};

TEST_F(Compila, BuiltInTextsGiveTheGeneratorsBytes) {
  const std::string linea = testing::testo_linea_predefinito();
  const std::string servizio = testing::testo_servizio_predefinito();
  for (const bool senza_piano : {false, true}) {
    SCOPED_TRACE(senza_piano);
    std::filesystem::remove_all(uscita());
    const auto atteso = testing::compila(linea.c_str(), servizio.c_str(), senza_piano ? 0 : 1);
    const auto esito =
        compila(linea.c_str(), servizio.c_str(),
                senza_piano ? std::vector<std::string>{"--senza-piano"} : std::vector<std::string>{});
    EXPECT_EQ(esito.stato, 0) << esito.err;
    EXPECT_EQ(esito.err, "");
    ASSERT_EQ(file_in(uscita()).size(), atteso.file_scritti.size());
    for (const auto& [nome, bytes] : atteso.file_scritti) {
      EXPECT_TRUE(cartella_.leggi("uscita/" + nome) == bytes) << nome;
    }
  }
}

TEST_F(Compila, NamesGoIntoFileNamesAsGivenAndIntoRecordsAsCodePage1252) {
  const std::string linea = testing::testo_linea_predefinito();
  const std::string servizio = testing::testo_servizio_predefinito();
  const auto atteso = testing::compila(linea.c_str(), servizio.c_str(), 1, "Città alta", "12 bis");
  const auto esito = compila(linea.c_str(), servizio.c_str(), {"--nome", "Città alta", "--treno", "12 bis"});
  ASSERT_EQ(esito.stato, 0) << esito.err;
  EXPECT_EQ(file_in(uscita()), (std::vector<std::string>{"Città alta_12 bis.dat", "Città alta_12 bis.sim",
                                                         "Città alta_linea.dat"}));
  for (const auto& [nome, bytes] : atteso.file_scritti) {
    EXPECT_TRUE(cartella_.leggi("uscita/" + nome) == bytes) << nome;
  }
  EXPECT_NE(cartella_.leggi("uscita/Città alta_12 bis.sim").find("Citt\xe0 alta"), std::string::npos);
}

TEST_F(Compila, NamesTheRecordsCannotHoldAreUsageErrors) {
  const std::string lunghissimo(65536, 'a');
  for (const auto& [opzione, valore] :
       std::vector<std::pair<std::string, std::string>>{{"--nome", "Ωmega"},
                                                        {"--treno", "4\xff"},
                                                        {"--nome", lunghissimo},
                                                        {"--treno", "a/b"},
                                                        {"--nome", "a\\b"}}) {
    SCOPED_TRACE(opzione + " " + valore.substr(0, 10));
    const auto esito = compila("", "", {opzione, valore});
    EXPECT_EQ(esito.stato, 64);
    EXPECT_NE(esito.err.find(opzione), std::string::npos) << esito.err;
    EXPECT_NE(esito.err.find("Per l'uso: scenario compila --help"), std::string::npos) << esito.err;
    EXPECT_EQ(esito.out, "");
  }
  EXPECT_EQ(compila("", "", {"--nome", std::string(65535, 'a')}).stato, 1);
}

// A small author's text and what the tool must say about it. In `atteso`,
// LINEA and SERVIZIO stand for the paths as given.
struct Caso {
  const char* nome;
  const char* linea;
  const char* servizio;
  std::string atteso;  // stdout before the two report lines
  int codice;
  int posizione;
  int stato;
  bool file_scritti;
};

const std::string linea_corta = righe({"[generale]", "lunghezza percorso, 40000", "[oggetti]"});
const std::string servizio_vuoto = righe({"[generale]"});
const std::string cartelli_doppi =
    righe({"[generale]", "lunghezza percorso, 40000", "[cartelli]", "cartello_indicatore, 10750, (A)",
           "  cartello_indicatore,  10750, (B)"});
const std::string segnali_doppi =
    righe({"[generale]", "[segnali]", "segnale, 6000, 2, 4, 1, 1, 0, 0, 0, 0, 0, 0",
           "segnale, 6000, 2, 4, 1, 1, 0, 0, 0, 0, 0, 0"});
const std::string oltre_la_fine = righe({"[generale]", "aderenza, 0, 100", "aderenza, 50000, 90"});
const std::string finestra_piena = righe(
    {"[generale]", "rallentamento, 20700, 60, 600, 1, 1, 0", "segnale, 20350, 2, 4, 1, 1, 0, 0, 0, 0, 0, 0",
     "segnale, 20400, 2, 4, 1, 1, 0, 0, 0, 0, 0, 0", "segnale, 20450, 2, 4, 1, 1, 0, 0, 0, 0, 0, 0"});
const std::string lunghezza_illeggibile = righe({"[generale]", "lunghezza percorso,    4x000", "[oggetti]"});
const std::string lunghezza_enorme = righe({"[generale]", "lunghezza percorso, 2000000"});
const std::string progressiva_storta =
    righe({"[generale]", "lunghezza percorso, 40000", "progressiva chilometrica uno, 10, 0, 0", "[oggetti]"});
const std::string segnale_in_cella_1 = righe({"[generale]", "segnale, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0"});

// The diagnostics' first lines (each source line and caret, indented, is
// left out here; diagnostica_test.cc checks them).
const Caso casi[] = {
    {"linea mancante", nullptr, servizio_vuoto.c_str(),
     "LINEA: errore: codice 101: testo della linea mancante: il file non esiste\n"
     "nessun file scritto: il percorso non ha avuto una lunghezza\n",
     101, 0, 1, false},
    {"servizio mancante", linea_corta.c_str(), nullptr,
     "LINEA:1:1: avviso: il testo della linea non ha nessun oggetto (pendenze, curve, montagne, indicatori, "
     "cartelli) [-Wtesto-vuoto]\n"
     "SERVIZIO: errore: codice 25: errore di lettura o di esecuzione: il file non esiste\nSCRITTI",
     25, 0, 1, true},
    {"senza [generale]", "lunghezza percorso, 40000\r\n", servizio_vuoto.c_str(),
     "LINEA:1:1: avviso: `lunghezza percorso` viene prima di [generale]: tutto ciò che la precede è ignorato "
     "[-Wcampo-ignorato]\n"
     "LINEA: errore: codice 102: sezione [generale] mancante nel testo della linea: nessun campo contiene "
     "[generale] prima dell'ultimo\n"
     "nessun file scritto: il percorso non ha avuto una lunghezza\n",
     102, 0, 1, false},
    {"lunghezza fuori dai limiti", lunghezza_enorme.c_str(), servizio_vuoto.c_str(),
     "LINEA:2:21: errore: codice 1: lunghezza del percorso fuori dai limiti: il percorso è lungo 2000000 m: "
     "da 0 a 1000000 m\n"
     "nessun file scritto: il percorso non ha avuto una lunghezza\n",
     1, 0, 1, false},
    {"cartello su cella occupata", cartelli_doppi.c_str(), servizio_vuoto.c_str(),
     "LINEA:5:25: errore: codice 6: cella del cartello occupata (a 10750 m)\n"
     "LINEA:4:22: nota: la cella 216 (da 10800 m) è occupata: vi sta già un cartello (cella_cartello, tipo "
     "14), "
     "posto da questa riga\n"
     "SCRITTI",
     6, 10750, 1, true},
    {"segnale su cella occupata", linea_corta.c_str(), segnali_doppi.c_str(),
     "LINEA:1:1: avviso: il testo della linea non ha nessun oggetto (pendenze, curve, montagne, indicatori, "
     "cartelli) [-Wtesto-vuoto]\n"
     "SERVIZIO:4:10: errore: codice 16: cella del segnale occupata (a 6000 m)\n"
     "SERVIZIO:3:10: nota: la cella 121 (da 6050 m) è occupata: vi sta già un segnale (cella_segnale, tipo "
     "1), "
     "posto da questa riga\n"
     "SCRITTI",
     16, 6000, 1, true},
    {"oltre la fine", linea_corta.c_str(), oltre_la_fine.c_str(),
     "LINEA:1:1: avviso: il testo della linea non ha nessun oggetto (pendenze, curve, montagne, indicatori, "
     "cartelli) [-Wtesto-vuoto]\n"
     "SERVIZIO:3:11: errore: codice 15: posizione oltre la fine del percorso (a 50000 m): il percorso "
     "finisce "
     "a 40000 m e le celle a 47000 m (cella 940): qui le posizioni arrivano al più a 46900 m\n"
     "SCRITTI",
     15, 50000, 1, true},
    {"passo dei segnali", linea_corta.c_str(), finestra_piena.c_str(),
     "LINEA:1:1: avviso: il testo della linea non ha nessun oggetto (pendenze, curve, montagne, indicatori, "
     "cartelli) [-Wtesto-vuoto]\n"
     "SERVIZIO: avviso: nessuna riga `velocita`: il limite di velocità è 0 in ogni cella "
     "[-Wprofilo-senza-inizio]\n"
     "SERVIZIO: avviso: nessuna riga `aderenza`: l'aderenza è 0 in ogni cella [-Wprofilo-senza-inizio]\n"
     "SERVIZIO:1:1: avviso: il testo del servizio non imposta nessun dato del treno (numero vetture, "
     "percentuale massa frenata, sabbia, orologio) [-Wtesto-vuoto]\n"
     "SERVIZIO:2:16: errore: codice 12: nessuna cella libera per l'abbattimento davanti all'inizio "
     "rallentamento (cella 415, a 20750 m): una finestra di tre celle davanti all'inizio del rallentamento "
     "(cella 415) è tutta occupata\n"
     "SCRITTI",
     12, 20750, 1, true},
    {"numero illeggibile", lunghezza_illeggibile.c_str(), servizio_vuoto.c_str(),
     "LINEA:2:24: errore: codice 25: errore di lettura o di esecuzione: atteso un numero, trovato \"4x000\"\n"
     "nessun file scritto: il percorso non ha avuto una lunghezza\n",
     25, 0, 1, false},
    {"progressiva non multipla di 50", progressiva_storta.c_str(), servizio_vuoto.c_str(),
     "LINEA:1:1: avviso: il testo della linea non ha nessun oggetto (pendenze, curve, montagne, indicatori, "
     "cartelli) [-Wtesto-vuoto]\n"
     "SERVIZIO:1:1: avviso: il testo del servizio non imposta nessun dato del treno (numero vetture, "
     "percentuale massa frenata, sabbia, orologio) [-Wtesto-vuoto]\n"
     "LINEA: errore: codice 2: progressiva chilometrica non multipla di 50\n"
     "LINEA:3:31: nota: questa progressiva (10, 0) non è multipla di 50\n"
     "SCRITTI",
     2, 0, 1, true},
    {"controllo finale", linea_corta.c_str(), segnale_in_cella_1.c_str(),
     "LINEA:1:1: avviso: il testo della linea non ha nessun oggetto (pendenze, curve, montagne, indicatori, "
     "cartelli) [-Wtesto-vuoto]\n"
     "SERVIZIO: avviso: nessuna riga `velocita`: il limite di velocità è 0 in ogni cella "
     "[-Wprofilo-senza-inizio]\n"
     "SERVIZIO: avviso: nessuna riga `aderenza`: l'aderenza è 0 in ogni cella [-Wprofilo-senza-inizio]\n"
     "SERVIZIO:1:1: avviso: il testo del servizio non imposta nessun dato del treno (numero vetture, "
     "percentuale massa frenata, sabbia, orologio) [-Wtesto-vuoto]\n"
     "SERVIZIO:2:10: errore: controllo finale 1250: valore_1 della cella 1 è 10, non 0: non c'è posto per il "
     "timbro delle celle\n"
     "nota: il timbro delle celle va nella cella 1, che comincia a 50 m: nessun oggetto ci può stare\n"
     "nessun file scritto: un controllo finale non è superato\n",
     0, 0, 2, false},
};

// The lines of `uscita` that do not start with a blank.
std::string senza_righe_sorgente(const std::string& uscita) {
  std::string righe;
  std::size_t inizio = 0;
  while (inizio < uscita.size()) {
    const std::size_t fine = uscita.find('\n', inizio);
    const std::string riga = uscita.substr(inizio, fine - inizio + 1);
    if (riga[0] != ' ') righe += riga;
    inizio = fine == std::string::npos ? uscita.size() : fine + 1;
  }
  return righe;
}

TEST_F(Compila, RefusalsNameFileLineAndCodeAndLeaveTheAuthorsFilesAlone) {
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    std::filesystem::remove(percorso_linea());
    std::filesystem::remove(percorso_servizio());
    std::filesystem::remove_all(uscita());
    if (caso.linea) cartella_.scrivi("linea.txt", caso.linea);
    if (caso.servizio) cartella_.scrivi("servizio.txt", caso.servizio);
    std::vector<Impronta> prima;
    if (caso.linea) prima.push_back(impronta(cartella_, "linea.txt"));
    if (caso.servizio) prima.push_back(impronta(cartella_, "servizio.txt"));

    const auto esito = compila(nullptr, nullptr);

    std::string atteso = sostituisci_tutti(caso.atteso, "LINEA", percorso_linea());
    atteso = sostituisci_tutti(atteso, "SERVIZIO", percorso_servizio());
    atteso = sostituisci_tutti(atteso, "SCRITTI", scritti());
    atteso += "codice_errore: " + std::to_string(caso.codice) +
              "\nposizione_errore: " + std::to_string(caso.posizione) + "\n";
    EXPECT_EQ(senza_righe_sorgente(esito.out), atteso);
    EXPECT_EQ(esito.stato, caso.stato);
    EXPECT_EQ(esito.err, caso.stato == 2 ? " Errore n. 1250\n" : "");
    EXPECT_EQ(file_in(uscita()), caso.file_scritti ? tre_file : std::vector<std::string>{});
    std::vector<Impronta> dopo;
    if (caso.linea) dopo.push_back(impronta(cartella_, "linea.txt"));
    if (caso.servizio) dopo.push_back(impronta(cartella_, "servizio.txt"));
    EXPECT_TRUE(prima == dopo);
    EXPECT_EQ(file_in(cartella_.percorso().string()).size(),
              (caso.linea ? 1u : 0u) + (caso.servizio ? 1u : 0u) + (caso.file_scritti ? 1u : 0u));
  }
}

TEST_F(Compila, FileSystemFailuresNameTheFileAndEndWithStatus3) {
  cartella_.scrivi("non_una_cartella", "x");
  cartella_.scrivi("linea.txt", linea_corta);
  cartella_.scrivi("servizio.txt", servizio_vuoto);
  const std::string bloccata = cartella_ / "non_una_cartella";
  auto esito = scenario({"compila", "--linea", percorso_linea(), "--servizio", percorso_servizio(),
                         "--uscita", bloccata + "/uscita"});
  EXPECT_EQ(esito.stato, 3);
  EXPECT_NE(esito.err.find(bloccata), std::string::npos) << esito.err;
  EXPECT_NE(esito.out.find("codice_errore: 0\nposizione_errore: 0\n"), std::string::npos);

  // A text that cannot be read (a folder) is not an absent text.
  esito = scenario({"compila", "--linea", cartella_.percorso().string(), "--servizio", percorso_servizio(),
                    "--uscita", uscita()});
  EXPECT_EQ(esito.stato, 3);
  EXPECT_NE(esito.err.find(cartella_.percorso().string()), std::string::npos) << esito.err;
  EXPECT_FALSE(std::filesystem::exists(uscita()));
}

// `controlla` runs the same compile and writes nothing; its status tells the
// outcome, and the warning options change what is shown and the status.
TEST_F(Compila, ControllaWritesNothingAndItsStatusTellsTheOutcome) {
  const std::string linea = testing::testo_linea_predefinito();
  const std::string servizio = testing::testo_servizio_predefinito();
  const std::string storto = sostituisci_tutti(servizio, "stazione,   12750", "stazone,   12750");
  const std::string rifiutato = sostituisci_tutti(servizio, "segnale,    7600", "segnale,    6000");
  const std::string in_cella_1 = sostituisci_tutti(servizio, "segnale,    6000", "segnale,    0");
  const std::string avviso = "SERVIZIO:23:1: avviso: campo `stazone` ignorato";
  const struct {
    const char* nome;
    const std::string& servizio;
    std::vector<std::string> opzioni;
    int stato;
    const char* contiene;  // in stdout, or "" for no diagnostic at all
  } casi[] = {
      {"pulito", servizio, {}, 0, ""},
      {"avviso", storto, {}, 0, avviso.c_str()},
      {"avviso come errore", storto, {"-Werror"}, 1, avviso.c_str()},
      {"avviso spento", storto, {"-Werror", "-Wno-campo-ignorato"}, 0, ""},
      {"avviso riacceso", storto, {"-Wno-campo-ignorato", "-Wcampo-ignorato"}, 0, avviso.c_str()},
      {"nessun avviso", storto, {"-w", "-Werror"}, 0, ""},
      {"rifiuto", rifiutato, {"-w"}, 1, "SERVIZIO:33:13: errore: codice 16"},
      {"controllo finale", in_cella_1, {}, 2, "SERVIZIO:32:13: errore: controllo finale 1250"},
      {"avviso sconosciuto", storto, {"-Wno-campo-ignoto"}, 64, ""},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    cartella_.scrivi("linea.txt", linea);
    cartella_.scrivi("servizio.txt", caso.servizio);
    std::vector<std::string> args = {"controlla", "--linea", percorso_linea(), "--servizio",
                                     percorso_servizio()};
    args.insert(args.end(), caso.opzioni.begin(), caso.opzioni.end());
    const auto esito = scenario(args);
    EXPECT_EQ(esito.stato, caso.stato) << esito.err;
    const std::string uscita = sostituisci_tutti(esito.out, percorso_servizio(), "SERVIZIO");
    if (*caso.contiene) {
      EXPECT_NE(uscita.find(caso.contiene), std::string::npos) << uscita;
    } else if (caso.stato != 64) {
      EXPECT_EQ(uscita, "codice_errore: 0\nposizione_errore: 0\n");
    }
    EXPECT_EQ(file_in(cartella_.percorso().string()),
              (std::vector<std::string>{"linea.txt", "servizio.txt"}));
  }
}

std::vector<std::string> linee_di(const std::string& testo) {
  std::vector<std::string> linee;
  for (std::size_t inizio = 0; inizio < testo.size();) {
    const auto fine = testo.find('\n', inizio);
    linee.push_back(testo.substr(inizio, fine - inizio));
    inizio = fine == std::string::npos ? testo.size() : fine + 1;
  }
  return linee;
}

// In json and sarif the diagnostics are the whole of stdout: no report lines.
// The JSON's last line names the files written; the SARIF log names the
// tool's version and the run's command line and status. The values of
// --diagnostica are taken in any letter case.
TEST_F(Compila, MachineFormatsAreTheWholeOutput) {
  cartella_.scrivi("linea.txt", testing::testo_linea_predefinito());
  cartella_.scrivi("servizio.txt", sostituisci_tutti(testing::testo_servizio_predefinito(),
                                                     "stazione,   12750", "stazone,   12750"));
  const auto json = compila(nullptr, nullptr, {"--diagnostica", "JSON"});
  EXPECT_EQ(json.stato, 0);
  const auto righe_json = linee_di(json.out);
  ASSERT_EQ(righe_json.size(), 2u) << json.out;
  const auto avviso = nlohmann::json::parse(righe_json[0]);
  EXPECT_EQ(avviso["name"], "campo-ignorato");
  EXPECT_EQ(avviso["id"], "campo-ignorato");
  std::vector<std::string> scritti;
  for (const auto& nome : tre_file) scritti.push_back(uscita() + "/" + nome);
  std::sort(scritti.begin(), scritti.end());
  auto detti = nlohmann::json::parse(righe_json[1])["written"].get<std::vector<std::string>>();
  std::sort(detti.begin(), detti.end());
  EXPECT_EQ(detti, scritti);
  EXPECT_EQ(file_in(uscita()), tre_file);

  const std::vector<std::string> args = {"controlla",         "--linea",       percorso_linea(), "--servizio",
                                         percorso_servizio(), "--diagnostica", "Sarif"};
  const auto sarif = scenario(args);
  const auto log = nlohmann::json::parse(sarif.out);
  EXPECT_EQ(log["version"], "2.1.0");
  const auto& run = log["runs"][0];
  ASSERT_EQ(run["results"].size(), 1u);
  const auto& risultato = run["results"][0];
  EXPECT_EQ(risultato["ruleId"], "campo-ignorato");
  EXPECT_EQ(run["tool"]["driver"]["rules"][risultato["ruleIndex"].get<std::size_t>()]["id"],
            "campo-ignorato");
  EXPECT_EQ(risultato["locations"][0]["physicalLocation"]["region"]["startLine"], 23);
  EXPECT_EQ(run["tool"]["driver"]["semanticVersion"], std::string(cli::project_version()));
  EXPECT_FALSE(run["tool"]["driver"]["informationUri"].get<std::string>().empty());
  const auto& invocazione = run["invocations"][0];
  EXPECT_EQ(invocazione["arguments"], args);
  EXPECT_EQ(invocazione["exitCode"], 0);
  EXPECT_EQ(invocazione["executionSuccessful"], true);

  // Nothing written is said too.
  cartella_.scrivi("servizio.txt", testing::sostituisci(testing::testo_servizio_predefinito(),
                                                        "segnale,    7600", "segnale,    6000"));
  const auto rifiutato = compila(nullptr, nullptr, {"--diagnostica", "json", "--senza-piano"});
  EXPECT_EQ(rifiutato.stato, 1);
  const auto righe_rifiuto = linee_di(rifiutato.out);
  ASSERT_EQ(righe_rifiuto.size(), 2u) << rifiutato.out;
  EXPECT_EQ(nlohmann::json::parse(righe_rifiuto[0])["metres"], 6000);
  EXPECT_EQ(nlohmann::json::parse(righe_rifiuto[1])["written"].size(), 2u);
}

}  // namespace
}  // namespace scenario::tool
