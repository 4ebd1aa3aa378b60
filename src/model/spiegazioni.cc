#include "model/spiegazioni.h"

#include <fmt/format.h>

#include <stdexcept>

namespace scenario::model {
namespace {

std::string righe(std::initializer_list<std::string_view> linee) {
  std::string testo;
  for (const auto l : linee) {
    testo += l;
    testo += '\n';
  }
  return testo;
}

EsempioTesti solo_linea(std::initializer_list<std::string_view> generali,
                        std::initializer_list<std::string_view> oggetti = {}) {
  return {testo_linea_minimo(generali, oggetti), testo_servizio_minimo()};
}

EsempioTesti solo_servizio(std::initializer_list<std::string_view> righe_servizio) {
  return {testo_linea_minimo(), testo_servizio_minimo(righe_servizio)};
}

// A refusal or a check: its meaning comes from codici_errore.def.
Spiegazione codice(std::int32_t numero, const char* causa, const char* rimedio, EsempioTesti esempio) {
  Spiegazione s;
  const DescrizioneCodice* d = cerca_rifiuto(numero);
  s.tipo = TipoSpiegazione::rifiuto;
  if (!d) {
    for (const auto& c : controlli_finali()) {
      if (c.numero == numero) d = &c;
    }
    s.tipo = TipoSpiegazione::controllo;
  }
  if (!d) throw std::logic_error(fmt::format("spiegazione del codice {} che non esiste", numero));
  s.codice = numero;
  s.nome = std::to_string(numero);
  s.significato = d->significato;
  s.causa = causa;
  s.rimedio = rimedio;
  s.esempio = std::move(esempio);
  return s;
}

// A warning: its meaning comes from avvisi.def.
Spiegazione avviso(CodiceAvviso codice, const char* causa, const char* rimedio, EsempioTesti esempio) {
  Spiegazione s;
  s.tipo = TipoSpiegazione::avviso;
  s.avviso = codice;
  s.nome = descrizione(codice).nome;
  s.significato = descrizione(codice).descrizione;
  s.causa = causa;
  s.rimedio = rimedio;
  s.esempio = std::move(esempio);
  return s;
}

// 79 signs take records 80 down to 2: the first station, in record 1, leaves
// no record between the stations and the signs.
EsempioTesti record_esauriti() {
  std::string linea = "[generale]\nlunghezza percorso, 10000\n[pendenze]\npendenza, 0, 0\n[cartelli]\n";
  for (int i = 0; i < 79; ++i)
    linea += fmt::format("cartello_indicatore, {}, CARTELLO {}\n", 1000 + 100 * i, i + 1);
  linea += "[fine]\n";
  return {linea,
          testo_servizio_minimo({"stazione, 9500, 27, 300, 0, 0, 0, 0,0,0, 0,0,0, 30, 10, 0, 0, ALFA"})};
}

// The same text in UTF-16, little-endian with its byte order mark.
std::string in_utf16(std::string_view testo) {
  std::string r = "\xff\xfe";
  for (const char c : testo) {
    r += c;
    r += '\0';
  }
  return r;
}

std::string stazione(std::string_view posizione, std::string_view tipo_e_opzioni, std::string_view ora,
                     std::string_view nome) {
  return fmt::format("stazione, {}, {}, 0,0,0, 0,0,0, 30, {}, {}", posizione, tipo_e_opzioni, ora, nome);
}

// The warnings of what an author writes that reads as something else.
void aggiungi_secondo_giro(std::vector<Spiegazione>& s) {
  using A = CodiceAvviso;
  static const std::string alfa = stazione("1500", "27, 300, 0, 0, 0", "10, 0, 0", "ALFA");
  static const std::string alfa_spazi = stazione("1500", "27, 300, 0, 0, 0", "10, 0, 0", "ALFA  ");
  static const std::string alfa_opzione = stazione("1500", "27, 300, 0, 1, 0", "10, 0, 0", "ALFA");
  static const std::string beta_alfa = stazione("3000", "27, 300, 0, 0, 0", "10, 5, 0", "ALFA");
  static const std::string beta_prima = stazione("3000", "27, 300, 0, 0, 0", "9, 55, 0", "BETA");
  static const std::string ora_sbagliata = stazione("1500", "27, 300, 0, 0, 0", "25, 70, 0", "ALFA");
  static const std::string fermata = stazione("1500", "4, 300, 0, 0, 0", "10, 0, 0", "ALFA");
  s.push_back(avviso(
      A::testo_utf8,
      "I testi sono letti in code page 1252, un byte per carattere, come li scrive il generatore e li legge "
      "il "
      "simulatore. Un testo salvato in UTF-8 scrive ogni lettera accentata, le virgolette curve e `€` in due "
      "o "
      "tre byte, che diventano altrettanti caratteri nei nomi delle stazioni e nei testi dei cartelli.",
      "Salva il testo in code page 1252 (Windows-1252), o compila con `--codifica utf-8`, che lo converte "
      "prima della compilazione.",
      solo_linea({}, {"cartello_indicatore, 5000, CITTÀ"})));
  s.push_back(avviso(
      A::testo_utf16,
      "Un testo salvato in UTF-16 ha un byte nullo accanto a ogni carattere: nessuna parola chiave vi si "
      "riconosce, nemmeno `[generale]`.",
      "Salva il testo in code page 1252 (Windows-1252).",
      {testo_linea_minimo(), in_utf16(testo_servizio_minimo())}));
  s.push_back(avviso(A::fine_riga_cr,
                     "Il lettore prende per fine di riga solo LF o CR LF: un testo con le righe finite da un "
                     "CR da solo (come "
                     "salvano vecchi editor) è per lui una sola riga, e i campi si mescolano.",
                     "Salva il testo con le fini di riga CR LF.",
                     {testo_linea_minimo(), std::string("[generale]\rnumero vetture, 5\r[fine]\r")}));
  s.push_back(avviso(
      A::intestazione_letta,
      "Le intestazioni fra parentesi quadre non hanno significato, ma le parole chiave sono cercate dentro "
      "ogni "
      "campo: un'intestazione che contiene una parola chiave, come `[pendenza]`, `[stazione]` o `[segnale]`, "
      "è "
      "letta come una riga di quel tipo, e i suoi valori sono presi dai campi seguenti.",
      "Scrivi le intestazioni dei testi (`[pendenze]`, `[stazioni]`, `[segnali]`), che non contengono parole "
      "chiave.",
      solo_linea({}, {"[pendenza]", "pendenza, 5000, 5"})));
  s.push_back(avviso(A::intestazione_generale,
                     "La compilazione comincia dal primo campo che contiene `[generale]`, maiuscole e "
                     "minuscole indifferenti, ma "
                     "senza spazi fra le parentesi: `[ generale ]` non lo contiene, e tutto il testo prima "
                     "del vero `[generale]` "
                     "(o tutto il testo) è ignorato.",
                     "Scrivi `[generale]` senza spazi.",
                     {testo_linea_minimo(), std::string("[ generale ]\nnumero vetture, 5\n[fine]\n")}));
  s.push_back(avviso(
      A::dopo_fine,
      "`[fine]` è solo l'ultima riga che il generatore scrive: la lettura prosegue fino alla fine del testo, "
      "e "
      "le righe dopo `[fine]` sono compilate come le altre.",
      "Metti le righe prima di `[fine]`, o toglile se non devono valere.",
      {testo_linea_minimo(), testo_servizio_minimo() + "segnale, 6000, 2, 4, 1, 1, 0, 0, 0,0,0, 0\n"}));
  s.push_back(avviso(
      A::riga_ripetuta,
      "Le righe generali della linea (lunghezza, progressive, sfondi, ripetizione dei segnali) e i dati del "
      "treno "
      "(vetture, massa frenata, sabbia, orologio) valgono una volta sola: una seconda riga dello stesso tipo "
      "sostituisce i valori della prima, e una seconda `lunghezza percorso` dimensiona di nuovo le celle.",
      "Tieni una sola riga di ogni tipo.", solo_servizio({"orologio, 9 54 30", "orologio, 10 0 0"})));
  s.push_back(avviso(
      A::membro_sovrascritto,
      "Il punto di fermata di una stazione prende la sua cella senza guardare se è libera, e i codici di "
      "avvicinamento della stazione e di ripetizione dei segnali si scrivono sopra quelli che ci sono: "
      "l'oggetto "
      "o il codice scritto prima da un'altra riga si perde, secondo l'ordine delle righe.",
      "Sposta il segnale o la stazione, in modo che non si contendano le celle.",
      solo_servizio({"segnale, 1550, 1, 4, 1, 1, 0, 0, 0,0,0, 0", fermata})));
  s.push_back(
      avviso(A::spazi_finali,
             "Il nome di una stazione e il testo di un cartello vanno fino alla virgola o alla fine della "
             "riga, spazi "
             "compresi: gli spazi e le tabulazioni in fondo restano nel record, e il simulatore li mostra.",
             "Togli gli spazi in fondo alla riga.", solo_servizio({alfa_spazi})));
  s.push_back(avviso(
      A::opzione_persa,
      "La compilazione azzera `opzione_b` della prima stazione e di ogni stazione lunga meno di 600 m, e "
      "`opzione_c` delle stazioni di tipo da 5 a 8: il valore scritto non arriva nel record.",
      "Togli l'opzione, o allunga la stazione se deve tenerla.", solo_servizio({alfa_opzione})));
  s.push_back(avviso(A::tempo_segnale,
                     "Il tempo di un segnale è conservato solo quando `sx` è 2, e un tempo da 1 a 100 "
                     "diventa 101: il valore "
                     "scritto non è quello del file.",
                     "Scrivi 0 o un tempo da 101 a 255, e solo per un segnale con `sx` 2.",
                     solo_servizio({"segnale, 6000, 2, 4, 1, 1, 0, 0, 0,0,0, 30"})));
  s.push_back(
      avviso(A::stazione_doppia,
             "Due stazioni con lo stesso nome sono due record distinti, che il macchinista non distingue.",
             "Dai a ogni stazione il suo nome.", solo_servizio({alfa, beta_alfa})));
  s.push_back(avviso(A::orario_indietro,
                     "Le stazioni vanno nell'ordine in cui il treno le incontra: il treno arriva a una "
                     "stazione (il suo orario meno la sosta) dopo essere partito dalla precedente (il suo "
                     "orario). Un arrivo prima di quella partenza è quasi sempre un errore di battitura.",
                     "Controlla l'orario delle due stazioni.", solo_servizio({alfa, beta_prima})));
  s.push_back(avviso(
      A::orario_impossibile,
      "Ore, minuti e secondi di una stazione diventano un numero di secondi dopo la mezzanotte senza "
      "controlli, "
      "e l'orologio è conservato come scritto: minuti o secondi oltre 59 spostano l'ora (25:70:00 diventa "
      "26:10:00), ore oltre 23 la portano oltre la giornata.",
      "Scrivi un'ora del giorno: ore da 0 a 23, minuti e secondi da 0 a 59.",
      solo_servizio({ora_sbagliata})));
  s.push_back(
      avviso(A::commento_sbagliato,
             "Nei testi un commento è un campo di parola chiave che contiene `-`; `#`, `//` e `;` non sono "
             "commenti: "
             "il campo è ignorato solo se non contiene una parola chiave, e altrimenti è letto come riga.",
             "Comincia il commento con `-`.", solo_servizio({"# da rivedere"})));
  s.push_back(avviso(A::trattino_in_chiave,
                     "Un campo di parola chiave che contiene `-` è un commento, anche quando il trattino è "
                     "dentro una parola: "
                     "`percentuale massa-frenata` è saltato, e i suoi valori sono letti come parole chiave.",
                     "Scrivi la parola chiave con lo spazio o il trattino basso, senza `-`.",
                     solo_servizio({"percentuale massa-frenata, 120"})));
  s.push_back(avviso(A::virgola_decimale,
                     "I numeri dei testi sono interi, e la virgola separa i campi: `12,5` è il valore 12 "
                     "seguito dal campo `5`, "
                     "che è letto come parola chiave o come il valore seguente.",
                     "Scrivi un numero intero.", solo_linea({}, {"pendenza, 5000, 12,5"})));
  s.push_back(avviso(A::senza_virgole,
                     "La parola chiave finisce alla prima virgola: una riga scritta senza virgole, come "
                     "`sabbia 150`, è tutta "
                     "un campo di parola chiave, e i valori della riga sono letti dalle righe seguenti.",
                     "Metti una virgola dopo la parola chiave e fra i valori.",
                     solo_servizio({"sabbia 150"})));
}

std::vector<Spiegazione> tutte() {
  using A = CodiceAvviso;
  std::vector<Spiegazione> s;
  // The refusals, in code order.
  s.push_back(codice(
      1,
      "La riga `lunghezza percorso` dà una lunghezza oltre 1000000 m (o negativa). La lunghezza dimensiona "
      "le celle da 50 m e il piano, che proseguono 7000 m oltre; un percorso più lungo di un milione di "
      "metri non ha posto. La compilazione si ferma alla riga: nessuna cella è dimensionata e nessun file "
      "viene scritto.",
      "Scrivi una lunghezza da 0 a 1000000 m.",
      {testo_linea_minimo({}, {}, "1000001"), testo_servizio_minimo()}));
  s.push_back(codice(
      2,
      "Il primo o il secondo valore di una delle tre righe `progressiva chilometrica` non è multiplo di 50 "
      "(il secondo dopo l'ordinamento, che gli aggiunge 100 quando il terzo valore è 1). Il controllo "
      "viene fatto alla fine del testo del servizio, quando tutto il resto è già compilato: il rifiuto "
      "non ha una riga sua e i file vengono scritti lo stesso.",
      "Porta i primi due valori di ogni progressiva a un multiplo di 50.",
      solo_linea({"progressiva chilometrica uno, 1025, 0, 0"})));
  s.push_back(
      codice(3,
             "Il primo valore della riga `ripetizione segnali` (l'inizio del tratto) non è multiplo di "
             "50. La compilazione si ferma alla riga.",
             "Scrivi l'inizio del tratto come multiplo di 50 m.",
             solo_linea({"ripetizione segnali 4 codici, 1025, 5000"})));
  s.push_back(codice(4,
                     "Il secondo valore della riga `ripetizione segnali` (la fine del tratto) non è multiplo "
                     "di 50. La compilazione si ferma alla riga.",
                     "Scrivi la fine del tratto come multiplo di 50 m, o 0 per non ripetere i segnali.",
                     solo_linea({"ripetizione segnali 4 codici, 1000, 5025"})));
  s.push_back(codice(5,
                     "La parola chiave della riga `ripetizione segnali` deve contenere il numero di codici "
                     "della ripetizione, 4 o 9 (il 4 vince se ci sono entrambi). Senza nessuno dei due la "
                     "riga è rifiutata, anche quando i due valori sono 0.",
                     "Scrivi `ripetizione segnali 4 codici` o `ripetizione segnali 9 codici`.",
                     solo_linea({"ripetizione segnali codici, 1000, 5000"})));
  s.push_back(codice(
      6,
      "Un cartello va nella cella posizione / 50 + 1, che deve essere libera: vuota o con il solo segno di "
      "una montagna. Un indicatore di velocità o un altro cartello nella stessa cella la occupano. La "
      "compilazione si ferma alla riga del cartello.",
      "Sposta il cartello di almeno 50 m, o l'oggetto che occupa la cella.",
      solo_linea({}, {"indicatori_vmax, 5000, 60, 60, 60, 0, , , , 0", "cartello_indicatore, 5000, TESTO"})));
  s.push_back(codice(7,
                     "Un punto di abbattimento va nella cella posizione / 50 (senza il + 1 degli altri "
                     "oggetti), che deve essere libera. Un altro oggetto, o un altro punto, la occupa già.",
                     "Sposta il punto in una cella libera, o togli la riga doppia.",
                     solo_servizio({"abbattimento, 5000, 120", "abbattimento, 5000, 90"})));
  s.push_back(codice(8,
                     "La posizione di una stazione (il primo valore della riga) deve essere un multiplo di "
                     "50. La compilazione si ferma prima di leggere il resto della riga.",
                     "Arrotonda la posizione della stazione a un multiplo di 50 m.",
                     solo_servizio({"stazione, 4525, 4, 300, 0, 0, 0, 0,0,0, 0,0,0, 30, 10, 0, 0, ALFA"})));
  s.push_back(codice(9,
                     "La lunghezza di una stazione (il terzo valore) deve essere un multiplo di 100: la zona "
                     "si estende per metà da ogni lato della posizione.",
                     "Scrivi una lunghezza multipla di 100 m.",
                     solo_servizio({"stazione, 4500, 4, 450, 0, 0, 0, 0,0,0, 0,0,0, 30, 10, 0, 0, ALFA"})));
  s.push_back(codice(
      10,
      "Le stazioni prendono i record della tabella delle stazioni dal numero 1 in su, i cartelli del testo "
      "della linea dal numero 80 in giù. Appena dopo una stazione, se il record seguente è quello "
      "dell'ultimo cartello più uno, i record sono finiti: con c cartelli stanno al più 78 - c stazioni. "
      "Anche un 81° cartello non ha più un record.",
      "Togli dei cartelli o delle stazioni.", record_esauriti()));
  s.push_back(codice(
      11,
      "Il passo di distanziamento, dopo la compilazione, mette un punto di abbattimento (valore 180) "
      "davanti a ogni segnale nelle 20 celle prima di un avviso di rallentamento, nella prima delle due "
      "celle davanti al segnale che sia libera (o abbassa un punto che vi sta già). Se entrambe sono "
      "occupate da altri oggetti non c'è posto. Il rifiuto nomina la cella del segnale; i file vengono "
      "scritti lo stesso.",
      "Lascia libera almeno una delle due celle davanti al segnale: sposta il segnale o l'oggetto che "
      "gli sta davanti, o il rallentamento.",
      solo_servizio({"segnale, 5000, 2, 4, 1, 1, 0, 0, 0,0,0, 0", "segnale, 5050, 2, 4, 1, 1, 0, 0, 0,0,0, 0",
                     "segnale, 5100, 2, 4, 1, 1, 0, 0, 0,0,0, 0", "rallentamento, 6400, 60, 500, 0, 0, 0"})));
  s.push_back(codice(
      12,
      "Davanti al cartello d'inizio di un rallentamento nella cella i il passo di distanziamento mette tre "
      "punti di abbattimento, uno in ciascuna finestra di celle (i - 5, i - 6, i - 7), (i - 11, i - 12, "
      "i - 13) e (i - 18, i - 19, i - 20), nella prima cella libera. Una finestra tutta occupata, anche da "
      "altri punti, non ha posto. Il rifiuto nomina la cella del cartello d'inizio.",
      "Lascia libera almeno una cella di ogni finestra: sposta gli oggetti davanti all'inizio del "
      "rallentamento, o il rallentamento.",
      solo_servizio({"segnale, 650, 2, 4, 1, 1, 0, 0, 0,0,0, 0", "segnale, 700, 2, 4, 1, 1, 0, 0, 0,0,0, 0",
                     "segnale, 750, 2, 4, 1, 1, 0, 0, 0,0,0, 0", "rallentamento, 1000, 60, 500, 0, 0, 0"})));
  s.push_back(codice(
      13,
      "Dentro un rallentamento sotto i 110 km/h il passo di distanziamento mette un punto di abbattimento "
      "ogni 8 celle dal cartello d'inizio, nella cella giusta o in quella prima o dopo; e dopo il cartello "
      "di fine ne mette uno davanti al primo segnale entro 12 celle. Se le celle possibili sono tutte "
      "occupate non c'è posto. Il rifiuto nomina la cella dove il punto andava.",
      "Lascia libere le celle ogni 400 m dall'inizio del rallentamento, o sposta gli oggetti che le "
      "occupano.",
      solo_servizio({"rallentamento, 1000, 60, 1000, 0, 0, 0", "segnale, 1350, 2, 4, 1, 1, 0, 0, 0,0,0, 0",
                     "segnale, 1400, 2, 4, 1, 1, 0, 0, 0,0,0, 0",
                     "segnale, 1450, 2, 4, 1, 1, 0, 0, 0,0,0, 0"})));
  s.push_back(codice(
      15,
      "Un oggetto deve stare nelle celle: (posizione + 100) / 50 non può superare l'ultima cella N = "
      "(lunghezza + 7000) / 50 (per una stazione il margine è 800 m invece di 100), e una posizione "
      "negativa non ha cella. La riga non è compilata e la lettura del testo finisce lì, ma i profili "
      "vengono completati e, se la riga è nel testo della linea, il testo del servizio viene compilato "
      "lo stesso (fino al primo segnale o rallentamento, che si ferma sul codice 15).",
      "Porta la posizione dentro il percorso, o allunga il percorso.",
      solo_linea({}, {"pendenza, 17000, 0"})));
  s.push_back(
      codice(16,
             "Un segnale va nella cella posizione / 50 + 1, che deve essere libera. Due segnali a meno "
             "di 50 m, o un segnale sulla cella di un cartello, di un rallentamento o di un punto di "
             "fermata, si scontrano. La compilazione si ferma alla riga del segnale.",
             "Sposta uno dei due oggetti di almeno 50 m.",
             solo_servizio({"segnale, 5000, 2, 4, 1, 1, 0, 0, 0,0,0, 0",
                            "segnale, 5000, 2, 3, 1, 1, 0, 0, 0,0,0, 0"})));
  s.push_back(codice(
      17,
      "Un rallentamento che comincia oltre 1500 m ha un avviso 1200 m prima dell'inizio, nella cella (x - "
      "1200) / 50 + 1, che deve essere libera. Le celle del rallentamento sono provate prima di scriverne "
      "una: nulla del rallentamento resta nelle celle.",
      "Sposta il rallentamento, o l'oggetto che sta 1200 m prima del suo inizio.",
      solo_servizio({"segnale, 3800, 2, 4, 1, 1, 0, 0, 0,0,0, 0", "rallentamento, 5000, 60, 500, 0, 0, 0"})));
  s.push_back(codice(
      18,
      "Il cartello d'inizio di un rallentamento va nella cella x / 50 + 1, che deve essere libera. Nulla "
      "del rallentamento resta nelle celle.",
      "Sposta il rallentamento o l'oggetto che occupa la cella del suo inizio.",
      solo_servizio({"segnale, 5000, 2, 4, 1, 1, 0, 0, 0,0,0, 0", "rallentamento, 5000, 60, 500, 0, 0, 0"})));
  s.push_back(codice(
      19,
      "Il cartello di fine di un rallentamento va nella cella (x + l) / 50 + 1, che deve essere libera e "
      "dentro le celle del percorso. Nulla del rallentamento resta nelle celle.",
      "Cambia la lunghezza del rallentamento o sposta l'oggetto che occupa la cella della sua fine.",
      solo_servizio({"segnale, 5500, 2, 4, 1, 1, 0, 0, 0,0,0, 0", "rallentamento, 5000, 60, 500, 0, 0, 0"})));
  s.push_back(codice(
      20,
      "Quando f_ta non è 0 e il rallentamento comincia oltre 1500 m, le quattro celle appena prima "
      "dell'avviso ricevono i preavvisi; una di esse è occupata. A differenza dei codici 17-19 i tre "
      "cartelli sono già nelle celle quando il rifiuto arriva.",
      "Libera le quattro celle prima dell'avviso, o scrivi f_ta 0 per non avere preavvisi.",
      solo_servizio({"segnale, 3750, 2, 4, 1, 1, 0, 0, 0,0,0, 0", "rallentamento, 5000, 60, 500, 0, 1, 0"})));
  s.push_back(codice(
      21,
      "Un indicatore di velocità va nella cella posizione / 50 + 1, che deve essere libera; due indicatori "
      "nella stessa cella si scontrano. Lo stesso codice ferma un 81° tratto di paesaggio (`montagna`), "
      "per il quale non c'è più posto.",
      "Sposta uno dei due oggetti di almeno 50 m (o unisci dei tratti di paesaggio).",
      solo_linea({}, {"indicatori_vmax, 5000, 60, 60, 60, 0, , , , 0",
                      "indicatori_vmax, 5000, 80, 80, 80, 0, , , , 0"})));
  s.push_back(
      codice(22,
             "La zona di una stazione deve cominciare almeno 350 m dopo la fine della zona della stazione "
             "precedente nel testo. Le stazioni vanno quindi in ordine di posizione, ben distanziate.",
             "Allontana le due stazioni o accorcia le loro zone.",
             solo_servizio({"stazione, 4500, 27, 300, 0, 0, 0, 0,0,0, 0,0,0, 30, 10, 0, 0, ALFA",
                            "stazione, 4900, 27, 300, 0, 0, 0, 0,0,0, 0,0,0, 30, 10, 5, 0, BETA"})));
  s.push_back(codice(
      24,
      "Una stazione di tipo sotto 25 ha il punto di fermata nella cella fine_stazione / 50 - 1, che deve "
      "essere almeno la cella 2 e dentro il percorso. Una zona che finisce a 100 m o prima non ne ha "
      "posto.",
      "Sposta la stazione più avanti sul percorso.",
      solo_servizio({"stazione, 50, 4, 100, 0, 0, 0, 0,0,0, 0,0,0, 30, 10, 0, 0, ALFA"})));
  s.push_back(codice(
      25,
      "Un valore non si può leggere o calcolare: un numero fuori dalla sua larghezza (un byte da 0 a 255, "
      "16 bit da -32768 a 32767, 32 bit), una riga tagliata dalla fine del testo, un risultato che non sta "
      "dove va conservato, o un oggetto senza celle perché manca la riga `lunghezza percorso`. Entrambi i "
      "testi sono chiusi e la compilazione finisce.",
      "Correggi il valore che il rifiuto indica.", solo_servizio({"sabbia, 40000"})));
  s.push_back(codice(
      101,
      "Il testo della linea non esiste: senza di esso non c'è nulla da compilare e il testo del servizio "
      "non viene letto. Nessun file viene scritto.",
      "Indica il percorso giusto del testo della linea (`scenario testi` ne scrive uno da cui partire).",
      {std::nullopt, testo_servizio_minimo()}));
  s.push_back(codice(
      102,
      "Il testo della linea viene letto dal primo campo che contiene `[generale]` (maiuscole o minuscole); "
      "tutto ciò che precede è ignorato. Un testo senza quel campo, o con quel campo per ultimo, è "
      "rifiutato: il percorso non ha lunghezza e nessun file viene scritto. Anche un testo vuoto ha questo "
      "codice, e `[ generale ]`, con spazi fra le parentesi, non è `[generale]`.",
      "Comincia il testo con la riga `[generale]`.",
      {righe({"lunghezza percorso, 10000", "pendenza, 0, 0"}), testo_servizio_minimo()}));
  s.push_back(codice(
      103,
      "La parola chiave di una curva deve contenere la classe, una cifra da 1 a 6 (la prima trovata "
      "nell'ordine 1, 2, ... 6), e il piano non può superare il metro 1000000. La compilazione si ferma "
      "alla riga.",
      "Scrivi la classe nella parola chiave, come in `curvad2` o `curvas3`.",
      solo_linea({}, {"curvad7, 500, 300"})));
  // The final checks.
  s.push_back(codice(
      1250,
      "Prima di scrivere i file il timbro delle celle va in valore_1 della cella 1 e quello delle stazioni "
      "in terna_a1 del record 85: se vi sta già un valore il programma si ferma con \" Errore n. 1250\" e "
      "non scrive nessun file. Lo causa un oggetto nella cella 1, cioè scritto fra 0 e 24 m (per gli "
      "oggetti puntuali) o a 50 m (per un punto di abbattimento), che ha un valore_1.",
      "Sposta l'oggetto oltre la cella 1: a 50 m o più (100 m per un punto di abbattimento).",
      solo_servizio({"segnale, 0, 2, 4, 1, 1, 0, 0, 0,0,0, 0"})));
  s.push_back(codice(
      1251,
      "Dopo il timbro, il codice di gara delle celle va in valore_2 della cella 1 e quello delle stazioni "
      "in orario del record 85: se vi sta già un valore il programma si ferma con \" Errore n. 1251\" e "
      "non scrive nessun file. Lo causa un oggetto nella cella 1 che ha un valore_2 ma valore_1 0, come "
      "un segnale le cui prime cifre sono 0.",
      "Sposta l'oggetto oltre la cella 1, a 50 m o più.",
      solo_servizio({"segnale, 0, 2, 0, 1, 1, 0, 0, 0,0,0, 0"})));
  // The warnings.
  s.push_back(avviso(
      A::campo_ignorato,
      "Ogni campo in posizione di parola chiave è provato con tutte le parole chiave: se non ne contiene "
      "nessuna la riga non ha effetto. Capita con una parola chiave scritta male, con una riga messa "
      "nella parte sbagliata del testo della linea, con valori in più alla fine di una riga (sono letti "
      "come parole chiave), e con l'ultimo campo del testo, che non è mai letto.",
      "Correggi la parola chiave (l'avviso suggerisce quella più vicina) o togli i campi in più.",
      solo_servizio({"numero vettura, 6"})));
  s.push_back(avviso(
      A::sezione_sconosciuta,
      "Le intestazioni fra parentesi quadre, oltre a `[generale]`, non fanno nulla da sé, "
      "salvo nella linea, dove la prima dopo `[generale]` chiude la sezione generale; ma come "
      "ogni campo sono provate con le parole chiave, e una che ne contiene una è letta come "
      "riga (-Wintestazione-letta). Un'intestazione che i testi non usano è forse scritta male.",
      "Usa le intestazioni dei testi predefiniti, o togli la riga.", solo_servizio({"[segnalazioni]"})));
  s.push_back(avviso(A::lato_curva,
                     "Il lato di una curva viene dalla parola chiave: con una `s` (maiuscola o minuscola) è "
                     "una curva a sinistra, altrimenti a destra. Una parola senza `s` né `d` è letta come "
                     "curva a destra; e una parola con una `s` è a sinistra anche se dice `destra`, come "
                     "`curva destra 3`.",
                     "Scrivi `d` o `s` nella parola chiave, come in `curvad4` o `curvas4`.",
                     solo_linea({}, {"curvaz4, 500, 300"})));
  s.push_back(avviso(
      A::riga_spezzata,
      "I valori sono letti campo per campo, attraverso le fini di riga: una riga con meno valori del suo "
      "tipo prende i mancanti dalla riga seguente, che così non è più letta come riga sua.",
      "Scrivi tutti i valori della riga, separati da virgole.",
      solo_servizio({"velocita, 4500", "aderenza, 4500, 80"})));
  s.push_back(avviso(A::valore_troncato,
                     "Ogni valore è conservato nei bit del suo membro: un byte (da 0 a 255) o 16 bit. Un "
                     "valore più grande perde i bit alti senza rifiuto, e nel file va un altro numero.",
                     "Scrivi un valore che stia nel suo membro.", solo_servizio({"aderenza, 4500, 300"})));
  s.push_back(avviso(
      A::posizione_arrotondata,
      "Le posizioni diventano celle da 50 m arrotondando il quoziente al più vicino (a metà verso il pari): "
      "una posizione non multipla di 50 finisce nella cella di un'altra. Gli oggetti puntuali vanno nella "
      "cella posizione / 50 + 1, arrotondato come un solo quoziente (1025 m dà 21,5 e la cella 22, non la "
      "cella di 1025 m più uno), i profili e i punti di abbattimento contano da posizione / 50 (1025 m dà "
      "la cella 20).",
      "Scrivi posizioni multiple di 50 m.", solo_linea({}, {"cartello_indicatore, 1025, A"})));
  s.push_back(avviso(A::lunghezza_non_positiva,
                     "Una curva, un tratto di paesaggio, un rallentamento o una stazione di lunghezza zero o "
                     "negativa non occupa nulla, o occupa una sola cella.",
                     "Scrivi una lunghezza positiva, o togli la riga.", solo_linea({}, {"curvad2, 500, 0"})));
  s.push_back(avviso(
      A::curva_sovrapposta,
      "Il piano è costruito metro per metro nell'ordine del testo: una curva che comincia prima della fine "
      "della precedente perde i metri già calcolati e piega solo dal primo metro ancora libero. Anche una "
      "curva che comincia al metro 0 o 1 li perde: i primi due metri sono fissi.",
      "Metti le curve in ordine di posizione, senza sovrapporle.",
      solo_linea({}, {"curvad2, 500, 300", "curvas3, 700, 300"})));
  s.push_back(avviso(
      A::fuori_ordine,
      "Le righe dello stesso tipo vanno in ordine crescente di posizione. Per le pendenze, le velocità e "
      "le aderenze l'ordine conta: ogni riga riempie le celle dalla fine della precedente, e una riga "
      "fuori ordine vale da un'altra cella.",
      "Metti le righe in ordine di posizione.",
      solo_servizio(
          {"segnale, 7000, 2, 4, 1, 1, 0, 0, 0,0,0, 0", "segnale, 6000, 2, 4, 1, 1, 0, 0, 0,0,0, 0"})));
  s.push_back(
      avviso(A::stessa_posizione,
             "Una riga di profilo (pendenza, velocità, aderenza) riempie almeno una cella col valore "
             "precedente: due righe nella stessa cella spostano il valore della seconda di una cella.",
             "Togli una delle due righe, o spostala nella sua cella.",
             solo_linea({}, {"pendenza, 5000, 5", "pendenza, 5000, 7"})));
  s.push_back(
      avviso(A::oltre_fine_percorso,
             "Le celle proseguono 7000 m oltre la lunghezza scritta del percorso, e la prova dei limiti "
             "ammette gli oggetti che vi cadono: un oggetto là è forse scritto per sbaglio.",
             "Controlla la posizione dell'oggetto e la lunghezza del percorso.",
             solo_linea({}, {"cartello_indicatore, 12000, TESTO"})));
  s.push_back(avviso(A::rallentamento_inutile,
                     "Un rallentamento la cui velocità non è sotto il limite in vigore al suo inizio non "
                     "rallenta nulla.",
                     "Scrivi una velocità più bassa del limite, o togli il rallentamento.",
                     solo_servizio({"rallentamento, 5000, 100, 500, 0, 0, 0"})));
  s.push_back(
      avviso(A::testo_vuoto,
             "Un testo della linea senza nessun oggetto, o un testo del servizio senza nessun dato del "
             "treno, è probabilmente il testo sbagliato o un testo senza `[generale]`. Un testo vuoto ha i "
             "suoi esiti: un testo della linea vuoto è rifiutato con il codice 102, un testo del servizio di "
             "0 byte con il codice 25 (la prima lettura trova la fine), uno di sole righe vuote dà questo "
             "avviso.",
             "Controlla che il testo sia quello giusto e che cominci con `[generale]`.",
             {testo_linea_minimo(), righe({"[generale]", "[fine]"})}));
  s.push_back(avviso(
      A::valori_separati,
      "Un numero finisce al primo spazio, e lo spazio basta a separarlo dal seguente: due numeri separati "
      "solo da spazi sono due campi. Solo l'orologio si scrive così; altrove il secondo numero prende il "
      "posto del valore seguente o è letto come parola chiave.",
      "Separa i valori con virgole (o togli lo spazio dentro il numero).",
      solo_servizio({"velocita, 4500, 7 0"})));
  s.push_back(avviso(
      A::valore_arrotondato,
      "Il limite di velocità di ogni cella e le velocità degli indicatori sono conservati a passi di 5 km/h: "
      "una velocità non multipla di 5 diventa quella del multiplo più vicino (a metà verso il pari).",
      "Scrivi velocità multiple di 5 km/h.", solo_servizio({"velocita, 4500, 72"})));
  s.push_back(avviso(
      A::valore_fuori_limiti,
      "Un segnale impacchetta le sue cifre in numeri decimali (valore_1 = s1 × 10 + d1, valore_4 = rapp × 10 "
      "+ 3 × sx + dx) e un indicatore di velocità le sue velocità destre e le strisce: una cifra oltre 9, "
      "un codice di gruppo oltre 2 o una velocità destra oltre 495 km/h si mescola alla cifra vicina, e "
      "nel file va un altro segnale o un altro cartello.",
      "Scrivi ogni cifra da 0 a 9, sx e dx da 0 a 2, le velocità destre al più 495 km/h.",
      solo_servizio({"segnale, 6000, 2, 12, 1, 1, 0, 0, 0,0,0, 0"})));
  s.push_back(avviso(
      A::profilo_senza_inizio,
      "Il limite di velocità e l'aderenza di una cella vengono dalla riga `velocita` o `aderenza` in vigore; "
      "prima della prima riga valgono 0. Un profilo che non comincia a 0 m lascia 0 nelle prime celle, e "
      "un testo senza nessuna di quelle righe lascia 0 in tutte.",
      "Scrivi la prima riga `velocita` e la prima riga `aderenza` a 0 m.",
      {testo_linea_minimo(),
       righe({"[generale]", "numero vetture, 5", "velocita, 1000, 100", "aderenza, 0, 90", "[fine]"})}));
  s.push_back(avviso(A::valore_non_numerico,
                     "Un campo di valore senza cifre non è un errore di lettura: vale 0.",
                     "Scrivi il numero, o 0 se è quello che intendi.", solo_servizio({"sabbia, molta"})));
  s.push_back(avviso(
      A::commento_letto,
      "Un campo di parola chiave che contiene \"-\" è un commento: si salta e si legge il campo seguente. "
      "Ma un commento finisce alla prima virgola, e ciò che la segue è letto come parola chiave; e dopo due "
      "commenti di fila (dieci nella sezione generale della linea) il campo seguente è provato comunque, "
      "con il suo \"-\".",
      "Non mettere virgole nei commenti, e non più di due righe di commento di fila.",
      solo_servizio({"- da rivedere, segnale, 6000, 2, 4, 1, 1, 0, 0, 0,0,0, 0"})));
  aggiungi_secondo_giro(s);
  return s;
}

}  // namespace

std::string testo_linea_minimo(std::initializer_list<std::string_view> generali,
                               std::initializer_list<std::string_view> oggetti, std::string_view lunghezza) {
  std::string testo = fmt::format("[generale]\nlunghezza percorso, {}\n", lunghezza);
  for (const auto r : generali) testo += fmt::format("{}\n", r);
  testo += "[pendenze]\npendenza, 0, 0\n";
  for (const auto r : oggetti) testo += fmt::format("{}\n", r);
  return testo + "[fine]\n";
}

std::string testo_servizio_minimo(std::initializer_list<std::string_view> righe_servizio) {
  std::string testo =
      "[generale]\nnumero vetture, 5\npercentuale massa frenata, 120\nvelocita, 0, 100\naderenza, 0, 90\n";
  for (const auto r : righe_servizio) testo += fmt::format("{}\n", r);
  return testo + "[fine]\n";
}

std::string con_crlf(std::string_view testo) {
  std::string r;
  for (const char c : testo) {
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

const std::vector<Spiegazione>& spiegazioni() {
  static const std::vector<Spiegazione> tabella = tutte();
  return tabella;
}

const Spiegazione* cerca_spiegazione(std::string_view nome) {
  if (nome.rfind("-W", 0) == 0) nome.remove_prefix(2);
  for (const auto& s : spiegazioni()) {
    if (s.nome == nome) return &s;
  }
  return nullptr;
}

}  // namespace scenario::model
