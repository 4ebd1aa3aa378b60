// docs/texts.md held to the code: every line kind the compilers test is
// documented with its recognition and its fields as the line-kind tables
// have them, every section header, warning and refusal code is named, and
// every example compiles with the effect the document says.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "diagnostics/controllo.h"
#include "model/codici_errore.h"
#include "model/spiegazioni.h"
#include "model/tabelle.h"
#include "route/righe_linea.h"
#include "service/righe_servizio.h"
#include "testing/documento.h"
#include "textio/cp1252.h"

namespace scenario::tool {
namespace {

using testing::Documento;
using testing::Parte;
using testing::senza_apici;

const Documento& documento() {
  static const Documento d = testing::leggi_documento("texts.md");
  return d;
}

const char* larghezza(model::Formato f) {
  switch (f) {
    case model::Formato::byte8: return "8-bit";
    case model::Formato::intero16: return "16-bit";
    case model::Formato::intero32: return "32-bit";
    case model::Formato::testo: return "text";
  }
  return "";
}

std::vector<const model::TipoRiga*> tutti_i_tipi() {
  std::vector<const model::TipoRiga*> tipi;
  for (const auto& tabella : {route::tipi_riga_linea(), service::tipi_riga_servizio()}) {
    tipi.insert(tipi.end(), tabella.begin(), tabella.end());
  }
  return tipi;
}

// The heading of the part (## level) a kind's section stands in.
std::string parte_di(const std::string& titolo) {
  std::string parte;
  for (const auto& p : documento().parti) {
    if (p.tipo == Parte::Tipo::titolo && p.livello == 2) parte = p.testo;
    if (p.tipo == Parte::Tipo::titolo && p.testo == titolo) return parte;
  }
  return "";
}

TEST(RiferimentoTesti, EveryLineKindIsDocumentedAsTheTablesHaveIt) {
  for (const auto* t : tutti_i_tipi()) {
    const std::string titolo = fmt::format("`{}`", t->nome);
    SCOPED_TRACE(titolo);
    const auto sezione = documento().sezione(titolo);
    ASSERT_FALSE(sezione.empty()) << "no section `### " << titolo << "` in docs/texts.md";
    EXPECT_EQ(parte_di(titolo), t->testo == model::Testo::linea ? "The route text" : "The service text");

    // How the keyword is recognised: its pieces, its case rule, its section.
    std::string riconosciuto;
    for (const auto& p : sezione) {
      if (p.tipo == Parte::Tipo::testo && p.testo.find("**Recognised by:**") != std::string::npos) {
        riconosciuto = p.testo;
      }
    }
    ASSERT_FALSE(riconosciuto.empty()) << "no **Recognised by:** paragraph";
    for (char& c : riconosciuto) {
      if (c == '\n') c = ' ';
    }
    std::string pezzi = fmt::format("contains `{}`", t->pezzi[0]);
    if (t->pezzi[1]) pezzi += fmt::format(" and `{}`", t->pezzi[1]);
    EXPECT_NE(riconosciuto.find(pezzi + ";"), std::string::npos) << riconosciuto;
    EXPECT_NE(riconosciuto.find(t->maiuscole ? "letter case counts" : "letter case ignored"),
              std::string::npos)
        << riconosciuto;
    if (t->sezione == model::Sezione::generale) {
      EXPECT_NE(riconosciuto.find("General section."), std::string::npos);
    }
    if (t->sezione == model::Sezione::oggetti) {
      EXPECT_NE(riconosciuto.find("Object part."), std::string::npos);
    }

    // The fields, in order, with their widths and units.
    const Parte* campi = nullptr;
    for (const auto& p : sezione) {
      if (p.tipo == Parte::Tipo::tabella && p.celle[0].size() > 2 && p.celle[0][0] == "#" &&
          p.celle[0][1] == "field") {
        campi = &p;
        break;
      }
    }
    ASSERT_TRUE(campi) << "no field table";
    ASSERT_EQ(campi->celle.size() - 1, t->campi.size()) << "docs/texts.md:" << campi->riga;
    const auto& intestazione = campi->celle[0];
    ASSERT_EQ(intestazione,
              (std::vector<std::string>{"#", "field", "width", "unit", "range", "what happens to it"}));
    for (std::size_t i = 0; i < t->campi.size(); ++i) {
      const auto& riga = campi->celle[i + 1];
      const auto& c = t->campi[i];
      SCOPED_TRACE(fmt::format("docs/texts.md:{}: field {}", campi->riga + i + 2, i + 1));
      EXPECT_EQ(riga[0], std::to_string(i + 1));
      EXPECT_EQ(senza_apici(riga[1]), c.nome);
      EXPECT_EQ(riga[2], larghezza(c.formato));
      EXPECT_EQ(riga[3], *c.unita ? std::string(c.unita) : "—");
      EXPECT_FALSE(riga[4].empty());
      EXPECT_FALSE(riga[5].empty());
    }
  }
}

TEST(RiferimentoTesti, NamesEverySectionHeaderWarningAndRefusal) {
  const auto& tutto = documento().tutto;
  for (const auto& sezioni : {route::sezioni_linea(), service::sezioni_servizio()}) {
    for (const char* s : sezioni) EXPECT_NE(tutto.find(fmt::format("`{}`", s)), std::string::npos) << s;
  }
  for (const auto& a : model::descrizioni_avvisi()) {
    EXPECT_NE(tutto.find(fmt::format("`-W{}`", a.nome)), std::string::npos) << a.nome;
  }
  std::set<std::string> documentati;
  for (const auto& p : documento().sezione("Refusals")) {
    if (p.tipo != Parte::Tipo::tabella) continue;
    for (std::size_t i = 1; i < p.celle.size(); ++i) documentati.insert(p.celle[i][0]);
  }
  std::set<std::string> codici;
  for (const auto& c : model::codici_rifiuto()) codici.insert(std::to_string(c.numero));
  EXPECT_EQ(documentati, codici);
}

// An example of the document: its route and service lines (or whole texts)
// and the table of what the compile leaves.
struct Esempio {
  std::size_t riga = 0;
  std::optional<std::string> linea, servizio;
  const Parte* effetti = nullptr;
};

bool testo_intero(const std::string& righe) {
  return model::contiene_senza_maiuscole(righe.substr(0, righe.find('\n')), "[generale]");
}

bool generale(std::string_view riga) {
  for (const auto* t : route::tipi_riga_linea()) {
    if (t->sezione == model::Sezione::generale && model::riconosce(*t, riga.substr(0, riga.find(','))))
      return true;
  }
  return false;
}

// The example's route lines in the smallest route text: general lines in
// the general section, the others after it.
std::string in_testo_linea(const std::optional<std::string>& righe) {
  if (righe && testo_intero(*righe)) return *righe;
  std::string generali, oggetti;
  bool lunghezza = false;
  std::istringstream in(righe.value_or(""));
  for (std::string r; std::getline(in, r);) {
    if (generale(r)) {
      generali += r + "\n";
      lunghezza = lunghezza || model::riconosce(route::tipo::lunghezza_percorso, r.substr(0, r.find(',')));
    } else {
      oggetti += r + "\n";
    }
  }
  if (!lunghezza) generali = "lunghezza percorso, 40000\n" + generali;
  if (oggetti.empty()) oggetti = "pendenza, 0, 0\n";
  return "[generale]\n" + generali + "[pendenze]\n" + oggetti + "[fine]\n";
}

// The example's service lines after the train and, unless they give their
// own, a speed limit and an adhesion from 0 m.
std::string in_testo_servizio(const std::optional<std::string>& righe) {
  if (righe && testo_intero(*righe)) return *righe;
  bool velocita = false, aderenza = false;
  std::istringstream in(righe.value_or(""));
  for (std::string r; std::getline(in, r);) {
    const std::string chiave = r.substr(0, r.find(','));
    velocita = velocita || model::riconosce(service::tipo::velocita, chiave);
    aderenza = aderenza || model::riconosce(service::tipo::aderenza, chiave);
  }
  return std::string("[generale]\nnumero vetture, 5\n") + (velocita ? "" : "velocita, 0, 100\n") +
         (aderenza ? "" : "aderenza, 0, 100\n") + righe.value_or("") + "[fine]\n";
}

std::vector<Esempio> esempi() {
  std::vector<Esempio> r;
  std::optional<Esempio> aperto;
  const auto chiudi = [&] {
    if (aperto) r.push_back(*aperto);
    aperto.reset();
  };
  for (const auto& p : documento().parti) {
    if (p.tipo == Parte::Tipo::blocco && (p.linguaggio == "linea" || p.linguaggio == "servizio")) {
      // A route block followed by a service block is one example.
      const bool linea = p.linguaggio == "linea";
      if (aperto && (linea ? aperto->linea : aperto->servizio)) chiudi();
      if (!aperto) aperto = Esempio{p.riga, {}, {}, nullptr};
      (linea ? aperto->linea : aperto->servizio) = p.testo;
    } else if (p.tipo == Parte::Tipo::tabella && aperto) {
      if (p.celle[0] == std::vector<std::string>{"where", "member", "value"}) aperto->effetti = &p;
      chiudi();
    } else if (p.tipo == Parte::Tipo::titolo || p.tipo == Parte::Tipo::blocco) {
      chiudi();
    }
  }
  chiudi();
  return r;
}

// The cells a "cell N" or "cells A-B" row names.
std::pair<std::int64_t, std::int64_t> celle(const std::string& dove) {
  const auto numeri = dove.substr(dove.find(' ') + 1);
  const auto trattino = numeri.find('-');
  if (trattino == std::string::npos) return {std::stoll(numeri), std::stoll(numeri)};
  return {std::stoll(numeri.substr(0, trattino)), std::stoll(numeri.substr(trattino + 1))};
}

std::optional<std::int64_t> membro_cella(const model::Cella& c, const std::string& nome) {
  std::optional<std::int64_t> v;
  model::membri_cella([&](const char* n, auto m) {
    if (nome == n) v = c.*m;
  });
  return v;
}

// A record member as the document writes it: a number, or a text in
// backticks.
std::optional<std::string> membro_record(const model::RecordStazione& r, const std::string& nome) {
  std::optional<std::string> v;
  model::membri_record([&](const char* n, auto m) {
    if (nome != n) return;
    if constexpr (std::is_same_v<decltype(m), std::string model::RecordStazione::*>) {
      v = "`" + textio::from_cp1252(r.*m) + "`";
    } else {
      v = std::to_string(r.*m);
    }
  });
  return v;
}

// A decimal as written, within half a unit of its last digit.
void stesso_decimale(double valore, const std::string& scritto) {
  const auto punto = scritto.find('.');
  const int cifre = punto == std::string::npos ? 0 : static_cast<int>(scritto.size() - punto - 1);
  EXPECT_LE(std::abs(valore - std::stod(scritto)), 0.5 * std::pow(10.0, -cifre))
      << fmt::format("{:.12f} written as {}", valore, scritto);
}

TEST(RiferimentoTesti, EveryExampleCompilesWithTheEffectItIsSaidToHave) {
  const auto tutti = esempi();
  ASSERT_GT(tutti.size(), 20u);
  for (const auto& e : tutti) {
    SCOPED_TRACE(fmt::format("the example at docs/texts.md:{}", e.riga));
    const TestoAutore linea{"linea.txt", model::con_crlf(in_testo_linea(e.linea))};
    const TestoAutore servizio{"servizio.txt", model::con_crlf(in_testo_servizio(e.servizio))};
    const auto c = controlla_testi(linea, servizio, OpzioniControllo{});
    const std::string detto = in_testo(c->raccolta, SceltaAvvisi{});
    std::int64_t codice = 0;
    std::set<std::string> avvisi_attesi, avvisi;
    for (const auto& d : c->raccolta.diagnostiche()) {
      if (d.gravita == Gravita::avviso) avvisi.insert("-W" + std::string(model::descrizione(*d.avviso).nome));
    }
    ASSERT_FALSE(c->controllo_finale) << detto;
    if (e.effetti) {
      for (std::size_t i = 1; i < e.effetti->celle.size(); ++i) {
        const auto& riga = e.effetti->celle[i];
        ASSERT_EQ(riga.size(), 3u);
        SCOPED_TRACE(fmt::format("docs/texts.md:{}: {} {}", e.effetti->riga + i + 1, riga[0], riga[1]));
        const std::string& dove = riga[0];
        const std::string membro = senza_apici(riga[1]);
        const std::string& valore = riga[2];
        const auto& dati = c->dati;
        if (dove == "compile") {
          if (membro == "codice_errore") codice = std::stoll(valore);
          if (membro == "posizione_errore") {
            EXPECT_EQ(dati.posizione_errore, std::stoll(valore));
          }
          if (membro == "warning") avvisi_attesi.insert(senza_apici(valore));
        } else if (dove.rfind("cell", 0) == 0) {
          const auto [da, a] = celle(dove);
          for (std::int64_t k = da; k <= a; ++k) {
            ASSERT_TRUE(dati.celle_percorso.contiene(k)) << "no cell " << k;
            const auto v = membro_cella(dati.celle_percorso[k], membro);
            ASSERT_TRUE(v) << "no cell member " << membro;
            EXPECT_EQ(*v, std::stoll(valore)) << "cell " << k;
          }
        } else if (dove.rfind("record ", 0) == 0) {
          const auto v = membro_record(dati.tabella_stazioni.at(std::stoul(dove.substr(7))), membro);
          ASSERT_TRUE(v) << "no record member " << membro;
          EXPECT_EQ(*v, valore);
        } else if (dove.rfind("metre ", 0) == 0) {
          const auto metro = std::stoi(dove.substr(6));
          ASSERT_TRUE(membro == "row 0" || membro == "row 1");
          ASSERT_LT(metro, dati.profilo_linea.metri_pieni());
          const auto punto = dati.profilo_linea.punto(metro);
          stesso_decimale(membro == "row 0" ? punto.riga0 : punto.riga1, valore);
        } else {
          ADD_FAILURE() << "a row about neither compile, cell, record nor metre";
        }
      }
    }
    EXPECT_EQ(c->dati.codice_errore, codice) << detto;
    EXPECT_EQ(avvisi, avvisi_attesi) << detto;
  }
}

}  // namespace
}  // namespace scenario::tool
