/*
 * Feeds pairs of scenario texts to `controlla_testi` and compares what its collector holds, and
 * how `in_testo` and `in_json` render it, with exact expected output. A table of small edits to
 * the built-in texts drives two parameterised tests: one compares the messages and error state,
 * the other compares the files written with those of a compile that has no collector. The
 * remaining tests build their own texts to reach carets, warning choices, limits and long lines,
 * and two check the offset-to-line lookup directly. No state passes from one test to another.
 * Within a test the texts are declared before the check, because `Raccolta` keeps references to
 * them and reads them again when it renders.
 */
#include "diagnostics/diagnostica.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "diagnostics/controllo.h"
#include "model/codici_errore.h"
#include "testing/compila_testi.h"
#include "testing/sostituisci.h"

namespace scenario::tool {
namespace {

using testing::sostituisci;

using model::Testo;

TEST(PosizioneDi, CountsLinesByLineFeedAndColumnsFromTheLineStart) {
  const std::string testo = "ab\r\ncd\n\nxyz";
  const struct {
    std::size_t offset, riga, colonna;
  } casi[] = {{0, 1, 1}, {1, 1, 2}, {4, 2, 1}, {5, 2, 2}, {7, 3, 1}, {8, 4, 1}, {10, 4, 3}, {99, 4, 4}};
  const InizioRighe righe(testo);
  for (const auto& c : casi) {
    SCOPED_TRACE(c.offset);
    // The free function and the index must give the same answer, so both go through the same
    // expectations.
    for (const Posizione p : {posizione_di(testo, c.offset), righe.posizione(c.offset)}) {
      EXPECT_EQ(p.riga, c.riga);
      EXPECT_EQ(p.colonna, c.colonna);
    }
  }
  // The line comes back without its CR as well as its LF, and an offset that falls on the LF of an
  // empty line yields an empty view rather than a neighbouring line.
  EXPECT_EQ(riga_di(testo, 5), "cd");
  EXPECT_EQ(riga_di(testo, 1), "ab");
  EXPECT_EQ(riga_di(testo, 7), "");
  EXPECT_EQ(riga_di(testo, 10), "xyz");
}

// One small edit of the built-in texts, as an author would make it, and
// everything the check must say about it: the first line of each warning,
// refusal and note (the source lines and carets are checked below), the
// compile's error state and the exit status of `controlla`.
struct Sbaglio {
  // Also becomes the test's name once the characters GoogleTest refuses are replaced, so two rows
  // must still differ after that replacement.
  const char* nome;
  Testo testo;        // the text edited
  const char* cerca;  // nullptr: the whole text
  const char* metti;
  // Compared whole, so the number of diagnostics, their order and the notes attached to them count
  // as much as the wording. Source and caret lines are left out of it.
  const char* atteso;  // LINEA and SERVIZIO stand for the two paths
  // The compile's `codice_errore` and `posizione_errore`. Both are 0 when there are only warnings,
  // and also for a failed final check, which is shown as an error but sets no code. A refusal may
  // have a code and still leave the position at 0, as code 25 does here.
  std::int32_t codice, posizione;
  int stato;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `Sbaglio`. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const Sbaglio& s, std::ostream* os) { *os << s.nome; }

// Lines and columns are those of the built-in texts after the edit, so adding a line to those
// texts shifts the rows that point below it. The numbers can be worked out by hand: 800 kept in a
// byte is 800 - 3 * 256 = 32, and a gradient of 200 is stored as 200 + 100 = 300, which leaves 44.
// Cells are 50 m long: a gradient at 5925 m goes to cell 5925 / 50 = 118, while a signal at 7610 m
// goes one further, 152 + 1 = 153.
const Sbaglio sbagli[] = {
    {"stazione scritta male", Testo::servizio, "stazione,   12750", "stazone,   12750",
     "SERVIZIO:23:1: avviso: campo `stazone` ignorato: nessuna parola chiave lo riconosce; forse"
     " `stazione`? [-Wcampo-ignorato]\n",
     0, 0, 0},
    {"segnale scritto male", Testo::servizio, "segnale,   23200", "segnal,   23200",
     "SERVIZIO:38:1: avviso: campo `segnal` ignorato: nessuna parola chiave lo riconosce; forse"
     " `segnale`? [-Wcampo-ignorato]\n",
     0, 0, 0},
    {"pendenza scritta male", Testo::linea, "pendenza,  16000", "pendnza,  16000",
     "LINEA:43:1: avviso: campo `pendnza` ignorato: nessuna parola chiave lo riconosce; forse `pendenza`?"
     " [-Wcampo-ignorato]\n",
     0, 0, 0},
    {"sezione sconosciuta", Testo::linea, "[montagne]", "[xyz]",
     "LINEA:51:1: avviso: sezione `[xyz]` sconosciuta: questo testo usa [generale], [curve], [pendenze],"
     " [montagne], [cartelli], [indicazioni], [fine] [-Wsezione-sconosciuta]\n",
     0, 0, 0},
    {"lato della curva", Testo::linea, "curvad4,  7500", "curvaz4,  7500",
     "LINEA:17:1: avviso: `curvaz4` non dice il lato con s o d: è una curva a destra [-Wlato-curva]\n", 0, 0,
     0},
    {"riga spezzata", Testo::servizio, "velocita,    7150,   105", "velocita,    7150",
     "SERVIZIO:16:1: avviso: alla riga `velocita` mancano dei valori: dal 2° (`velocita`) in poi sono"
     " letti dalla riga seguente [-Wriga-spezzata]\n"
     "SERVIZIO:17:1: nota: `velocita` è letto da qui\n"
     "SERVIZIO:17:13: avviso: campo `16250` in più dopo i valori della riga: ignorato [-Wcampo-ignorato]\n",
     0, 0, 0},
    {"valori separati da spazi", Testo::servizio, "velocita,    7150,   105", "velocita,    7150,   10 5",
     "SERVIZIO:16:22: avviso: dopo `velocita` segue un altro valore senza virgola: è letto come campo a"
     " sé [-Wvalori-separati]\n"
     "SERVIZIO:16:25: avviso: campo `5` in più dopo i valori della riga: ignorato [-Wcampo-ignorato]\n",
     0, 0, 0},
    {"aderenza troncata", Testo::servizio, "aderenza,    7000,    80", "aderenza,    7000,    800",
     "SERVIZIO:9:23: avviso: 800 non sta in un byte (da 0 a 255): coeff_aderenza conserva 32"
     " [-Wvalore-troncato]\n",
     0, 0, 0},
    {"pendenza troncata", Testo::linea, "pendenza,  6900,   10", "pendenza,  6900,   200",
     "LINEA:41:20: avviso: 300 non sta in un byte (da 0 a 255): valore_pendenza (pendenza + 100) conserva"
     " 44 [-Wvalore-troncato]\n",
     0, 0, 0},
    {"curva di lunghezza negativa", Testo::linea, "curvas3,  5500,  350", "curvas3,  5500,  -400",
     "LINEA:14:18: avviso: una curva di -400 m non occupa nulla [-Wlunghezza-non-positiva]\n", 0, 0, 0},
    {"pendenza non multipla di 50", Testo::linea, "pendenza,  5900,   7", "pendenza,  5925,   7",
     "LINEA:40:12: avviso: 5925 m non è multiplo di 50: la pendenza va nella cella 118 (da 5900 m), come"
     " per 5900 m [-Wposizione-arrotondata]\n",
     0, 0, 0},
    {"segnale non multiplo di 50", Testo::servizio, "segnale,    7600", "segnale,    7610",
     "SERVIZIO:33:13: avviso: 7610 m non è multiplo di 50: il segnale va nella cella 153 (da 7650 m),"
     " come per 7600 m [-Wposizione-arrotondata]\n",
     0, 0, 0},
    {"curva sovrapposta", Testo::linea, "curvad2,  6350,  300", "curvad2,  5700,  300",
     "LINEA:15:11: avviso: la curva comincia a 5700 m, prima della fine della precedente (5850 m): 150 m"
     " di curva persi [-Wcurva-sovrapposta]\n"
     "LINEA:14:1: nota: la curva precedente\n",
     0, 0, 0},
    {"pendenza fuori ordine", Testo::linea, "pendenza,  10500,   9", "pendenza,  6000,   9",
     "LINEA:42:12: avviso: riga `pendenza` a 6000 m dopo una a 6900 m: le celle si riempiono nell'ordine"
     " del testo e questo valore vale dalla cella 139 invece che dalla cella 120 [-Wfuori-ordine]\n"
     "LINEA:41:1: nota: la riga precedente\n",
     0, 0, 0},
    {"pendenze nella stessa cella", Testo::linea, "pendenza,  10500,   9", "pendenza,  6900,   9",
     "LINEA:42:12: avviso: riga `pendenza` nella stessa cella (138) della precedente: questo valore vale"
     " dalla cella 139 [-Wstessa-posizione]\n"
     "LINEA:41:1: nota: la riga precedente\n",
     0, 0, 0},
    {"segnale fuori ordine", Testo::servizio, "segnale,   11050", "segnale,   9000",
     "SERVIZIO:35:12: avviso: riga `segnale` a 9000 m dopo una a 9400 m: le righe di questo tipo vanno in"
     " ordine crescente [-Wfuori-ordine]\n"
     "SERVIZIO:34:1: nota: la riga precedente\n",
     0, 0, 0},
    {"cartello oltre la fine", Testo::linea, "cartello_indicatore,  25000", "cartello_indicatore,  41000",
     "LINEA:62:23: avviso: il cartello a 41000 m è oltre la fine del percorso (40000 m), nei 7000 m di"
     " prolungamento [-Woltre-fine-percorso]\n",
     0, 0, 0},
    {"rallentamento inutile", Testo::servizio, "rallentamento,   20700,    60",
     "rallentamento,   20700,    120",
     "SERVIZIO:29:28: avviso: rallentamento a 120 km/h dove il limite è già 100 km/h"
     " [-Wrallentamento-inutile]\n"
     "SERVIZIO:17:1: nota: il limite in vigore\n",
     0, 0, 0},
    {"servizio senza dati", Testo::servizio, nullptr, "garbage\r\n",
     "SERVIZIO: avviso: il testo del servizio non imposta nessun dato del treno (numero vetture,"
     " percentuale massa frenata, sabbia, orologio): manca la sezione [generale] [-Wtesto-vuoto]\n",
     0, 0, 0},
    {"valore senza cifre", Testo::servizio, "segnale,    7600,   2, 4", "segnale,    7600,   x, 4",
     "SERVIZIO:33:21: avviso: `x` non ha cifre: `sx` vale 0 [-Wvalore-non-numerico]\n", 0, 0, 0},
    {"parola chiave prima di [generale]", Testo::linea, "[generale]\r\n",
     "lunghezza percorso, 40000\r\n[generale]\r\n",
     "LINEA:1:1: avviso: `lunghezza percorso` viene prima di [generale]: tutto ciò che la precede è"
     " ignorato [-Wcampo-ignorato]\n",
     0, 0, 0},
    {"velocità non multipla di 5", Testo::servizio, "velocita,    7150,   105", "velocita,    7150,   102",
     "SERVIZIO:16:22: avviso: 102 km/h non è multiplo di 5: limite_velocita conserva 100 km/h"
     " [-Wvalore-arrotondato]\n",
     0, 0, 0},
    {"codice del segnale fuori dai limiti", Testo::servizio, "segnale,    7600,   2, 4",
     "segnale,    7600,   3, 4",
     "SERVIZIO:33:21: avviso: sx = 3 è fuori dai limiti da 0 a 2: impacchettato si mescola ai valori vicini"
     " [-Wvalore-fuori-limiti]\n",
     0, 0, 0},
    {"velocità che non comincia a 0", Testo::servizio, "velocita,   0,    30", "velocita,   500,    30",
     "SERVIZIO:14:13: avviso: la prima riga `velocita` è a 500 m: nelle celle da 0 a 9 il limite di velocità"
     " è 0 [-Wprofilo-senza-inizio]\n",
     0, 0, 0},
    {"commento con virgole", Testo::linea, "[cartelli]\r\n", "[cartelli]\r\n- nota, pendenza, 38000, 2\r\n",
     "LINEA:53:9: avviso: `pendenza` segue una virgola in un commento: è letto come riga `pendenza`"
     " [-Wcommento-letto]\n",
     0, 0, 0},
    {"troppi commenti di fila", Testo::linea, "[cartelli]\r\n",
     "[cartelli]\r\n- a\r\n- b\r\n- pendenza, 38000, 2\r\n",
     "LINEA:55:1: avviso: `- pendenza` ha un \"-\" ma segue troppi commenti di fila: è letto come riga"
     " `pendenza` [-Wcommento-letto]\n",
     0, 0, 0},
    {"lunghezza scritta male", Testo::linea, "lunghezza percorso", "lunghezza percoso",
     "LINEA:2:1: avviso: campo `lunghezza percoso` ignorato: nessuna parola chiave lo riconosce; forse"
     " `lunghezza percorso`? [-Wcampo-ignorato]\n"
     "LINEA:11:1: errore: codice 25: errore di lettura o di esecuzione: le celle del percorso non esistono:"
     " manca la riga `lunghezza percorso` nella sezione [generale]\n",
     25, 0, 1},
    {"cartello su cella occupata", Testo::linea, "cartello_indicatore,  10950", "cartello_indicatore,  10750",
     "LINEA:61:23: errore: codice 6: cella del cartello occupata (a 10750 m)\n"
     "LINEA:60:23: nota: la cella 216 (da 10800 m) è occupata: vi sta già un cartello (cella_cartello,"
     " tipo 14), posto da questa riga\n",
     6, 10750, 1},
    {"numero illeggibile", Testo::servizio, "segnale,    7600", "segnale,    76O0",
     "SERVIZIO:33:13: errore: codice 25: errore di lettura o di esecuzione: atteso un numero, trovato"
     " \"76O0\"\n",
     25, 0, 1},
    {"riga tagliata in fondo", Testo::servizio, "[fine]\r\n", "[fine]\r\nsegnale, 30000, 2\r\n",
     "SERVIZIO:46:1: avviso: la riga `segnale` viene dopo [fine]: [fine] non ferma la lettura, e questa riga "
     "e"
     " le seguenti sono compilate [-Wdopo-fine]\n"
     "SERVIZIO:45:1: nota: [fine] è qui\n"
     "SERVIZIO:46:1: errore: codice 25: errore di lettura o di esecuzione: atteso un numero, trovata la"
     " fine del testo\n",
     25, 0, 1},
    {"posizione negativa nella linea", Testo::linea, "pendenza,  5000", "pendenza,  -5000",
     "LINEA:39:12: errore: codice 15: posizione oltre la fine del percorso (a -5000 m): -5000 m è prima"
     " dell'inizio del percorso\n"
     "SERVIZIO:29:18: nota: la compilazione del servizio si ferma a questa riga per il codice 15:"
     " posizione_errore diventa 20700 m\n",
     15, 20700, 1},
    {"stazione troppo vicina", Testo::servizio, "stazione,    7200", "stazione,    5000",
     "SERVIZIO:21:14: errore: codice 22: stazione troppo vicina alla precedente (a 5000 m): la zona"
     " comincia a 4850 m, meno di 350 m dopo la fine della stazione precedente (4800 m): deve cominciare"
     " almeno a 5150 m\n"
     "SERVIZIO:20:14: nota: la stazione precedente\n",
     22, 5000, 1},
    {"segnale nella cella 1", Testo::servizio, "segnale,    6000", "segnale,    0",
     "SERVIZIO:32:13: errore: controllo finale 1250: valore_1 della cella 1 è 40, non 0: non c'è posto"
     " per il timbro delle celle\n"
     "nota: il timbro delle celle va nella cella 1, che comincia a 50 m: nessun oggetto ci può stare\n",
     0, 0, 2},
    {"aderenza oltre le celle", Testo::servizio, "aderenza,   24000", "aderenza,   48000",
     "SERVIZIO:12:13: errore: codice 15: posizione oltre la fine del percorso (a 48000 m): il percorso"
     " finisce a 40000 m e le celle a 47000 m (cella 940): qui le posizioni arrivano al più a 46900 m\n",
     15, 48000, 1},
    {"segnale sul cartello d'inizio", Testo::servizio, "segnale,   23200", "segnale,   20700",
     "SERVIZIO:38:12: errore: codice 16: cella del segnale occupata (a 20700 m)\n"
     "SERVIZIO:29:18: nota: la cella 415 (da 20750 m) è occupata: vi sta già il cartello d'inizio di un"
     " rallentamento (cella_inizio_rallentamento, tipo 3), posto da questa riga\n",
     16, 20700, 1},
    {"finestra di avvicinamento piena", Testo::servizio,
     "segnale,   23200,   2, 5, 1,  0, 0,    0,  0,0,0, 0",
     "segnale,   20450,   2, 5, 1,  0, 0,    0,  0,0,0, 0\r\nsegnale,   20400,   2, 5, 1,  0, 0,    0,  "
     "0,0,0, 0\r\nsegnale,   20350,   2, 5, 1,  0, 0,    0,  0,0,0, 0",
     "SERVIZIO:39:12: avviso: riga `segnale` a 20400 m dopo una a 20450 m: le righe di questo tipo vanno"
     " in ordine crescente [-Wfuori-ordine]\n"
     "SERVIZIO:38:1: nota: la riga precedente\n"
     "SERVIZIO:40:12: avviso: riga `segnale` a 20350 m dopo una a 20400 m: le righe di questo tipo vanno"
     " in ordine crescente [-Wfuori-ordine]\n"
     "SERVIZIO:39:1: nota: la riga precedente\n"
     "SERVIZIO:40:12: avviso: il segnale scrive il codice di ripetizione 61 nella cella 406, che aveva già il"
     " codice 62: vale quello del segnale [-Wmembro-sovrascritto]\n"
     "SERVIZIO:38:12: nota: la cella 406 era stata scritta da questa riga\n"
     "SERVIZIO:29:18: errore: codice 12: nessuna cella libera per l'abbattimento davanti all'inizio"
     " rallentamento (cella 415, a 20750 m): una finestra di tre celle davanti all'inizio del"
     " rallentamento (cella 415) è tutta occupata\n",
     12, 20750, 1},
};

// The lines that do not start with a blank.
std::string prime_righe(const std::string& uscita) {
  // A diagnostic starts with its path or with `nota:`, whereas the source line and the caret under
  // it start with blanks, as in `   5 | ...`. The first character is therefore enough to tell them
  // apart.
  std::string righe;
  std::size_t inizio = 0;
  while (inizio < uscita.size()) {
    const std::size_t fine = uscita.find('\n', inizio);
    // The + 1 takes the LF along, so the result can be compared with `atteso`, whose lines end in
    // LF too. This relies on `in_testo` ending its last line with one.
    if (uscita[inizio] != ' ') righe += uscita.substr(inizio, fine - inizio + 1);
    inizio = fine == std::string::npos ? uscita.size() : fine + 1;
  }
  return righe;
}

// The texts of a mistake, as the author's files would hold them.
std::pair<TestoAutore, TestoAutore> testi_di(const Sbaglio& s) {
  TestoAutore linea{"LINEA", testing::testo_linea_predefinito()};
  TestoAutore servizio{"SERVIZIO", testing::testo_servizio_predefinito()};
  // A reference, so that the edit lands in the object that is returned; the other text stays as
  // built in.
  auto& testo = s.testo == Testo::linea ? linea : servizio;
  // With no `cerca`, `metti` is the entire new text, not a replacement inside the old one.
  testo.contenuto = s.cerca ? sostituisci(*testo.contenuto, s.cerca, s.metti) : std::string(s.metti);
  // If the built-in texts change and an edit no longer has an effect, the row fails here with the
  // reason, not just with a puzzling difference in the messages. It is an EXPECT because the
  // ASSERT macros return without a value and cannot be used in a function that returns a pair.
  EXPECT_NE(*testo.contenuto, s.testo == Testo::linea ? testing::testo_linea_predefinito()
                                                      : testing::testo_servizio_predefinito())
      << "the edit changed nothing";
  return {linea, servizio};
}

// Carries nothing but the parameter: each test below runs once for every row of the table.
class SbagliDiUnAutore : public ::testing::TestWithParam<Sbaglio> {};

TEST_P(SbagliDiUnAutore, SayWhatAndWhereInFull) {
  const Sbaglio& s = GetParam();
  // The binding owns the pair, which keeps both texts alive until the end of the test, after
  // `controllo` is gone.
  const auto [linea, servizio] = testi_di(s);
  const auto controllo = controlla_testi(linea, servizio, {});
  // The default `SceltaAvvisi` hides no warning and turns none into an error, so `atteso` sees
  // everything the collector kept.
  EXPECT_EQ(prime_righe(in_testo(controllo->raccolta, {})), s.atteso);
  EXPECT_EQ(controllo->dati.codice_errore, s.codice);
  EXPECT_EQ(controllo->dati.posizione_errore, s.posizione);
}

// The diagnostics only listen: the same texts compile to the same bytes
// without them.
TEST_P(SbagliDiUnAutore, TheCollectorChangesNoByte) {
  const Sbaglio& s = GetParam();
  const auto [linea, servizio] = testi_di(s);
  std::map<std::string, std::string> con_raccolta;
  // The fourth argument gathers what the compile writes into the map, so nothing has to be read
  // back from disk. The returned check is dropped, since only the files matter here.
  controlla_testi(linea, servizio, {}, testing::scrivi_in(con_raccolta));
  const auto senza = testing::compila(linea.contenuto->c_str(), servizio.contenuto->c_str());
  // Maps are equal only if they have the same keys and the same contents, so a file that is
  // absent, extra or different by one byte fails. The rows that end in a refusal are compared too:
  // listening must not change what a stopped compile leaves behind.
  EXPECT_EQ(con_raccolta, senza.file_scritti);
}

// GoogleTest accepts only ASCII letters, digits and underscores in the name of a parameterised
// test, and requires the names to be unique, so the free-form row names are converted here.
INSTANTIATE_TEST_SUITE_P(Tabella, SbagliDiUnAutore, ::testing::ValuesIn(sbagli), [](const auto& info) {
  std::string nome;
  // An accented letter is two bytes in UTF-8 and turns into two underscores: `velocità non`
  // becomes `velocit___non`, the third one being the blank. The cast is needed because
  // `std::isalnum` is undefined for a negative `char`.
  for (const char c : std::string(info.param.nome))
    nome += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return nome;
});

// The baseline for the table above: since the unedited texts are silent, whatever a row reports
// comes from its edit.
TEST(Diagnostiche, TheBuiltInTextsGiveNone) {
  const TestoAutore linea{"LINEA", testing::testo_linea_predefinito()};
  const TestoAutore servizio{"SERVIZIO", testing::testo_servizio_predefinito()};
  // The texts must stay silent under both values of the option, not just under the default one.
  for (const std::int32_t j : {1, 0}) {
    SCOPED_TRACE(j);
    OpzioniControllo o;
    o.j = j;
    const auto controllo = controlla_testi(linea, servizio, o);
    EXPECT_EQ(in_testo(controllo->raccolta, {}), "");
  }
}

TEST(Diagnostiche, SourceLineAndCaretStandUnderTheWholeField) {
  // Both signs stand at 10750 m and so want cell 10750 / 50 + 1 = 216, which makes the second one
  // the refusal and the first one its note. The first starts with a tab and holds byte E0, an `à`
  // in code page 1252. The hex escape ends at the bracket; a hex digit right after it would be
  // taken as part of it.
  const TestoAutore linea{"l.txt", testing::righe({"[generale]", "lunghezza percorso, 40000", "[cartelli]",
                                                   "\tcartello_indicatore, 10750, (Citt\xe0)",
                                                   "cartello_indicatore, 10750, (B)"})};
  const TestoAutore servizio{"s.txt", testing::righe({"[generale]", "numero vetture, 5"})};
  const auto controllo = controlla_testi(linea, servizio, {});
  // The tab counts as one byte, which is why the same field is at column 23 in the first sign and
  // 22 in the second. The tab is repeated in the caret line, so the caret stays under the field
  // whatever the terminal's tab width. The byte E0 comes out as UTF-8, and `^~~~~` is five wide
  // for the five digits of 10750.
  EXPECT_EQ(in_testo(controllo->raccolta, {}),
            "l.txt:5:22: errore: codice 6: cella del cartello occupata (a 10750 m)\n"
            "   5 | cartello_indicatore, 10750, (B)\n"
            "     |                      ^~~~~\n"
            "l.txt:4:23: nota: la cella 216 (da 10800 m) è occupata: vi sta già un cartello (cella_cartello, "
            "tipo 14), posto da questa riga\n"
            "   4 | \tcartello_indicatore, 10750, (Città)\n"
            "     | \t                     ^~~~~\n");
}

TEST(Diagnostiche, ChoiceOfWarnings) {
  const TestoAutore linea{"LINEA", testing::testo_linea_predefinito()};
  const TestoAutore servizio{"SERVIZIO", sostituisci(testing::testo_servizio_predefinito(),
                                                     "stazione,   12750", "stazone,   12750")};
  // One compile serves all the choices below: a `SceltaAvvisi` is applied when the diagnostics are
  // rendered or judged, not when they are collected.
  const auto controllo = controlla_testi(linea, servizio, {});
  SceltaAvvisi tutti;
  EXPECT_FALSE(ha_errori(controllo->raccolta, tutti));
  SceltaAvvisi come_errori;
  come_errori.come_errori = true;
  EXPECT_TRUE(ha_errori(controllo->raccolta, come_errori));
  // Starts from the choice that makes warnings errors, to show which one wins: a warning switched
  // off by name is not shown, and what is not shown cannot count as an error.
  SceltaAvvisi spento = come_errori;
  spento.spenti.insert(model::CodiceAvviso::campo_ignorato);
  EXPECT_EQ(in_testo(controllo->raccolta, spento), "");
  EXPECT_FALSE(ha_errori(controllo->raccolta, spento));
  SceltaAvvisi nessuno = come_errori;
  // The same precedence for the switch that silences every warning: it also beats `come_errori`.
  nessuno.nessuno = true;
  EXPECT_FALSE(ha_errori(controllo->raccolta, nessuno));
}

// A text of nothing but mistakes cannot make the diagnostics grow without
// bound: the warnings stop at a limit, said once, and refusals still come.
TEST(Diagnostiche, WarningsStopAtTheirLimit) {
  std::string servizio = "[generale]\r\n";
  // Every misspelt keyword draws at least one warning, so 3000 of them go well past the limit of
  // 1000.
  for (int i = 0; i < 3000; ++i) servizio += "stazone, " + std::to_string(i) + "\r\n";
  // Two identical signals: the second finds its cell occupied and is refused. They come after the
  // flood, so the refusal is met when warnings are no longer being looked for.
  servizio +=
      "segnale, 6000, 2, 4, 1, 1, 0, 0, 0, 0, 0, 0\r\nsegnale, 6000, 2, 4, 1, 1, 0, 0, 0, 0, 0, 0\r\n";
  const TestoAutore linea{"LINEA", testing::testo_linea_predefinito()};
  const TestoAutore s{"SERVIZIO", servizio};
  const auto controllo = controlla_testi(linea, s, {});
  const auto& d = controllo->raccolta.diagnostiche();
  // Exactly the limit, not merely at most: the collector must neither stop early nor keep one too
  // many.
  EXPECT_EQ(std::count_if(d.begin(), d.end(), [](const auto& x) { return x.gravita == Gravita::avviso; }),
            static_cast<std::ptrdiff_t>(Raccolta::avvisi_massimi));
  // The refusal is the last thing the compile met, so finding it at the back shows that the limit
  // on warnings does not hold back refusals.
  EXPECT_EQ(d.back().codice, model::codice::segnale_occupata);
  const std::string testo = in_testo(controllo->raccolta, {});
  EXPECT_NE(testo.find("nota: qui si fermano gli avvisi: dopo i primi 1000 non sono più cercati\n"),
            std::string::npos);
}

// The marks every few kilobytes give every place as counting from the start
// would, on either side of a mark, in long lines and in runs of line ends.
TEST(PosizioneDi, TheSparseIndexAgreesWithCountingFromTheStart) {
  std::string testo;
  // With a step of 512 the loop runs for i from 0 to 11 and stops at 2562 bytes, just past five
  // steps. The lines grow by 37 characters each time, up to 407, so the marks fall at unrelated
  // places within them; the one at 2560 falls on the CR of the last line.
  for (int i = 0; testo.size() < 5 * InizioRighe::passo; ++i) {
    // Every third line ends in a bare LF and the others in CR LF, so the index has to agree with
    // plain counting on both kinds.
    testo += std::string(static_cast<std::size_t>(i * 37 % 3000), 'a') + (i % 3 ? "\r\n" : "\n");
    if (i % 7 == 0) testo += std::string(50, '\n');
  }
  const InizioRighe righe(testo);
  // Goes one past the size, to cover the end of the text and an offset beyond it as well as every
  // byte.
  for (std::size_t offset = 0; offset <= testo.size() + 1; ++offset) {
    const Posizione attesa = posizione_di(testo, offset), p = righe.posizione(offset);
    // ASSERT, so that the first offset that disagrees ends the test; an error in one mark would
    // otherwise repeat for hundreds of offsets.
    ASSERT_EQ(p.riga, attesa.riga) << "offset " << offset;
    ASSERT_EQ(p.colonna, attesa.colonna) << "offset " << offset;
    ASSERT_EQ(righe.riga(offset), riga_di(testo, offset)) << "offset " << offset;
  }
}

// However long a line or a field, what is shown of it is a line to read: a
// stretch around the field with "..." where it is cut, the caret under the
// field, and a quoted field cut short in the message.
TEST(Diagnostiche, ALongLineOrFieldIsShownAsAStretchAroundThePlace) {
  // Far longer than both the 512-byte excerpt and the 60-byte limit on a quotation, so both cuts
  // take effect.
  const std::string lungo(100000, 'q');
  // The field follows 5000 blanks, so it starts at column 5001, and the cut is needed on both
  // sides of it.
  const TestoAutore linea{"l.txt", testing::righe({"[generale]", "lunghezza percorso, 40000", "[curve]",
                                                   std::string(5000, ' ') + lungo + ", 1"})};
  const TestoAutore servizio{"s.txt", testing::righe({"[generale]", "numero vetture, 5"})};
  const auto controllo = controlla_testi(linea, servizio, {});
  const std::string testo = in_testo(controllo->raccolta, {});
  // 57 characters and the three dots make 60 bytes, the longest a quoted piece may be.
  const std::string citato = std::string(57, 'q') + "...";
  // The excerpt is 64 bytes before the field and 448 from it, 64 + 448 = 512 in all. It starts at
  // byte 5000 - 64 = 4936 of the line.
  const std::string riga = "   4 | ..." + std::string(64, ' ') + std::string(448, 'q') + "...\n";
  // Four blanks follow the bar: the usual one and three under the leading dots. The caret and 447
  // tildes cover the 448 visible bytes of the field and stop there, leaving the closing dots
  // unmarked.
  const std::string cursore = "     |    " + std::string(64, ' ') + "^" + std::string(447, '~') + "\n";
  EXPECT_EQ(testo.substr(0, testo.find('\n') + 1), "l.txt:4:5001: avviso: campo `" + citato +
                                                       "` ignorato: nessuna parola chiave lo riconosce "
                                                       "[-Wcampo-ignorato]\n");
  EXPECT_NE(testo.find(riga + cursore), std::string::npos) << testo.substr(0, 2000);
  // Bounds everything printed, so no other part of the output may repeat the line of more than
  // 100000 bytes in full.
  EXPECT_LT(testo.size(), 4000u) << testo;
  // Each quoted piece is measured by itself: the short one is untouched though it shares the
  // message with one that is cut.
  EXPECT_EQ(citazioni_accorciate("`corto` e `" + lungo + "`"), "`corto` e `" + citato + "`");
}

// The collector's records of the lines stay within their budget whatever the
// texts hold; past it the detail stops, and a note says where.
TEST(Diagnostiche, TheRecordsOfTheLinesStayWithinTheirBudget) {
  // 60000 fields on a single line. 16 MiB shared among them is about 279 bytes each, so the budget
  // runs out only if a recorded field is charged more than that; if the records become smaller,
  // this count has to grow.
  std::string oggetti;
  for (int i = 0; i < 60000; ++i) oggetti += "x,";
  const TestoAutore linea{"l.txt", testing::righe({"[generale]", "lunghezza percorso, 40000", "[curve]",
                                                   "curvad2, 500, 300", oggetti, "curvas3, 1000, 900"})};
  const TestoAutore servizio{"s.txt", testing::righe({"[generale]", "numero vetture, 5"})};
  OpzioniControllo o;
  // Without this option the single fields are not kept, and the long line would weigh far less on
  // the budget.
  o.registra_campi = true;
  const auto controllo = controlla_testi(linea, servizio, o);
  const Raccolta& r = controllo->raccolta;
  // ASSERT, because the optional is dereferenced just below.
  ASSERT_TRUE(r.dettaglio_fermo());
  EXPECT_EQ(r.dettaglio_fermo()->testo, Testo::linea);
  // Counts the elements themselves, at their fixed size; memory that their strings hold on the
  // heap is not part of this sum.
  EXPECT_LE((r.campi().size() * sizeof(Raccolta::CampoLetto) + r.luoghi().size() * sizeof(model::Sorgente)),
            Raccolta::byte_dettaglio_massimi);
  // What came before the stop is all there: the first curve's fields.
  const auto curva = std::find_if(r.campi().begin(), r.campi().end(),
                                  [](const Raccolta::CampoLetto& c) { return c.valore == "curvad2"; });
  ASSERT_NE(curva, r.campi().end());
  // Guards the access to `curva[2]`: the keyword and its two values must all have been recorded.
  ASSERT_GE(r.campi().end() - curva, 3);
  // Fields are kept in reading order, so after the keyword at 0 come 500 at 1 and 300, the curve's
  // length, at 2.
  EXPECT_EQ(curva[2].numero, 300);
  const std::string testo = in_testo(r, {});
  // The expected place is worked out from the stop the collector reports, so the test does not
  // depend on which of the fields exhausts the budget.
  const auto p = r.posizione(Testo::linea, r.dettaglio_fermo()->campo.inizio);
  EXPECT_NE(testo.find(fmt::format("l.txt:{}:{}: nota: qui si ferma il dettaglio delle righe: oltre 16 MiB",
                                   p.riga, p.colonna)),
            std::string::npos)
      << testo.substr(testo.size() - 400);
}

TEST(Diagnostiche, JsonHasOneObjectPerDiagnosticWithItsRelatedPlaces) {
  // The same edit as a row of the table, a sign moved onto an occupied cell, because it gives one
  // refusal with one note.
  const TestoAutore linea{"LINEA", sostituisci(testing::testo_linea_predefinito(),
                                               "cartello_indicatore,  10950", "cartello_indicatore,  10750")};
  const TestoAutore servizio{"SERVIZIO", testing::testo_servizio_predefinito()};
  const auto controllo = controlla_testi(linea, servizio, {});
  const auto righe = in_json(controllo->raccolta, {});
  // The note must be nested in its refusal's `related` and not be an object of its own. It is an
  // ASSERT because the first element is read next.
  ASSERT_EQ(righe.size(), 1u);
  // `ordered_json` keeps the order of insertion, so the order of the keys is checked too.
  // `end_column` is one past the field: 23 + 5 digits = 28. The raw strings need the `j` delimiter
  // because the message contains a bracket followed by a quote, which would close a plain raw
  // string.
  EXPECT_EQ(righe[0].dump(),
            R"j({"id":"codice-6","file":"LINEA","line":61,"column":23,"end_line":61,"end_column":28,)j"
            R"j("severity":"error","code":6,"metres":10750,)j"
            R"j("message":"codice 6: cella del cartello occupata (a 10750 m)","related":[{"file":"LINEA",)j"
            R"j("line":60,"column":23,"end_line":60,"end_column":28,)j"
            R"j("message":"la cella 216 (da 10800 m) è occupata: vi sta )j"
            R"j(già un cartello (cella_cartello, tipo 14), posto da questa riga"}],"fixes":[]})j");
}

}  // namespace
}  // namespace scenario::tool
