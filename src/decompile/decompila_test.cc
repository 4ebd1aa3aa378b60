#include "decompile/decompila.h"

#include <gtest/gtest.h>

#include <random>

#include "model/file_compilati.h"
#include "model/nomi_predefiniti.h"
#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "testing/scenario_massimo.h"

namespace scenario::decompile {
namespace {

const std::string nome{model::nome_scenario_predefinito};
const std::string treno{model::numero_treno_predefinito};

// The set two texts compile to, or nullopt when the compile writes none.
std::optional<FileDelSet> compilato(const std::string& linea, const std::string& servizio, bool con_piano = true) {
  return compila_in_memoria(linea, servizio, con_piano, nome, treno);
}

SetCompilato set_di(const FileDelSet& f) {
  return {f.celle, f.stazioni, f.piano ? std::optional<std::string_view>(*f.piano) : std::nullopt, nome, treno};
}

// Decompiles `f` and, when texts come back, compiles them on their own: the
// same bytes, or the test says where they differ.
EsitoDecompila giro(const FileDelSet& f) {
  auto esito = decompila(set_di(f));
  EXPECT_NE(esito.testi.has_value(), esito.rifiuto.has_value());
  if (esito.testi) {
    const auto di_nuovo = compilato(esito.testi->linea, esito.testi->servizio, esito.testi->con_piano);
    EXPECT_TRUE(di_nuovo.has_value());
    if (di_nuovo) {
      const auto d = prima_differenza(f, *di_nuovo);
      EXPECT_FALSE(d.has_value()) << d->luogo << ": " << d->motivo << "\n" << esito.testi->linea << esito.testi->servizio;
    }
  }
  return esito;
}

TEST(Decompila, TheBuiltInSetComesBackWithAndWithoutThePlan) {
  for (const bool con_piano : {true, false}) {
    SCOPED_TRACE(con_piano ? "con piano" : "senza piano");
    const auto f = compilato(testing::testo_linea_predefinito(), testing::testo_servizio_predefinito(), con_piano);
    ASSERT_TRUE(f);
    const auto esito = giro(*f);
    ASSERT_TRUE(esito.testi) << esito.rifiuto->luogo << ": " << esito.rifiuto->motivo;
    EXPECT_EQ(esito.testi->con_piano, con_piano);
  }
}

}  // namespace
}  // namespace scenario::decompile
