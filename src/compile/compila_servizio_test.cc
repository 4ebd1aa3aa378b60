#include "service/compila_servizio.h"

#include <functional>

#include <gtest/gtest.h>

#include "testing/compila_testi.h"

namespace scenario::service {
namespace {

using testing::righe;

const std::string linea_40000 = righe({"[generale]", "lunghezza percorso, 40000", "[x]"});

std::string servizio(std::initializer_list<std::string_view> linee) {
  std::string testo = righe({"[generale]"});
  for (const auto l : linee) testo += std::string(l) + "\r\n";
  return testo;
}

struct Tratto {
  int da, a, valore;
};

void controlla_tratti(const model::TabellaCelle& celle, std::uint8_t model::Cella::*membro,
                      std::initializer_list<Tratto> tratti) {
  for (const auto& t : tratti) {
    for (int i = t.da; i <= t.a; ++i) ASSERT_EQ(celle[i].*membro, t.valore) << "cella " << i;
  }
}

TEST(CompilaServizio, BuiltInTextGivesTheListedValues) {
  auto r = testing::compila(testing::testo_linea_predefinito(), testing::testo_servizio_predefinito());
  const auto& d = r.dati;
  ASSERT_EQ(d.codice_errore, 0);
  const auto& st = d.tabella_stazioni;
  EXPECT_EQ(st[84].inizio_stazione, 120);
  EXPECT_EQ(st[84].posizione_stazione, 5);
  EXPECT_EQ(st[86].terna_a1, 150);
  EXPECT_EQ(st[86].terna_b1, 9);
  EXPECT_EQ(st[86].terna_b2, 54);
  EXPECT_EQ(st[86].terna_b3, 30);
  const struct {
    int inizio, fine, orario;
    const char* nome;
  } stazioni[] = {{4250, 4800, 35700, "VELA PONENTALE"},  {7050, 7350, 36150, "Vela Gallesana"},
                  {10100, 10400, 36420, "Borgo Tavella"}, {12600, 12900, 36600, "Tarsio"},
                  {16050, 16450, 36840, "DUE FONTANE"},   {25450, 25750, 37320, "POGGIOALBANO"},
                  {30850, 31150, 37590, "Valle Scura"},   {37000, 37300, 37980, "COLLE OMBRA"}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(st[i + 1].inizio_stazione, stazioni[i].inizio);
    EXPECT_EQ(st[i + 1].fine_stazione, stazioni[i].fine);
    EXPECT_EQ(st[i + 1].orario, stazioni[i].orario);
    EXPECT_EQ(st[i + 1].nome_stazione, stazioni[i].nome);
  }
  EXPECT_EQ(st[1].opzione_b, 0);
  EXPECT_EQ(st[1].opzione_c, 0);
  EXPECT_EQ(st[9], model::RecordStazione{});

  const auto& c = d.celle_percorso;
  const std::pair<int, int> fermate[] = {{95, 1}, {328, 5}, {514, 6}, {745, 8}};
  for (const auto& [cella, record] : fermate) {
    EXPECT_EQ(c[cella].tipo_cella, model::cella_fermata);
    EXPECT_EQ(c[cella].valore_1, record);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(c[cella - k].ripetizione, 80 + k);
  }
  controlla_tratti(
      c, &model::Cella::limite_velocita,
      {{0, 89, 6}, {90, 142, 14}, {143, 324, 21}, {325, 498, 20}, {499, 937, 22}, {938, 940, 0}});
  controlla_tratti(c, &model::Cella::coeff_aderenza,
                   {{0, 89, 100},
                    {90, 139, 90},
                    {140, 219, 80},
                    {220, 359, 85},
                    {360, 479, 79},
                    {480, 937, 85},
                    {938, 940, 0}});
  EXPECT_EQ(c[305].tipo_cella, model::cella_segnale);
  EXPECT_EQ(c[305].tempo_segnale, 230);
  EXPECT_EQ(c[596].valore_4, 3);
  EXPECT_EQ(c[592].tipo_cella, model::cella_preavviso_rallentamento);
  EXPECT_EQ(c[592].ripetizione, 32);
  // The spacing pass placed its points and nothing else.
  std::vector<int> punti;
  for (int i = 0; i <= 940; ++i) {
    if (c[i].tipo_cella == model::cella_abbattimento) punti.push_back(i);
  }
  EXPECT_EQ(punti, (std::vector<int>{397, 404, 410, 423, 599, 606, 612, 621}));
  EXPECT_TRUE(!r.testi.linea && !r.testi.servizio) << "both texts deleted";
}

struct CasoServizio {
  const char* nome;
  std::string linea;
  std::string servizio;
  std::int32_t codice;
  std::int32_t posizione;  // -1: not checked
  std::function<void(const model::DatiScenario&)> verifica = nullptr;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const CasoServizio& caso, std::ostream* os) { *os << caso.nome; }

class RifiutiServizio : public ::testing::TestWithParam<CasoServizio> {};

TEST_P(RifiutiServizio, CodePositionAndTables) {
  const auto& caso = GetParam();
  auto r = testing::compila(caso.linea.c_str(), caso.servizio.c_str());
  EXPECT_EQ(r.dati.codice_errore, caso.codice);
  if (caso.posizione >= 0) {
    EXPECT_EQ(r.dati.posizione_errore, caso.posizione);
  }
  EXPECT_FALSE(r.testi.servizio) << "the service text is always deleted";
  if (caso.verifica) caso.verifica(r.dati);
}

const std::string segnale_a_6000 = "segnale, 6000, 2, 4, 1, 1, 0, 0, 0, 0, 0, 0";

INSTANTIATE_TEST_SUITE_P(
    Casi, RifiutiServizio,
    ::testing::Values(
        CasoServizio{"vuoto", linea_40000, "", 25, -1},
        CasoServizio{"senza_generale", linea_40000, righe({"velocita, 0, 50"}), 0, -1,
                     [](const auto& d) { EXPECT_EQ(d.celle_percorso[0].limite_velocita, 0); }},
        CasoServizio{"stessa_posizione", linea_40000,
                     servizio({"velocita, 0, 50", "velocita, 1000, 60", "velocita, 1000, 70"}), 0, -1,
                     [](const auto& d) {
                       EXPECT_EQ(d.celle_percorso[19].limite_velocita, 10);
                       EXPECT_EQ(d.celle_percorso[20].limite_velocita, 12);
                       EXPECT_EQ(d.celle_percorso[21].limite_velocita, 14);
                     }},
        CasoServizio{"velocita_negativa", linea_40000, servizio({"velocita, 0, -2"}), 0, -1},
        CasoServizio{"velocita_fuori_byte", linea_40000, servizio({"velocita, 0, -3"}), 25, -1},
        CasoServizio{
            "velocita_fuori", linea_40000,
            servizio({"aderenza, 0, 90", "velocita, 0, 50", "velocita, 46901, 60", "velocita, 2000, 70"}), 15,
            46901,
            [](const auto& d) {
              EXPECT_EQ(d.celle_percorso[937].limite_velocita, 10);
              EXPECT_EQ(d.celle_percorso[937].coeff_aderenza, 90);
              EXPECT_EQ(d.celle_percorso[938].limite_velocita, 0);
            }},
        CasoServizio{"abbattimento", linea_40000,
                     servizio({"abbattimento, 6000, 0", "abbattimento, 7000, 70000"}), 0, -1,
                     [](const auto& d) {
                       EXPECT_EQ(d.celle_percorso[120].tipo_cella, model::cella_abbattimento_nullo);
                       EXPECT_EQ(d.celle_percorso[140].tipo_cella, model::cella_abbattimento);
                       EXPECT_EQ(d.celle_percorso[140].valore_1, static_cast<std::int16_t>(70000 & 0xFFFF));
                     }},
        CasoServizio{"abbattimento_occupato", linea_40000,
                     servizio({segnale_a_6000, "abbattimento, 6050, 1"}), 7, 6050},
        CasoServizio{"segnale_occupato", linea_40000,
                     servizio({segnale_a_6000, "segnale, 5990, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0"}), 16, 5990},
        CasoServizio{"segnale_vicino_all_inizio", linea_40000,
                     servizio({"segnale, 200, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0"}), 0, -1,
                     [](const auto& d) {
                       EXPECT_EQ(d.celle_percorso[5].tipo_cella, model::cella_segnale);
                       EXPECT_EQ(d.celle_percorso[3].ripetizione, 31);
                       EXPECT_EQ(d.celle_percorso[1].ripetizione, 32);
                     }},
        CasoServizio{"segnale_fuori_16_bit", linea_40000,
                     servizio({"segnale, 6000, 2, 4000, 1, 1, 0, 0, 0, 0, 0, 0"}), 25, -1},
        CasoServizio{"rallentamento_fine_fuori", linea_40000,
                     servizio({"rallentamento, 20000, 60, 100000, 0, 0, 0"}), 19, 20000,
                     [](const auto& d) { EXPECT_EQ(d.celle_percorso[401].tipo_cella, model::cella_vuota); }},
        CasoServizio{"progressiva_non_multipla",
                     righe({"[generale]", "lunghezza percorso, 40000",
                            "progressiva chilometrica uno, 10, 0, 0", "[x]"}),
                     servizio({"velocita, 46901, 60"}), 2, 46901},
        CasoServizio{"quindici_dalla_linea_ferma_al_segnale",
                     righe({"[generale]", "lunghezza percorso, 40000", "[x]", "pendenza, 99999, 1"}),
                     servizio({"velocita, 0, 50", segnale_a_6000, "velocita, 9000, 60"}), 15, 6000,
                     [](const auto& d) {
                       EXPECT_EQ(d.celle_percorso[121].tipo_cella, model::cella_segnale);
                       EXPECT_EQ(d.celle_percorso[0].limite_velocita, 0) << "no tails after a stop";
                     }},
        CasoServizio{"commenti", linea_40000, servizio({"-----", "- a -", "-", "velocita, 0, 50"}), 0, -1,
                     [](const auto& d) { EXPECT_EQ(d.celle_percorso[5].limite_velocita, 10); }},
        CasoServizio{"ultima_riga_senza_valori", linea_40000, servizio({"velocita, 0, 50", "sabbia"}), 0, -1},
        CasoServizio{"riga_troncata", linea_40000, servizio({"orologio, 9"}), 25, -1}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace scenario::service
