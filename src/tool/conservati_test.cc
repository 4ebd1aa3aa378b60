// What a warning says the compiled files hold is what `mostra --json` decodes
// from them: held over every explanation's example and a corpus of mutations
// of the built-in texts, each warning's statements (model::Conservato)
// looked up in the decoded cell or station record.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "diagnostics/controllo.h"
#include "json/formato_json.h"
#include "model/file_compilati.h"
#include "model/spiegazioni.h"
#include "testing/compila_testi.h"

namespace scenario::tool {
namespace {

struct Esito {
  std::size_t affermazioni = 0;  // statements checked
  std::vector<std::string> false_;
};

// Compiles the texts, decodes the files written and checks every statement.
void controlla_affermazioni(const std::optional<std::string>& linea,
                            const std::optional<std::string>& servizio, Esito& esito) {
  const TestoAutore l{"LINEA", linea}, s{"SERVIZIO", servizio};
  std::map<std::string, std::string> file;
  const auto c = controlla_testi(l, s, {}, testing::scrivi_in(file));
  const auto trova = [&](const std::string& nome) -> std::optional<std::string> {
    const auto it = file.find(nome);
    return it == file.end() ? std::nullopt : std::optional(it->second);
  };
  const auto celle_byte = trova(model::nome_file_celle(c->dati.nome_scenario, c->dati.numero_treno));
  const auto stazioni_byte = trova(model::nome_file_stazioni(c->dati.nome_scenario, c->dati.numero_treno));
  if (!celle_byte || !stazioni_byte) return;  // nothing written: nothing to hold a statement to
  const auto celle = model::decodifica_celle(*celle_byte).valore;
  const auto stazioni = model::decodifica_stazioni(*stazioni_byte).valore;
  ASSERT_TRUE(celle && stazioni);
  for (const auto& d : c->raccolta.diagnostiche()) {
    for (const auto& a : d.conservati) {
      ++esito.affermazioni;
      nlohmann::ordered_json oggetto;
      if (a.cella >= 0) {
        ASSERT_LT(static_cast<std::size_t>(a.cella), celle->size());
        oggetto =
            cella_in_json(static_cast<std::size_t>(a.cella), (*celle)[static_cast<std::size_t>(a.cella)]);
      } else {
        oggetto = record_in_json(static_cast<std::size_t>(a.record),
                                 (*stazioni)[static_cast<std::size_t>(a.record)]);
      }
      const nlohmann::ordered_json::json_pointer puntatore(a.membro);
      const bool vero = oggetto.contains(puntatore) && oggetto[puntatore] == a.valore;
      if (!vero) {
        esito.false_.push_back(
            fmt::format("{} says {} = {}, the files hold {}", d.messaggio, a.membro, a.valore,
                        oggetto.contains(puntatore) ? oggetto[puntatore].dump() : "nothing"));
      }
    }
  }
}

TEST(Affermazioni, EveryExplanationsExampleSaysWhatTheFilesHold) {
  Esito esito;
  for (const auto& s : model::spiegazioni()) {
    SCOPED_TRACE(s.nome);
    const auto crlf = [](const std::optional<std::string>& t) -> std::optional<std::string> {
      if (!t) return std::nullopt;
      return model::con_crlf(*t);
    };
    controlla_affermazioni(crlf(s.esempio.linea), crlf(s.esempio.servizio), esito);
  }
  EXPECT_GT(esito.affermazioni, 0u);
  for (const auto& f : esito.false_) ADD_FAILURE() << f;
}

// Every number of every line of the built-in texts replaced by values that
// round, truncate, fall below a minimum or leave the day: a few hundred
// compiles, each a few milliseconds.
TEST(Affermazioni, AMutationCorpusOfTheBuiltInTextsSaysWhatTheFilesHold) {
  const std::string linea = testing::testo_linea_predefinito();
  const std::string servizio = testing::testo_servizio_predefinito();
  const char* valori[] = {"3", "30", "61", "87", "108", "1300"};
  Esito esito;
  std::size_t mutazioni = 0;
  for (const std::string* testo : {&linea, &servizio}) {
    std::size_t riga = 0;
    for (std::size_t inizio = 0; inizio < testo->size(); ++riga) {
      const std::size_t fine = testo->find('\n', inizio) + 1;
      const std::string originale = testo->substr(inizio, fine - inizio);
      // The k-th number of the line, for the first few numbers of every line.
      std::vector<std::pair<std::size_t, std::size_t>> numeri;
      for (std::size_t i = originale.find(','); i != std::string::npos && i < originale.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(originale[i]))) continue;
        std::size_t j = i;
        while (j < originale.size() && std::isdigit(static_cast<unsigned char>(originale[j]))) ++j;
        numeri.push_back({i, j});
        i = j;
      }
      for (std::size_t k = 0; k < numeri.size(); ++k) {
        const char* valore = valori[(riga + k) % std::size(valori)];
        std::string mutata = originale;
        mutata.replace(numeri[k].first, numeri[k].second - numeri[k].first, valore);
        std::string t = *testo;
        t.replace(inizio, originale.size(), mutata);
        SCOPED_TRACE(mutata);
        controlla_affermazioni(testo == &linea ? t : linea, testo == &servizio ? t : servizio, esito);
        ++mutazioni;
      }
      inizio = fine;
    }
  }
  EXPECT_GT(mutazioni, 300u);
  EXPECT_GT(esito.affermazioni, 10u);
  for (const auto& f : esito.false_) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace scenario::tool
