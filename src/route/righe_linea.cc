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
    "lunghezza percorso",      Testo::linea,
    Sezione::generale,         "lunghezza percorso",
    {"lunghezza", "percorso"}, false,
    descrizione_lunghezza,     "la lunghezza del percorso, che dimensiona celle e piano"};
const TipoRiga progressiva_tre{"progressiva chilometrica tre",
                               Testo::linea,
                               Sezione::generale,
                               "progressiva chilometrica tre",
                               {"progressiva", "tre"},
                               true,
                               descrizione_progressiva,
                               "la terza progressiva chilometrica (record 81)"};
const TipoRiga progressiva_due{"progressiva chilometrica due",
                               Testo::linea,
                               Sezione::generale,
                               "progressiva chilometrica due",
                               {"progressiva", "due"},
                               true,
                               descrizione_progressiva,
                               "la seconda progressiva chilometrica (record 82)"};
const TipoRiga progressiva_uno{"progressiva chilometrica uno",
                               Testo::linea,
                               Sezione::generale,
                               "progressiva chilometrica uno",
                               {"progressiva", "uno"},
                               true,
                               descrizione_progressiva,
                               "la prima progressiva chilometrica (record 83)"};
const TipoRiga sfondo_uno{
    "sfondo uno",      Testo::linea, Sezione::generale,  "sfondo uno",
    {"sfondo", "uno"}, true,         descrizione_sfondo, "il primo valore di sfondo (record 85)"};
const TipoRiga sfondo_due{
    "sfondo due",      Testo::linea, Sezione::generale,  "sfondo due",
    {"sfondo", "due"}, true,         descrizione_sfondo, "il secondo valore di sfondo (record 85)"};
const TipoRiga sfondo_tre{
    "sfondo tre",      Testo::linea, Sezione::generale,  "sfondo tre",
    {"sfondo", "tre"}, true,         descrizione_sfondo, "il terzo valore di sfondo (record 85)"};
const TipoRiga ripetizione_segnali{
    "ripetizione segnali",      Testo::linea,
    Sezione::generale,          "ripetizione segnali 4 codici",
    {"ripetizione", "segnali"}, true,
    descrizione_ripetizione,    "il tratto di ripetizione dei segnali, con 4 o 9 codici (record 86)"};
const TipoRiga pendenza{"pendenza",
                        Testo::linea,
                        Sezione::oggetti,
                        "pendenza",
                        {"pendenza", nullptr},
                        false,
                        descrizione_pendenza,
                        "la pendenza in vigore da una posizione fino alla riga seguente"};
const TipoRiga curva{"curva",
                     Testo::linea,
                     Sezione::oggetti,
                     "curvad2",
                     {"curva", nullptr},
                     false,
                     descrizione_curva,
                     "una curva del piano: classe 1-6 e lato s o d nella parola chiave (curvad2, curvas3)"};
const TipoRiga montagna{"montagna",
                        Testo::linea,
                        Sezione::oggetti,
                        "montagna",
                        {"montagna", nullptr},
                        false,
                        descrizione_montagna,
                        "un tratto di paesaggio su una serie di celle"};
const TipoRiga indicatori_vmax{"indicatori_vmax",         Testo::linea,
                               Sezione::oggetti,          "indicatori_vmax",
                               {"indicatori_v", nullptr}, false,
                               descrizione_indicatore,    "un cartello indicatore di velocità massima"};
const TipoRiga cartello_indicatore{"cartello_indicatore",   Testo::linea,
                                   Sezione::oggetti,        "cartello_indicatore",
                                   {"cartello", "indicat"}, false,
                                   descrizione_cartello,    "un cartello con un testo (record 80 in giù)"};
}  // namespace tipo

std::span<const model::TipoRiga* const> tipi_riga_linea() {
  static constexpr const TipoRiga* tipi[] = {
      &tipo::lunghezza_percorso, &tipo::progressiva_tre, &tipo::progressiva_due, &tipo::progressiva_uno,
      &tipo::sfondo_uno,         &tipo::sfondo_due,      &tipo::sfondo_tre,      &tipo::ripetizione_segnali,
      &tipo::pendenza,           &tipo::curva,           &tipo::montagna,        &tipo::indicatori_vmax,
      &tipo::cartello_indicatore};
  return tipi;
}

std::span<const char* const> sezioni_linea() {
  static constexpr const char* sezioni[] = {"[generale]", "[curve]",       "[pendenze]", "[montagne]",
                                            "[cartelli]", "[indicazioni]", "[fine]"};
  return sezioni;
}

}  // namespace scenario::route
