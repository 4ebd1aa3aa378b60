// `scenario correggi`: the remedies the diagnostics offer, applied to the
// author's texts. Each remedy was checked by compiling it; all those of one
// text are applied together, and that text is replaced only when their sum
// compiles without them and without anything new; otherwise it stays as it
// was. Every change is shown as a unified diff, then what `controlla` says
// of the texts as they are now.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "cli/english.h"
#include "diagnostics/controllo.h"
#include "diagnostics/correzioni.h"
#include "diagnostics/diagnostica.h"
#include "platform/visible_text.h"
#include "textio/cp1252.h"
#include "textio/da_utf8.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

using model::Testo;

struct OpzioniCorreggi {
  std::string linea;
  std::string servizio;
  bool anteprima = false;
  bool senza_piano = false;
  Nomi nomi;
  std::string codifica = "cp1252";
};

// The remedies of one text that can go together: the first remedy of each
// diagnostic, unless it touches what an earlier one touches.
std::vector<model::Modifica> modifiche_di(const Raccolta& raccolta, Testo testo) {
  std::vector<model::Modifica> scelte;
  const auto sovrapposte = [&](const model::Modifica& m) {
    return std::any_of(scelte.begin(), scelte.end(), [&](const model::Modifica& s) {
      const auto& a = m.punto.campo;
      const auto& b = s.punto.campo;
      return (a.inizio < b.fine && b.inizio < a.fine) || a.inizio == b.inizio;
    });
  };
  for (const auto& d : raccolta.diagnostiche()) {
    if (d.correzioni.empty()) continue;
    const auto& c = d.correzioni.front();
    if (std::any_of(c.modifiche.begin(), c.modifiche.end(),
                    [&](const model::Modifica& m) { return m.punto.testo != testo; })) {
      continue;
    }
    if (std::any_of(c.modifiche.begin(), c.modifiche.end(), sovrapposte)) continue;
    scelte.insert(scelte.end(), c.modifiche.begin(), c.modifiche.end());
  }
  return scelte;
}

std::vector<std::string> righe_di(std::string_view testo) {
  std::vector<std::string> righe;
  std::size_t i = 0;
  while (i < testo.size()) {
    auto fine = testo.find('\n', i);
    fine = fine == std::string_view::npos ? testo.size() : fine;
    std::string riga(testo.substr(i, fine - i));
    if (!riga.empty() && riga.back() == '\r') riga.pop_back();
    righe.push_back(textio::from_cp1252(riga));
    i = fine + 1;
  }
  return righe;
}

// The unified diff of two texts. A remedy changes lines in place, so line i
// of one is line i of the other and the changed lines are those that differ;
// a remedy that adds line ends (a text of lone CRs) changes the whole text.
std::string differenza(const std::string& percorso, const std::string& prima, const std::string& dopo) {
  const auto vecchie = righe_di(prima);
  const auto nuove = righe_di(dopo);
  std::string out = fmt::format("--- {}\n+++ {}\n", percorso, percorso);
  if (vecchie.size() != nuove.size()) {
    out += fmt::format("@@ -1,{} +1,{} @@\n", vecchie.size(), nuove.size());
    for (const auto& r : vecchie) out += "-" + r + "\n";
    for (const auto& r : nuove) out += "+" + r + "\n";
    return out;
  }
  constexpr std::size_t contesto = 3;
  const std::size_t n = vecchie.size();
  std::size_t i = 0;
  while (i < n) {
    if (vecchie[i] == nuove[i]) {
      ++i;
      continue;
    }
    // A hunk: from this change to the last one less than 2 × contesto
    // unchanged lines after another.
    std::size_t fine = i + 1;
    for (std::size_t k = fine; k < n && k < fine + 2 * contesto + 1; ++k) {
      if (vecchie[k] != nuove[k]) fine = k + 1;
    }
    const std::size_t da = i >= contesto ? i - contesto : 0;
    const std::size_t a = std::min(fine + contesto, n);
    out += fmt::format("@@ -{},{} +{},{} @@\n", da + 1, a - da, da + 1, a - da);
    for (std::size_t k = da; k < a; ++k) {
      if (vecchie[k] == nuove[k]) {
        out += " " + vecchie[k] + "\n";
      } else {
        out += "-" + vecchie[k] + "\n";
      }
      // A changed line's new form right after its old one, as in a run of
      // single-line changes.
      if (vecchie[k] != nuove[k]) out += "+" + nuove[k] + "\n";
    }
    i = a;
  }
  return out;
}

class Correttore {
 public:
  Correttore(const OpzioniCorreggi& o, Contesto& contesto) : o_(o), contesto_(contesto) {}

  int esegui() {
    nomi_ = o_.nomi;
    nomi_dai_testi(contesto_.piattaforma, nomi_, o_.linea, o_.servizio);
    auto& fs = contesto_.piattaforma.file_system();
    if (!leggi(fs, o_.linea, linea_, sostituiti_linea_) ||
        !leggi(fs, o_.servizio, servizio_, sostituiti_servizio_)) {
      return platform::exit_refused;
    }
    auto controllo = controlla(linea_, servizio_, true);
    TestoAutore nuova_linea = linea_, nuovo_servizio = servizio_;
    bool intero = true;
    for (auto* t : {&nuova_linea, &nuovo_servizio}) {
      const Testo quale = t == &nuova_linea ? Testo::linea : Testo::servizio;
      if (!t->contenuto) continue;
      const auto modifiche = modifiche_di(controllo->raccolta, quale);
      if (modifiche.empty()) continue;
      TestoAutore prova_linea = nuova_linea, prova_servizio = nuovo_servizio;
      auto& prova = quale == Testo::linea ? prova_linea : prova_servizio;
      prova.contenuto = applica(*t->contenuto, quale, modifiche);
      if (!regge_insieme(*controllo, prova_linea, prova_servizio)) {
        contesto_.err << "scenario correggi: " << platform::visible(t->percorso)
                      << ": le correzioni insieme non danno la compilazione voluta: il testo resta com'è\n";
        intero = false;
        continue;
      }
      contesto_.out << differenza(t->percorso, *t->contenuto, *prova.contenuto);
      t->contenuto = prova.contenuto;
    }
    std::vector<platform::FileToWrite> da_scrivere;
    for (const auto& [nuovo, vecchio] :
         {std::pair{&nuova_linea, &linea_}, std::pair{&nuovo_servizio, &servizio_}}) {
      if (!nuovo->contenuto || nuovo->contenuto == vecchio->contenuto) continue;
      const std::string byte =
          o_.codifica == "utf-8" ? textio::from_cp1252(*nuovo->contenuto) : *nuovo->contenuto;
      da_scrivere.push_back({nuovo->percorso, [byte](platform::ByteSink& s) { s.append(byte); }});
    }
    if (da_scrivere.empty()) contesto_.out << "nessuna correzione da applicare\n";
    if (!o_.anteprima && !da_scrivere.empty()) {
      platform::replace_files(fs, da_scrivere);
      for (const auto& f : da_scrivere) contesto_.out << "scritto: " << platform::visible(f.path) << "\n";
    }
    // What controlla says of the texts as they now are (or would be).
    sostituiti_linea_.clear();
    sostituiti_servizio_.clear();
    const auto dopo = controlla(nuova_linea, nuovo_servizio, false);
    contesto_.out << in_testo(dopo->raccolta, {}) << "codice_errore: " << dopo->dati.codice_errore << "\n"
                  << "posizione_errore: " << dopo->dati.posizione_errore << "\n";
    if (dopo->controllo_finale) return platform::exit_error_box;
    if (!intero || dopo->dati.codice_errore != 0 || ha_errori(dopo->raccolta, {}))
      return platform::exit_refused;
    return platform::exit_ok;
  }

 private:
  bool leggi(platform::FileSystem& fs, const std::string& percorso, TestoAutore& testo,
             std::vector<textio::Sostituito>& sostituiti) {
    testo.percorso = percorso;
    testo.contenuto = fs.read_at_most(percorso, platform::largest_text);
    if (!testo.contenuto) {
      contesto_.err << "scenario correggi: " << platform::visible(percorso) << ": il testo supera "
                    << (platform::largest_text >> 20) << " MiB: non lo correggo\n";
      return false;
    }
    if (o_.codifica == "utf-8") {
      auto convertito = textio::in_cp1252(*testo.contenuto);
      testo.contenuto = std::move(convertito.byte);
      sostituiti = std::move(convertito.sostituiti);
    }
    return true;
  }

  std::unique_ptr<Controllo> controlla(const TestoAutore& linea, const TestoAutore& servizio,
                                       bool correzioni) {
    OpzioniControllo o;
    o.j = o_.senza_piano ? 0 : 1;
    o.nome = nomi_.nome;
    o.treno = nomi_.treno;
    o.sostituiti_linea = sostituiti_linea_;
    o.sostituiti_servizio = sostituiti_servizio_;
    o.verifica_correzioni = correzioni;
    return controlla_testi(linea, servizio, o);
  }

  // The remedies of a text together: what they fix is gone, nothing is new.
  bool regge_insieme(const Controllo& prima, const TestoAutore& linea, const TestoAutore& servizio) {
    const auto dopo = controlla(linea, servizio, false);
    std::map<std::pair<std::string, int>, int> conta;
    for (const auto& d : prima.raccolta.diagnostiche())
      ++conta[{id_regola(d), static_cast<int>(d.punto.testo)}];
    for (const auto& d : dopo->raccolta.diagnostiche()) {
      if (--conta[{id_regola(d), static_cast<int>(d.punto.testo)}] < 0) return false;
    }
    return dopo->raccolta.diagnostiche().size() < prima.raccolta.diagnostiche().size();
  }

  const OpzioniCorreggi& o_;
  Contesto& contesto_;
  Nomi nomi_;
  TestoAutore linea_;
  TestoAutore servizio_;
  std::vector<textio::Sostituito> sostituiti_linea_;
  std::vector<textio::Sostituito> sostituiti_servizio_;
};

}  // namespace

Azione registra_correggi(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniCorreggi>();
  comando
      .add_option("--linea", opzioni->linea,
                  cli::testo("Il testo della linea da correggere", "The route text to correct"))
      ->required()
      ->type_name("FILE");
  comando
      .add_option("--servizio", opzioni->servizio,
                  cli::testo("Il testo del servizio da correggere", "The service text to correct"))
      ->required()
      ->type_name("FILE");
  comando.add_flag(
      "--anteprima", opzioni->anteprima,
      cli::testo("Mostra le correzioni senza scrivere nulla", "Shows the remedies writing nothing"));
  comando.add_flag("--senza-piano", opzioni->senza_piano,
                   cli::testo("Controlla senza costruire il piano della linea (j = 0)",
                              "Checks without building the route plan (j = 0)"));
  registra_nomi(comando, opzioni->nomi,
                cli::testo("Il nome dello scenario, nei record", "The scenario's name, in the records"),
                cli::testo("Il numero del treno, nei record", "The train number, in the records"));
  registra_codifica_testi(comando, opzioni->codifica);
  comando.footer(cli::testo(
      "Applica ai testi le correzioni che le diagnostiche offrono, ognuna provata compilando il testo "
      "corretto; un testo le cui correzioni insieme non reggono resta com'è. Stampa ogni cambiamento come "
      "differenza unificata, poi ciò che ne dice 'controlla'.",
      "Applies to the texts the remedies the diagnostics offer, each tried by compiling the corrected text; "
      "a text whose remedies do not hold together stays as it is. Prints each change as a unified diff, "
      "then what 'controlla' says of it."));
  return [opzioni](Contesto& contesto) { return Correttore(*opzioni, contesto).esegui(); };
}

}  // namespace scenario::tool
