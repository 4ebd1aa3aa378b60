#include "route/compila_linea.h"

#include <functional>

#include <gtest/gtest.h>

#include "model/file_compilati.h"
#include "testing/compila_testi.h"

namespace scenario::route {
namespace {

using testing::righe;

const std::string servizio_vuoto = righe({"[generale]", "[fine]"});

// A route of 40000 m (cells 0 to 940) with the given object lines.
std::string linea(std::initializer_list<std::string_view> oggetti) {
  std::string testo = righe({"[generale]", "lunghezza percorso, 40000", "[oggetti]"});
  for (const auto o : oggetti) testo += std::string(o) + "\r\n";
  return testo;
}

TEST(CompilaLinea, BuiltInRouteGivesTheListedValues) {
  const auto dati = testing::compila_solo(testing::testo_linea_predefinito(), servizio_vuoto);
  EXPECT_EQ(dati.codice_errore, 0);
  EXPECT_EQ(dati.celle_percorso.ultima_cella(), 940);
  const auto& st = dati.tabella_stazioni;
  EXPECT_EQ(st[80].nome_stazione, "(VELA SMISTAMENTO)");
  EXPECT_EQ(st[79].nome_stazione, "(VELA SMISTAMENTO)");
  EXPECT_EQ(st[78].nome_stazione, "(CIPPO KM)( 24.929 )");
  EXPECT_EQ(st[84].fine_stazione, 40000);
  EXPECT_EQ(st[85].posizione_stazione, 1);  // sfondo_due
  EXPECT_EQ(st[85].nome_stazione, "Vela_Colle Ombra");
  EXPECT_EQ(st[86].nome_stazione, "40318");
  const auto& c = dati.celle_percorso;
  const struct {
    int cella, v1, v2, v3, v4;
  } tabelloni[] = {{97, 1300, 1400, 1500, 0},   {149, 2000, 2100, 2200, 0}, {295, 1900, 2000, 2100, 20},
                   {301, 1900, 2000, 2100, 10}, {307, 1900, 2000, 2100, 0}, {500, 2100, 2200, 2300, 0}};
  for (const auto& t : tabelloni) {
    SCOPED_TRACE(t.cella);
    EXPECT_EQ(c[t.cella].tipo_cella, model::cella_indicatore_velocita);
    EXPECT_EQ(c[t.cella].valore_1, t.v1);
    EXPECT_EQ(c[t.cella].valore_2, t.v2);
    EXPECT_EQ(c[t.cella].valore_3, t.v3);
    EXPECT_EQ(c[t.cella].valore_4, t.v4);
  }
  const std::pair<int, int> cartelli[] = {{216, 80}, {220, 79}, {501, 78}};
  for (const auto& [cella, record] : cartelli) {
    EXPECT_EQ(c[cella].tipo_cella, model::cella_cartello);
    EXPECT_EQ(c[cella].valore_1, record);
  }
  const struct {
    int da, a, valore;
  } pendenze[] = {{0, 99, 100},    {100, 117, 105}, {118, 137, 107},
                  {138, 209, 110}, {740, 937, 100}, {938, 940, 0}};
  for (const auto& p : pendenze) {
    for (int i = p.da; i <= p.a; ++i) ASSERT_EQ(c[i].valore_pendenza, p.valore) << "cella " << i;
  }
  const auto& piano = dati.profilo_linea;
  EXPECT_EQ(piano.ultimo_metro(), 47000);
  EXPECT_EQ(piano.metri_pieni(), 46999);  // metres 46999 and 47000 stay empty
  EXPECT_EQ(piano.punto(500), (model::ProfiloLinea::Punto{0.0, 500.0}));
  EXPECT_EQ(piano.punto(501), (model::ProfiloLinea::Punto{0.0002, 501.0}));
}

// One small route text, the code and position it must leave, and what else
// must hold afterwards.
struct CasoLinea {
  const char* nome;
  std::string testo;
  std::int32_t codice;
  std::int32_t posizione;  // -1: not checked
  std::function<void(const testing::Risultato&)> verifica = nullptr;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const CasoLinea& caso, std::ostream* os) { *os << caso.nome; }

class RifiutiLinea : public ::testing::TestWithParam<CasoLinea> {};

TEST_P(RifiutiLinea, CodePositionAndTables) {
  const auto& caso = GetParam();
  auto r = testing::compila(caso.testo.c_str(), servizio_vuoto.c_str());
  EXPECT_EQ(r.dati.codice_errore, caso.codice);
  if (caso.posizione >= 0) {
    EXPECT_EQ(r.dati.posizione_errore, caso.posizione);
  }
  EXPECT_FALSE(r.testi.linea) << "the route text is always deleted";
  if (caso.verifica) caso.verifica(r);
}

const auto& cella = [](const testing::Risultato& r, int i) -> const model::Cella& {
  return r.dati.celle_percorso[i];
};

// Row 0 of the written plan file at a metre.
double laterale(const testing::Risultato& r, int metro) {
  const auto piano = model::decodifica_piano(r.file_scritti.at("Vela_Colle Ombra_linea.dat"));
  return piano.valore->righe[0].at(static_cast<std::size_t>(metro)).valore;
}

INSTANTIATE_TEST_SUITE_P(
    Casi, RifiutiLinea,
    ::testing::Values(
        CasoLinea{"generale_ultimo", righe({"x", "[generale]"}), 102, -1,
                  [](const auto& r) { EXPECT_TRUE(r.testi.servizio); }},
        CasoLinea{"generale_maiuscolo", righe({"[GENERALE]", "LUNGHEZZA PERCORSO, 100", "[x]"}), 0, -1,
                  [](const auto& r) { EXPECT_EQ(r.dati.celle_percorso.ultima_cella(), 142); }},
        CasoLinea{"lunghezza_massima", righe({"[generale]", "lunghezza percorso, 1000000", "[x]"}), 0, -1},
        CasoLinea{"lunghezza_oltre", righe({"[generale]", "lunghezza percorso, 1000001", "[x]"}), 1, -1,
                  [](const auto& r) {
                    EXPECT_EQ(r.esito, model::EsitoMemorizza::celle_assenti);
                    EXPECT_EQ(r.dati.tabella_stazioni[84].fine_stazione, 1000001);
                    EXPECT_TRUE(r.file_scritti.empty());
                  }},
        CasoLinea{"lunghezza_negativa", righe({"[generale]", "lunghezza percorso, -1", "[x]"}), 1, -1},
        CasoLinea{"ripetizione_9", righe({"[generale]", "lunghezza percorso, 100", "ripetizione segnali 9, 1000, 5000", "[x]"}), 0, -1,
                  [](const auto& r) {
                    const auto& g = r.dati.tabella_stazioni[86];
                    EXPECT_EQ(std::tie(g.inizio_stazione, g.fine_stazione, g.posizione_stazione),
                              std::make_tuple(1000, 5000, 9));
                  }},
        CasoLinea{"ripetizione_spenta", righe({"[generale]", "lunghezza percorso, 100", "ripetizione segnali 4 9, 1000, 0", "[x]"}), 0, -1,
                  [](const auto& r) { EXPECT_EQ(r.dati.tabella_stazioni[86].posizione_stazione, 0); }},
        CasoLinea{"ripetizione_senza_cifra", righe({"[generale]", "lunghezza percorso, 100", "ripetizione segnali, 0, 0", "[x]"}), 5, -1},
        CasoLinea{"ripetizione_inizio", righe({"[generale]", "lunghezza percorso, 100", "ripetizione segnali, 10, 0", "[x]"}), 3, -1},
        CasoLinea{"ripetizione_fine", righe({"[generale]", "lunghezza percorso, 100", "ripetizione segnali 4, 50, 75", "[x]"}), 4, -1},
        CasoLinea{"progressiva_maiuscola_ignorata", righe({"[generale]", "lunghezza percorso, 100", "Progressiva chilometrica uno, 10, 20, 0", "[x]"}), 0, -1,
                  [](const auto& r) { EXPECT_EQ(r.dati.tabella_stazioni[83].inizio_stazione, 0); }},
        CasoLinea{"sfondo_uno_due", righe({"[generale]", "lunghezza percorso, 100", "sfondo uno due, 7, 8", "[x]"}), 0, -1,
                  [](const auto& r) {
                    EXPECT_EQ(r.dati.tabella_stazioni[85].inizio_stazione, 7);
                    EXPECT_EQ(r.dati.tabella_stazioni[85].posizione_stazione, 8);
                  }},
        CasoLinea{"chiavi_prima_di_generale", righe({"lunghezza percorso, 5", "[generale]", "lunghezza percorso, 100", "[x]"}), 0, -1,
                  [](const auto& r) { EXPECT_EQ(r.dati.tabella_stazioni[84].fine_stazione, 100); }},
        CasoLinea{"sfondo_fuori_sezione", linea({"sfondo uno, 7"}), 0, -1,
                  [](const auto& r) { EXPECT_EQ(r.dati.tabella_stazioni[85].inizio_stazione, 0); }},
        CasoLinea{"range_esatto", linea({"pendenza, 46900, 5"}), 0, -1},
        CasoLinea{"range_superato", linea({"pendenza, 10000, 3", "pendenza, 46901, 5", "pendenza, 20000, 7"}), 15, 46901,
                  [](const auto& r) {
                    // The end fill still runs with the last gradient compiled.
                    EXPECT_EQ(cella(r, 500).valore_pendenza, 103);
                    EXPECT_FALSE(r.testi.servizio) << "the service half ran";
                  }},
        CasoLinea{"posizione_negativa", linea({"pendenza, -50, 5"}), 15, -50},
        CasoLinea{"senza_lunghezza_con_oggetto", righe({"[generale]", "[x]", "pendenza, 0, 5"}), 25, -1,
                  [](const auto& r) {
                    EXPECT_EQ(r.esito, model::EsitoMemorizza::celle_assenti);
                    EXPECT_FALSE(r.testi.servizio);
                  }},
        CasoLinea{"senza_lunghezza", righe({"[generale]", "[x]"}), 25, -1},
        CasoLinea{"testo_vuoto", "", 25, -1,
                  [](const auto& r) { EXPECT_FALSE(r.testi.servizio); }},
        CasoLinea{"cartello_su_marca", linea({"montagna, 1000, 2000, 14", "cartello_indicatore, 1100, (A)"}), 0, -1,
                  [](const auto& r) {
                    EXPECT_EQ(cella(r, 23).tipo_cella, model::cella_cartello);
                    EXPECT_EQ(cella(r, 27).tipo_cella, model::cella_marca_montagna);
                  }},
        CasoLinea{"cartello_su_indicatore", linea({"indicatori_vmax, 4800, 65, 70, 75, 0, , , , 0", "cartello_indicatore, 4790, (A)"}), 6, 4790,
                  [](const auto& r) {
                    // A refusal returns at once: no end fill, no service half.
                    EXPECT_EQ(cella(r, 10).valore_pendenza, 0);
                    EXPECT_TRUE(r.testi.servizio);
                  }},
        CasoLinea{"due_cartelli", linea({"cartello_indicatore, 1000, (A)", "cartello_indicatore, 2000,   (B) "}), 0, -1,
                  [](const auto& r) {
                    EXPECT_EQ(cella(r, 21).valore_1, 80);
                    EXPECT_EQ(cella(r, 41).valore_1, 79);
                    EXPECT_EQ(r.dati.tabella_stazioni[79].nome_stazione, "(B) ");
                  }},
        CasoLinea{"indicatore_doppio", linea({"indicatori_vmax, 4800, 65, 0, 0, 0, 0, 0, 0, 0", "indicatori_vmax, 4810, 65, 0, 0, 0, 0, 0, 0, 0"}), 21, 4810},
        CasoLinea{"indicatore_fuori_16_bit", linea({"indicatori_vmax, 4800, 1700, 0, 0, 0, 0, 0, 0, 0"}), 25, -1,
                  [](const auto& r) { EXPECT_EQ(cella(r, 97).tipo_cella, model::cella_indicatore_velocita); }},
        CasoLinea{"indicatore_arrotondato", linea({"indicatori_vmax, 75, 95, 0, 0, 0, 62, 0, 0, 0", "indicatori_vmax, 125, 95, 0, 0, 0, 63, 0, 0, 0"}), 0, -1,
                  [](const auto& r) {
                    EXPECT_EQ(cella(r, 2).valore_1, 1912);
                    EXPECT_EQ(cella(r, 4).valore_1, 1913);
                  }},
        CasoLinea{"curva_senza_classe", linea({"curvad7, 500, 300"}), 103, -1},
        CasoLinea{"curva_classe_uno_e_sei", linea({"curva d 6 1, 500, 1"}), 0, -1,
                  [](const auto& r) { EXPECT_EQ(laterale(r, 501), 0.0001); }},
        CasoLinea{"curva_sinistra", linea({"CURVA S 2, 500, 300"}), 0, -1,
                  [](const auto& r) { EXPECT_EQ(laterale(r, 501), -0.0002); }},
        CasoLinea{"commento_davanti_a_curva", linea({"- nota -, curvad2, 500, 300"}), 0, -1,
                  [](const auto& r) { EXPECT_EQ(laterale(r, 501), 0.0002); }},
        CasoLinea{"curva_oltre_la_fine", linea({"curvad2, 46000, 900000"}), 0, -1,
                  [](const auto& r) {
                    const auto piano = model::decodifica_piano(r.file_scritti.at("Vela_Colle Ombra_linea.dat"));
                    EXPECT_EQ(piano.valore->righe[0][46998].tag, 5);
                    EXPECT_EQ(piano.valore->righe[0][46999].tag, 0);
                    EXPECT_EQ(r.file_scritti.at("Vela_Colle Ombra_linea.dat").size(), 939964u);
                  }}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(CompilaLinea, GeneralCommentsPassTenFieldsAndTheEleventhIsAKeyword) {
  std::string dieci = "- a";
  for (int i = 0; i < 9; ++i) dieci += ", -";
  const auto undici = testing::compila_solo(
      righe({"[generale]", dieci + ", - lunghezza percorso, 100", "[x]"}), servizio_vuoto);
  EXPECT_EQ(undici.codice_errore, 0);
  EXPECT_EQ(undici.celle_percorso.ultima_cella(), 142);
  const auto troncato = testing::compila(righe({"[generale]", "- a, - b"}).c_str(), servizio_vuoto.c_str());
  EXPECT_EQ(troncato.dati.codice_errore, 25);
  EXPECT_TRUE(!troncato.testi.linea && !troncato.testi.servizio) << "both texts deleted";
}

TEST(CompilaLinea, MissingRouteTextIsRefusedWithoutTouchingTheServiceText) {
  auto r = testing::compila(nullptr, servizio_vuoto.c_str());
  EXPECT_EQ(r.dati.codice_errore, 101);
  EXPECT_TRUE(r.testi.servizio);
  EXPECT_EQ(r.esito, model::EsitoMemorizza::celle_assenti);
}

TEST(CompilaLinea, WithoutThePlanCurvesArePassedOverAndNoPlanFileIsWritten) {
  auto r =
      testing::compila(linea({"curvad7, 500, 300", "pendenza, 1000, 4"}).c_str(), servizio_vuoto.c_str(), 0);
  EXPECT_EQ(r.dati.codice_errore, 0);
  EXPECT_FALSE(r.dati.profilo_linea.dimensionato());
  EXPECT_EQ(r.file_scritti.count("Vela_Colle Ombra_linea.dat"), 0u);
  EXPECT_EQ(r.file_scritti.count("Vela_Colle Ombra_40318.dat"), 1u);
  EXPECT_EQ(r.dati.celle_percorso[20].valore_pendenza, 104);
}

TEST(CompilaLinea, SignLimitAndOverlongSignText) {
  std::string testo = righe({"[generale]", "lunghezza percorso, 40000", "[x]"});
  for (int i = 0; i < 81; ++i) testo += "cartello_indicatore, " + std::to_string(100 * (i + 1)) + ", t\r\n";
  const auto troppi = testing::compila_solo(testo, servizio_vuoto);
  EXPECT_EQ(troppi.codice_errore, 10);
  EXPECT_EQ(troppi.posizione_errore, 8100);
  EXPECT_EQ(troppi.tabella_stazioni[0].nome_stazione, "");
  EXPECT_EQ(troppi.tabella_stazioni[1].nome_stazione, "t");

  const auto lungo =
      testing::compila_solo(linea({"cartello_indicatore, 1000, " + std::string(65536, 'x')}), servizio_vuoto);
  EXPECT_EQ(lungo.codice_errore, 25);
  EXPECT_EQ(lungo.tabella_stazioni[80].nome_stazione, "");
  EXPECT_EQ(lungo.celle_percorso[21].tipo_cella, model::cella_cartello);
}

TEST(CompilaLinea, PlanPastMetreOneMillionIsRefusedAfterThatMetre) {
  const auto dati = testing::compila_solo(
      righe({"[generale]", "lunghezza percorso, 1000000", "[x]", "curvad1, 999990, 100"}), servizio_vuoto);
  EXPECT_EQ(dati.codice_errore, 103);
  EXPECT_EQ(dati.profilo_linea.metri_pieni(), 1000001);
}

}  // namespace
}  // namespace scenario::route
