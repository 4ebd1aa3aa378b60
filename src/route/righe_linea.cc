#include "route/righe_linea.h"

namespace scenario::route {
namespace {

using model::Sezione;
using model::Testo;
using model::TipoRiga;

constexpr auto descrizione_lunghezza = model::descrizioni(campi_lunghezza);
constexpr auto descrizione_progressiva = model::descrizioni(campi_progressiva);
constexpr auto descrizione_sfondo = model::descrizioni(campi_sfondo);
constexpr auto descrizione_ripetizione = model::descrizioni(campi_ripetizione);
constexpr auto descrizione_pendenza = model::descrizioni(campi_pendenza);
constexpr auto descrizione_curva = model::descrizioni(campi_curva);
constexpr auto descrizione_montagna = model::descrizioni(campi_montagna);
constexpr auto descrizione_indicatore = model::descrizioni(campi_indicatore);
constexpr auto descrizione_cartello = model::descrizioni(campi_cartello);

}  // namespace

namespace tipo {
const TipoRiga lunghezza_percorso{
    .nome = "lunghezza percorso",
    .testo = Testo::linea,
    .sezione = Sezione::generale,
    .scritta = "lunghezza percorso",
    .pezzi = {"lunghezza", "percorso"},
    .maiuscole = false,
    .campi = descrizione_lunghezza,
    .descrizione = "la lunghezza del percorso, che dimensiona celle e piano",
    .spiegazione =
        "La lunghezza scritta del percorso in metri, da 0 a 1000000 (codice 1 oltre). Le celle da 50 m "
        "vanno da 0 a N = (lunghezza + 7000) / 50 e il piano ha un punto per ogni metro fino a lunghezza + "
        "7000: i 7000 m in più lasciano posto agli oggetti vicino alla fine. Conservata nel record 84 "
        "(fine_stazione). Senza questa riga nessun oggetto ha una cella (codice 25).",
    .simbolo = model::Simbolo::proprieta};

namespace {
constexpr const char* spiegazione_progressiva =
    "Una delle tre progressive chilometriche: tre valori conservati come letti nel record 83 (uno), 82 "
    "(due) o 81 (tre), in inizio_stazione, fine_stazione e posizione_stazione. Finita la sezione generale "
    "le tre terne sono ordinate per primo valore, la più piccola nel record 83, e un terzo valore 1 "
    "aggiunge 100 al secondo. I primi due valori devono essere multipli di 50 (codice 2, alla fine del "
    "testo del servizio). \"tre\", \"due\" e \"uno\" sono provati con le maiuscole che contano.";
constexpr const char* spiegazione_sfondo =
    "Un valore di sfondo, conservato come letto nel record 85: sfondo uno in inizio_stazione, sfondo tre "
    "in fine_stazione, sfondo due in posizione_stazione. Le maiuscole contano.";
}  // namespace

const TipoRiga progressiva_tre{.nome = "progressiva chilometrica tre",
                               .testo = Testo::linea,
                               .sezione = Sezione::generale,
                               .scritta = "progressiva chilometrica tre",
                               .pezzi = {"progressiva", "tre"},
                               .maiuscole = true,
                               .campi = descrizione_progressiva,
                               .descrizione = "la terza progressiva chilometrica (record 81)",
                               .spiegazione = spiegazione_progressiva,
                               .simbolo = model::Simbolo::proprieta};
const TipoRiga progressiva_due{.nome = "progressiva chilometrica due",
                               .testo = Testo::linea,
                               .sezione = Sezione::generale,
                               .scritta = "progressiva chilometrica due",
                               .pezzi = {"progressiva", "due"},
                               .maiuscole = true,
                               .campi = descrizione_progressiva,
                               .descrizione = "la seconda progressiva chilometrica (record 82)",
                               .spiegazione = spiegazione_progressiva,
                               .simbolo = model::Simbolo::proprieta};
const TipoRiga progressiva_uno{.nome = "progressiva chilometrica uno",
                               .testo = Testo::linea,
                               .sezione = Sezione::generale,
                               .scritta = "progressiva chilometrica uno",
                               .pezzi = {"progressiva", "uno"},
                               .maiuscole = true,
                               .campi = descrizione_progressiva,
                               .descrizione = "la prima progressiva chilometrica (record 83)",
                               .spiegazione = spiegazione_progressiva,
                               .simbolo = model::Simbolo::proprieta};
const TipoRiga sfondo_uno{.nome = "sfondo uno",
                          .testo = Testo::linea,
                          .sezione = Sezione::generale,
                          .scritta = "sfondo uno",
                          .pezzi = {"sfondo", "uno"},
                          .maiuscole = true,
                          .campi = descrizione_sfondo,
                          .descrizione = "il primo valore di sfondo (record 85)",
                          .spiegazione = spiegazione_sfondo,
                          .simbolo = model::Simbolo::proprieta};
const TipoRiga sfondo_due{.nome = "sfondo due",
                          .testo = Testo::linea,
                          .sezione = Sezione::generale,
                          .scritta = "sfondo due",
                          .pezzi = {"sfondo", "due"},
                          .maiuscole = true,
                          .campi = descrizione_sfondo,
                          .descrizione = "il secondo valore di sfondo (record 85)",
                          .spiegazione = spiegazione_sfondo,
                          .simbolo = model::Simbolo::proprieta};
const TipoRiga sfondo_tre{.nome = "sfondo tre",
                          .testo = Testo::linea,
                          .sezione = Sezione::generale,
                          .scritta = "sfondo tre",
                          .pezzi = {"sfondo", "tre"},
                          .maiuscole = true,
                          .campi = descrizione_sfondo,
                          .descrizione = "il terzo valore di sfondo (record 85)",
                          .spiegazione = spiegazione_sfondo,
                          .simbolo = model::Simbolo::proprieta};
const TipoRiga ripetizione_segnali{
    .nome = "ripetizione segnali",
    .testo = Testo::linea,
    .sezione = Sezione::generale,
    .scritta = "ripetizione segnali 4 codici",
    .pezzi = {"ripetizione", "segnali"},
    .maiuscole = true,
    .campi = descrizione_ripetizione,
    .descrizione = "il tratto di ripetizione dei segnali, con 4 o 9 codici (record 86)",
    .spiegazione =
        "Il tratto di ripetizione dei segnali: inizio e fine in metri, multipli di 50 (codici 3 e 4), nel "
        "record 86 (inizio_stazione, fine_stazione) con il numero di codici in posizione_stazione: 4 se la "
        "parola chiave contiene \"4\", altrimenti 9 se contiene \"9\", altrimenti codice 5. Una fine 0 "
        "spegne la ripetizione e conserva 0 codici.",
    .simbolo = model::Simbolo::proprieta};
const TipoRiga pendenza{
    .nome = "pendenza",
    .testo = Testo::linea,
    .sezione = Sezione::oggetti,
    .scritta = "pendenza",
    .pezzi = {"pendenza", nullptr},
    .maiuscole = false,
    .campi = descrizione_pendenza,
    .descrizione = "la pendenza in vigore da una posizione fino alla riga seguente",
    .spiegazione =
        "La pendenza in per mille, negativa in discesa, dalla cella posizione / 50 fino alla riga seguente: "
        "ogni riga dà alle celle prima della sua la pendenza in vigore, e l'ultima vale fino alla cella N - "
        "3. Conservata + 100 in valore_pendenza, un byte (da -100 a 155). Le righe vanno in ordine "
        "crescente di posizione, una per cella.",
    .simbolo = model::Simbolo::numero};
const TipoRiga curva{
    .nome = "curva",
    .testo = Testo::linea,
    .sezione = Sezione::oggetti,
    .scritta = "curvad2",
    .pezzi = {"curva", nullptr},
    .maiuscole = false,
    .campi = descrizione_curva,
    .descrizione = "una curva del piano: classe 1-6 e lato s o d nella parola chiave (curvad2, curvas3)",
    .spiegazione =
        "Una curva del piano sui metri da inizio + 1 a inizio + lunghezza. La parola chiave porta la classe, "
        "la prima cifra da 1 a 6 trovata (1: raggio 10000 m, 2: 5000 m, 3: 2500 m, 4: 1000 m, 5: 500 m, 6: "
        "circa 333 m; nessuna: codice 103), e il lato: con una \"s\" a sinistra, altrimenti a destra. Le "
        "curve vanno in ordine, senza sovrapporsi. Senza piano (--senza-piano) le righe di curva sono "
        "saltate.",
    .simbolo = model::Simbolo::funzione};
const TipoRiga montagna{
    .nome = "montagna",
    .testo = Testo::linea,
    .sezione = Sezione::oggetti,
    .scritta = "montagna",
    .pezzi = {"montagna", nullptr},
    .maiuscole = false,
    .campi = descrizione_montagna,
    .descrizione = "un tratto di paesaggio su una serie di celle",
    .spiegazione =
        "Un tratto di paesaggio: tipo_montagna = tipo nelle celle da inizio / 50 a fine / 50 - 1. Un tipo "
        "oltre 10 vale tipo - 10 e mette un segno di montagna (tipo_cella 11) ogni 4 celle vuote del "
        "tratto, dalla quarta. Un tratto che comincia 150 m o meno dopo la fine del precedente prende il "
        "tipo 3. Al più 80 tratti (codice 21).",
    .simbolo = model::Simbolo::oggetto};
const TipoRiga indicatori_vmax{
    .nome = "indicatori_vmax",
    .testo = Testo::linea,
    .sezione = Sezione::oggetti,
    .scritta = "indicatori_vmax",
    .pezzi = {"indicatori_v", nullptr},
    .maiuscole = false,
    .campi = descrizione_indicatore,
    .descrizione = "un cartello indicatore di velocità massima",
    .spiegazione =
        "Un indicatore di velocità massima nella cella posizione / 50 + 1 (tipo_cella 6), con le velocità "
        "delle categorie a, b, c per il lato sinistro (s) e destro (d), multipli di 5 km/h, e le strisce "
        "di ogni lato: valore_1, valore_2, valore_3 = velocità sinistra × 20 + destra / 5, valore_4 = "
        "strisce sinistre × 10 + destre. I campi vuoti valgono 0. La cella deve essere libera (codice 21).",
    .simbolo = model::Simbolo::numero};
const TipoRiga cartello_indicatore{
    .nome = "cartello_indicatore",
    .testo = Testo::linea,
    .sezione = Sezione::oggetti,
    .scritta = "cartello_indicatore",
    .pezzi = {"cartello", "indicat"},
    .maiuscole = false,
    .campi = descrizione_cartello,
    .descrizione = "un cartello con un testo (record 80 in giù)",
    .spiegazione =
        "Un cartello con un testo nella cella posizione / 50 + 1 (tipo_cella 14, valore_1 = il suo record). "
        "Il testo, fino alla virgola o alla fine della riga, va in nome_stazione di un record della tabella "
        "delle stazioni: il primo cartello nel record 80, i seguenti in giù. La cella deve essere libera "
        "(codice 6).",
    .simbolo = model::Simbolo::testo};
}  // namespace tipo

std::span<const char* const> sezioni_linea() {
  static constexpr const char* sezioni[] = {"[generale]", "[curve]",       "[pendenze]", "[montagne]",
                                            "[cartelli]", "[indicazioni]", "[fine]"};
  return sezioni;
}

}  // namespace scenario::route
