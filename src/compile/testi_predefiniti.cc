/*
 * Renders the route table and the service table through one textio row writer, either as a
 * returned string or straight into a file. The caller's flush choice is passed on unchanged, and a
 * change to a table reaches both forms.
 */
#include "compile/testi_predefiniti.h"

#include "route/dati_linea.h"
#include "service/dati_treno.h"
#include "textio/tabella_righe.h"

namespace scenario::compile {

std::string testo_linea_predefinito() { return textio::testo_tabella_righe(route::tabella_linea()); }
std::string testo_servizio_predefinito() { return textio::testo_tabella_righe(service::tabella_treno()); }

void scrivi_testo_linea(platform::FileSystem& fs, const std::string& percorso, platform::Flush flush) {
  textio::scrivi_tabella_righe(fs, percorso, route::tabella_linea(), flush);
}

void scrivi_testo_servizio(platform::FileSystem& fs, const std::string& percorso, platform::Flush flush) {
  textio::scrivi_tabella_righe(fs, percorso, service::tabella_treno(), flush);
}

}  // namespace scenario::compile
