#include "tool/spiega.h"

#include <gtest/gtest.h>

#include <set>

#include "diagnostics/controllo.h"
#include "route/righe_linea.h"
#include "service/righe_servizio.h"
#include "tool/esegui_prova.h"

namespace scenario::tool {
namespace {

using model::Spiegazione;
using model::TipoSpiegazione;
using testing::scenario;

std::unique_ptr<Controllo> compila_esempio(const model::EsempioTesti& e) {
  static std::vector<std::unique_ptr<TestoAutore>> testi;  // they must outlive the result
  const auto testo = [&](const char* nome,
                         const std::optional<std::string>& contenuto) -> const TestoAutore& {
    testi.push_back(std::make_unique<TestoAutore>(TestoAutore{nome, std::nullopt}));
    if (contenuto) testi.back()->contenuto = model::con_crlf(*contenuto);
    return *testi.back();
  };
  const TestoAutore& linea = testo("linea.txt", e.linea);
  const TestoAutore& servizio = testo("servizio.txt", e.servizio);
  return controlla_testi(linea, servizio, OpzioniControllo{});
}

bool ha_avviso(const Raccolta& raccolta, model::CodiceAvviso codice) {
  for (const auto& d : raccolta.diagnostiche()) {
    if (d.gravita == Gravita::avviso && d.avviso == codice) return true;
  }
  return false;
}

TEST(Spiega, EveryCodeCheckAndWarningHasOneExplanation) {
  std::multiset<std::string> nomi;
  for (const auto& s : model::spiegazioni()) {
    nomi.insert(s.nome);
    EXPECT_TRUE(s.causa && *s.causa && s.rimedio && *s.rimedio && s.significato) << s.nome;
  }
  std::size_t attese = 0;
  for (const auto& c : model::codici_rifiuto()) {
    EXPECT_EQ(nomi.count(std::to_string(c.numero)), 1u) << c.numero;
    const auto* s = model::cerca_spiegazione(std::to_string(c.numero));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->tipo, TipoSpiegazione::rifiuto);
    ++attese;
  }
  for (const auto& c : model::controlli_finali()) {
    EXPECT_EQ(nomi.count(std::to_string(c.numero)), 1u) << c.numero;
    EXPECT_EQ(model::cerca_spiegazione(std::to_string(c.numero))->tipo, TipoSpiegazione::controllo);
    ++attese;
  }
  for (const auto& a : model::descrizioni_avvisi()) {
    EXPECT_EQ(nomi.count(a.nome), 1u) << a.nome;
    const auto* s = model::cerca_spiegazione(a.nome);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->avviso, a.codice);
    EXPECT_EQ(model::cerca_spiegazione(std::string("-W") + a.nome), s);
    ++attese;
  }
  EXPECT_EQ(model::spiegazioni().size(), attese) << "an explanation of something that does not exist";
  EXPECT_EQ(model::cerca_spiegazione("14"), nullptr);
  EXPECT_EQ(model::cerca_spiegazione("segnale"), nullptr);
}

TEST(Spiega, TheMinimalTextsCompileWithoutARefusalOrAWarning) {
  const auto c = compila_esempio({model::testo_linea_minimo(), model::testo_servizio_minimo()});
  EXPECT_EQ(c->dati.codice_errore, 0);
  EXPECT_TRUE(c->raccolta.diagnostiche().empty()) << in_testo(c->raccolta, SceltaAvvisi{});
  EXPECT_FALSE(c->controllo_finale);
}

class EsempioSpiegazione : public ::testing::TestWithParam<Spiegazione> {};

// Each example gives what its explanation is about: the code, the final
// check, or the warning.
TEST_P(EsempioSpiegazione, CompilesToWhatItExplains) {
  const Spiegazione& s = GetParam();
  const auto c = compila_esempio(s.esempio);
  const std::string detto = in_testo(c->raccolta, SceltaAvvisi{});
  switch (s.tipo) {
    case TipoSpiegazione::rifiuto:
      EXPECT_EQ(c->dati.codice_errore, s.codice) << detto;
      EXPECT_FALSE(c->controllo_finale);
      break;
    case TipoSpiegazione::controllo:
      EXPECT_EQ(c->controllo_finale, std::to_string(s.codice)) << detto;
      EXPECT_EQ(c->dati.codice_errore, 0);
      break;
    case TipoSpiegazione::avviso:
      EXPECT_TRUE(ha_avviso(c->raccolta, s.avviso)) << detto;
      EXPECT_EQ(c->dati.codice_errore, 0) << detto;
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Tutte, EsempioSpiegazione, ::testing::ValuesIn(model::spiegazioni()),
                         [](const auto& info) {
                           std::string nome = info.param.nome;
                           for (char& c : nome) {
                             if (c == '-') c = '_';
                           }
                           return nome;
                         });

TEST(Spiega, EveryKindOfLineHasItsParagraphAndIsFoundByItsNames) {
  for (const auto& tipi : {route::tipi_riga_linea(), service::tipi_riga_servizio()}) {
    for (const auto* t : tipi) {
      SCOPED_TRACE(t->nome);
      ASSERT_TRUE(t->spiegazione);
      EXPECT_GT(std::string_view(t->spiegazione).size(), 40u);
      EXPECT_EQ(cerca_tipo_riga(t->nome), t);
      EXPECT_EQ(cerca_tipo_riga(t->scritta), t);
      const std::string testo = testo_tipo_riga(*t);
      for (const auto& campo : t->campi) EXPECT_NE(testo.find(campo.nome), std::string::npos) << campo.nome;
    }
  }
  EXPECT_EQ(cerca_tipo_riga("curvas3"), &route::tipo::curva);
  EXPECT_EQ(cerca_tipo_riga("VELOCITA"), &service::tipo::velocita);
  EXPECT_EQ(cerca_tipo_riga("nessuna"), nullptr);
}

TEST(Spiega, TheCommandExplainsListsAndRefusesUnknownNames) {
  const auto codice = scenario({"spiega", "16"});
  EXPECT_EQ(codice.stato, 0) << codice.err;
  for (const char* atteso :
       {"codice 16: cella del segnale occupata\n", "\nCausa:\n  Un segnale va nella cella",
        "    segnale, 5000, 2, 3, 1, 1, 0, 0, 0,0,0, 0\n",
        "    servizio.txt:7:10: errore: codice 16: cella del segnale occupata (a 5000 m)\n",
        "    codice_errore: 16\n", "\nRimedio:\n  Sposta"}) {
    EXPECT_NE(codice.out.find(atteso), std::string::npos) << atteso << "\n" << codice.out;
  }

  // As the editor and the SARIF log name it.
  EXPECT_EQ(scenario({"spiega", "codice-16"}).out, codice.out);

  const auto controllo = scenario({"spiega", "1251"});
  EXPECT_EQ(controllo.stato, 0);
  EXPECT_NE(controllo.out.find("    Errore n. 1251\n"), std::string::npos) << controllo.out;

  const auto avviso = scenario({"spiega", "-Wcommento-letto"});
  EXPECT_EQ(avviso.stato, 0);
  EXPECT_EQ(avviso.out.rfind("avviso commento-letto: ", 0), 0u) << avviso.out;
  EXPECT_NE(avviso.out.find("[-Wcommento-letto]"), std::string::npos) << avviso.out;

  const auto mancante = scenario({"spiega", "101"});
  EXPECT_NE(mancante.out.find("nessun testo della linea (linea.txt non esiste)"), std::string::npos);

  const auto riga = scenario({"spiega", "stazione"});
  EXPECT_EQ(riga.stato, 0);
  EXPECT_EQ(riga.out.rfind("riga `stazione` (testo del servizio, dopo [generale])\n"
                           "  stazione, posizione_stazione, tipo_stazione, lunghezza_stazione,",
                           0),
            0u)
      << riga.out;
  EXPECT_NE(scenario({"spiega", "orologio"})
                .out.find("  orologio, orologio_ore orologio_minuti orologio_secondi\n"),
            std::string::npos);

  const auto elenco = scenario({"spiega"});
  EXPECT_EQ(elenco.stato, 0);
  for (const auto& s : model::spiegazioni()) {
    EXPECT_NE(elenco.out.find(s.significato), std::string::npos) << s.nome;
  }
  EXPECT_NE(elenco.out.find("  progressiva chilometrica tre "), std::string::npos);

  const auto sconosciuto = scenario({"spiega", "14"});
  EXPECT_EQ(sconosciuto.stato, 1);
  EXPECT_EQ(sconosciuto.out, "");
  EXPECT_EQ(
      sconosciuto.err,
      "scenario spiega: nessun codice, avviso o riga si chiama `14`; `scenario spiega` li elenca tutti\n");
}

}  // namespace
}  // namespace scenario::tool
