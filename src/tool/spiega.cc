#include "tool/spiega.h"

#include <memory>

#include <fmt/format.h>

#include "diagnostics/controllo.h"
#include "diagnostics/diagnostica.h"
#include "route/righe_linea.h"
#include "service/righe_servizio.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

constexpr std::size_t larghezza = 78;
constexpr const char* nome_linea = "linea.txt";
constexpr const char* nome_servizio = "servizio.txt";

// Characters, not bytes: the texts are UTF-8.
std::size_t caratteri(std::string_view t) {
  std::size_t n = 0;
  for (const char c : t) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A paragraph broken into lines of at most `larghezza` characters, each
// indented by two blanks.
std::string a_capo(std::string_view paragrafo, std::string_view rientro = "  ") {
  std::string testo, riga;
  std::size_t i = 0;
  while (i < paragrafo.size()) {
    const std::size_t fine = std::min(paragrafo.find(' ', i), paragrafo.size());
    const std::string_view parola = paragrafo.substr(i, fine - i);
    if (!riga.empty() && caratteri(rientro) + caratteri(riga) + 1 + caratteri(parola) > larghezza) {
      testo += fmt::format("{}{}\n", rientro, riga);
      riga.clear();
    }
    if (!riga.empty()) riga += ' ';
    riga += parola;
    i = fine + 1;
  }
  if (!riga.empty()) testo += fmt::format("{}{}\n", rientro, riga);
  return testo;
}

std::string rientrato(std::string_view testo, std::string_view rientro = "    ") {
  std::string r;
  std::size_t i = 0;
  while (i < testo.size()) {
    const std::size_t fine = std::min(testo.find('\n', i), testo.size());
    r += fmt::format("{}{}\n", rientro, testo.substr(i, fine - i));
    i = fine + 1;
  }
  return r;
}

const char* larghezza_campo(model::Formato f) {
  switch (f) {
    case model::Formato::byte8: return "8 bit";
    case model::Formato::intero16: return "16 bit";
    case model::Formato::intero32: return "32 bit";
    case model::Formato::testo: return "testo";
  }
  return "";
}

const char* dove(const model::TipoRiga& t) {
  switch (t.sezione) {
    case model::Sezione::generale: return "testo della linea, sezione [generale]";
    case model::Sezione::oggetti: return "testo della linea, dopo la sezione [generale]";
    case model::Sezione::servizio: return "testo del servizio, dopo [generale]";
  }
  return "";
}

std::string intestazione(const model::Spiegazione& s) {
  switch (s.tipo) {
    case model::TipoSpiegazione::rifiuto: {
      const auto* d = model::cerca_rifiuto(s.codice);
      const char* legato = d->luogo == model::Luogo::riga    ? "nomina la riga che lo causa"
                           : d->luogo == model::Luogo::testo ? "riguarda un testo intero, senza una sua riga"
                                                             : "nomina la cella del passo di distanziamento";
      return fmt::format("codice {}: {}\nUn rifiuto della compilazione (codice_errore {}); {}.\n", s.codice,
                         s.significato, s.codice, legato);
    }
    case model::TipoSpiegazione::controllo:
      return fmt::format(
          "controllo finale {}: {}\nUn controllo finale: il programma si ferma con \" Errore n. {}\" e non "
          "scrive nessun file.\n",
          s.codice, s.significato, s.codice);
    case model::TipoSpiegazione::avviso:
      return fmt::format(
          "avviso {}: {}\nUn avviso: la compilazione non cambia; -Wno-{} lo spegne, -Werror ne fa un "
          "errore.\n",
          s.nome, s.significato, s.nome);
  }
  return {};
}

std::string esempio(const model::EsempioTesti& e) {
  std::string testo = "Esempio:\n";
  if (e.linea) {
    testo += fmt::format("  il testo della linea {}\n{}", nome_linea, rientrato(*e.linea));
  } else {
    testo += fmt::format("  nessun testo della linea ({} non esiste)\n", nome_linea);
  }
  if (e.servizio) {
    testo += fmt::format("  e il testo del servizio {}\n{}", nome_servizio, rientrato(*e.servizio));
  } else {
    testo += fmt::format("  e nessun testo del servizio ({} non esiste)\n", nome_servizio);
  }
  testo +=
      fmt::format("  danno con `scenario controlla --linea {} --servizio {}`:\n", nome_linea, nome_servizio);
  return testo + rientrato(esito_esempio(e));
}

}  // namespace

std::string esito_esempio(const model::EsempioTesti& e) {
  const auto testo = [](const char* nome, const std::optional<std::string>& contenuto) {
    TestoAutore t{nome, std::nullopt};
    if (contenuto) t.contenuto = model::con_crlf(*contenuto);
    return t;
  };
  const TestoAutore linea = testo(nome_linea, e.linea);
  const TestoAutore servizio = testo(nome_servizio, e.servizio);
  const auto controllo = controlla_testi(linea, servizio, OpzioniControllo{});
  std::string r = in_testo(controllo->raccolta, SceltaAvvisi{});
  r += fmt::format("codice_errore: {}\nposizione_errore: {}\n", controllo->dati.codice_errore,
                   controllo->dati.posizione_errore);
  if (controllo->controllo_finale) r += fmt::format(" Errore n. {}\n", *controllo->controllo_finale);
  // The diagnostics end every line; the caller indents them.
  if (!r.empty() && r.back() == '\n') r.pop_back();
  return r;
}

std::string testo_spiegazione(const model::Spiegazione& s) {
  return intestazione(s) + "\nCausa:\n" + a_capo(s.causa) + "\n" + esempio(s.esempio) + "\nRimedio:\n" +
         a_capo(s.rimedio);
}

std::string testo_tipo_riga(const model::TipoRiga& t) {
  std::string forma = t.scritta;
  for (std::size_t i = 0; i < t.campi.size(); ++i) {
    forma += (t.separati_da_spazi && i > 0) ? " " : ", ";
    forma += t.campi[i].nome;
  }
  std::string pezzi = fmt::format("\"{}\"", t.pezzi[0]);
  if (t.pezzi[1]) pezzi += fmt::format(" e \"{}\"", t.pezzi[1]);
  std::string testo = fmt::format("riga `{}` ({})\n  {}\n", t.nome, dove(t), forma);
  testo += a_capo(fmt::format("Riconosciuta quando il campo della parola chiave contiene {} ({}).", pezzi,
                              t.maiuscole ? "le maiuscole contano" : "maiuscole e minuscole indifferenti"),
                  "");
  if (t.spiegazione) testo += "\n" + a_capo(t.spiegazione, "");
  testo += "\nCampi:\n";
  std::size_t nome_massimo = 0;
  for (const auto& c : t.campi) nome_massimo = std::max(nome_massimo, std::string_view(c.nome).size());
  for (std::size_t i = 0; i < t.campi.size(); ++i) {
    const auto& c = t.campi[i];
    const std::string unita = *c.unita ? fmt::format(", {}", c.unita) : "";
    testo += fmt::format("  {:>2}  {:<{}}  {}{}: {}\n", i + 1, c.nome, nome_massimo,
                         larghezza_campo(c.formato), unita, c.descrizione);
  }
  return testo;
}

const model::TipoRiga* cerca_tipo_riga(std::string_view nome) {
  const auto tutti = {route::tipi_riga_linea(), service::tipi_riga_servizio()};
  for (const auto& tipi : tutti) {
    for (const auto* t : tipi) {
      if (nome == t->nome || nome == t->scritta) return t;
    }
  }
  for (const auto& tipi : tutti) {
    for (const auto* t : tipi) {
      if (model::riconosce(*t, nome)) return t;
    }
  }
  return nullptr;
}

std::string elenco_spiegazioni() {
  std::string rifiuti, controlli, avvisi;
  for (const auto& s : model::spiegazioni()) {
    switch (s.tipo) {
      case model::TipoSpiegazione::rifiuto:
        rifiuti += fmt::format("  {:>4}  {}\n", s.codice, s.significato);
        break;
      case model::TipoSpiegazione::controllo:
        controlli += fmt::format("  {:>4}  {}\n", s.codice, s.significato);
        break;
      case model::TipoSpiegazione::avviso:
        avvisi += fmt::format("  {:<22}  {}\n", s.nome, s.significato);
        break;
    }
  }
  std::string righe;
  const auto tutti = {route::tipi_riga_linea(), service::tipi_riga_servizio()};
  for (const auto& tipi : tutti) {
    for (const auto* t : tipi) righe += fmt::format("  {:<28}  {}\n", t->nome, t->descrizione);
  }
  return "Codici di rifiuto (codice_errore):\n" + rifiuti + "\nControlli finali:\n" + controlli +
         "\nAvvisi (-WNOME):\n" + avvisi + "\nRighe dei testi:\n" + righe +
         "\n`scenario spiega CODICE|NOME` spiega ciascuno.\n";
}

namespace {

struct OpzioniSpiega {
  std::string nome;
  std::string avviso;  // -WNAME, as the diagnostics write a warning's name
};

int spiega(OpzioniSpiega o, Contesto& contesto) {
  if (!o.avviso.empty()) o.nome = o.avviso;
  // As the editor and SARIF name a refusal: "codice-6".
  if (o.nome.rfind(prefisso_codice, 0) == 0) o.nome.erase(0, prefisso_codice.size());
  if (o.nome.empty()) {
    contesto.out << elenco_spiegazioni();
    return platform::exit_ok;
  }
  if (const auto* s = model::cerca_spiegazione(o.nome)) {
    contesto.out << testo_spiegazione(*s);
    return platform::exit_ok;
  }
  if (const auto* t = cerca_tipo_riga(o.nome)) {
    contesto.out << testo_tipo_riga(*t);
    return platform::exit_ok;
  }
  contesto.err << "scenario spiega: nessun codice, avviso o riga si chiama `" << o.nome
               << "`; `scenario spiega` li elenca tutti\n";
  return platform::exit_refused;
}

}  // namespace

namespace {

// What the shells offer after `spiega`: every name it explains, with its
// meaning; after its -W the warnings'.
std::vector<cli::Suggestion> nomi_spiegati(bool solo_avvisi) {
  std::vector<cli::Suggestion> nomi;
  for (const auto& s : model::spiegazioni()) {
    if (!solo_avvisi || s.tipo == model::TipoSpiegazione::avviso) nomi.push_back({s.nome, s.significato});
  }
  if (solo_avvisi) return nomi;
  for (const auto& tipi : {route::tipi_riga_linea(), service::tipi_riga_servizio()}) {
    for (const auto* t : tipi) nomi.push_back({t->nome, t->descrizione});
  }
  return nomi;
}

}  // namespace

Azione registra_spiega(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniSpiega>();
  const CLI::Option* nome = comando.add_option(
      "NOME", opzioni->nome,
      cli::testo("Un codice di rifiuto (16), un controllo finale (1250), un avviso (campo-ignorato) o una "
                 "riga (segnale); senza, l'elenco di tutti",
                 "A refusal code (16), a final check (1250), a warning (campo-ignorato) or a line (segnale); "
                 "without it, the list of them all"));
  const CLI::Option* avviso =
      comando
          .add_option("-W", opzioni->avviso,
                      cli::testo("Un avviso scritto come lo scrivono le diagnostiche: -Wcampo-ignorato",
                                 "A warning written as the diagnostics write it: -Wcampo-ignorato"))
          ->type_name("NOME")
          ->excludes(comando.get_option("NOME"));
  cli::suggest(comando, nome, nomi_spiegati(false));
  cli::suggest(comando, avviso, nomi_spiegati(true));
  comando.footer(cli::testo(
      "Per un codice o un avviso: il significato, la causa, un esempio con ciò che ne dice 'controlla' "
      "e il rimedio; per una riga: la forma, come è riconosciuta, che cosa fa e i campi.",
      "For a code or a warning: its meaning, its cause, an example with what 'controlla' says of it, and the "
      "remedy; for a line: its form, how it is recognised, what it does and its fields."));
  return [opzioni](Contesto& contesto) { return spiega(*opzioni, contesto); };
}

}  // namespace scenario::tool
