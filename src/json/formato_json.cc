#include "json/formato_json.h"

#include <bit>
#include <cmath>
#include <type_traits>

#include <fmt/format.h>

#include "model/aritmetica.h"
#include "textio/cp1252.h"

namespace scenario::tool {
namespace {

using json = nlohmann::ordered_json;
using model::Cella;
using model::RecordStazione;

bool numeri_a_zero(const RecordStazione& r) {
  RecordStazione senza_testo = r;
  senza_testo.nome_stazione.clear();
  return senza_testo == RecordStazione{};
}

// A numeric member of a record by its name.
std::int64_t membro_numerico(const RecordStazione& r, std::string_view nome) {
  std::int64_t v = 0;
  model::membri_numerici_record([&](const char* n, auto m) {
    if (nome == n) v = r.*m;
  });
  return v;
}

}  // namespace

std::optional<std::int64_t> posizione_scritta(std::size_t indice, const Cella& c) {
  return model::posizione_scritta(indice, c.tipo_cella);
}

json oggetto_in_json(std::size_t indice, const Cella& c) {
  const auto* tipo = model::tipo_cella(c.tipo_cella);
  if (!tipo || tipo->numero == model::cella_vuota) return nullptr;
  json o = json::object();
  if (const auto p = posizione_scritta(indice, c)) o["posizione_scritta"] = *p;
  for (const auto& campo : tipo->campi) {
    if (!campo.chiave) break;
    o[campo.chiave] = model::valore_campo(campo, *tipo, indice, c);
  }
  return o;
}

json cella_in_json(std::size_t i, const Cella& c) {
  json j;
  j["cella"] = i;
  j["primo_metro"] = 50 * i;
  model::membri_cella([&](const char* membro, auto puntatore) {
    const std::int64_t v = c.*puntatore;
    j[membro] = v;
    const std::string_view nome = membro;
    if (nome == "tipo_cella") {
      const char* tipo = model::nome_tipo_cella(c.tipo_cella);
      j["nome_tipo"] = tipo ? json(tipo) : json(nullptr);
    }
    if (nome == "limite_velocita") j["limite_velocita_kmh"] = 5 * v;
    if (nome == "valore_pendenza") j["pendenza_per_mille"] = v - 100;
  });
  // Cell 1 carries the cell file's stamp and code.
  if (i == 1) {
    j["timbro_celle"] = c.valore_1;
    j["codice_gara_og"] = c.valore_2;
  }
  if (auto o = oggetto_in_json(i, c); !o.is_null()) j["oggetto"] = std::move(o);
  return j;
}

const char* tipo_record(std::size_t numero, const RecordStazione& r) {
  if (numero >= model::record_progressiva_tre) return "generale";
  if (!numeri_a_zero(r)) return "stazione";
  return r.nome_stazione.empty() ? "libero" : "cartello";
}

json record_in_json(std::size_t numero, const RecordStazione& r) {
  json j;
  j["record"] = numero;
  const char* tipo = tipo_record(numero, r);
  j["tipo"] = tipo;
  model::membri_record([&](const char* membro, auto puntatore) {
    if constexpr (std::is_same_v<decltype(puntatore), std::string RecordStazione::*>) {
      j[membro] = textio::from_cp1252(r.*puntatore);
    } else {
      j[membro] = static_cast<std::int64_t>(r.*puntatore);
    }
  });
  if (std::string_view(tipo) == "stazione") {
    j["ora"] = {{"ore", r.orario / 3600}, {"minuti", r.orario / 60 % 60}, {"secondi", r.orario % 60}};
    if (r.tipo_stazione < 25) j["cella_fermata"] = model::arrotonda(std::int64_t{r.fine_stazione} - 50, 50);
  }
  return j;
}

json blocco_generale_in_json(const model::TabellaStazioni& s) {
  json b = json::object();
  for (const auto& m : membri_generali()) {
    const auto& r = s[static_cast<std::size_t>(m.record)];
    json valore = std::string_view(m.membro) == "nome_stazione" ? json(textio::from_cp1252(r.nome_stazione))
                                                                : json(membro_numerico(r, m.membro));
    if (m.gruppo) {
      b[m.gruppo][m.nome] = std::move(valore);
    } else {
      b[m.nome] = std::move(valore);
    }
  }
  return b;
}

json elemento_in_json(const model::ElementoPiano& e) {
  if (e.tag == 2) return static_cast<std::int64_t>(e.valore);
  if (e.tag != 5) return nullptr;
  if (std::isfinite(e.valore)) return e.valore;
  return fmt::format("0x{:016x}", std::bit_cast<std::uint64_t>(e.valore));
}

namespace {

// `valore` as dump(1) lays it out `livello` levels down, its first line not
// indented (the caller has put the indent there).
void scrivi_annidato(std::ostream& out, const json& valore, int livello) {
  const std::string testo = valore.dump(1);
  std::string_view resto = testo;
  const std::string rientro(static_cast<std::size_t>(livello), ' ');
  for (auto a_capo = resto.find('\n'); a_capo != std::string_view::npos; a_capo = resto.find('\n')) {
    out.write(resto.data(), static_cast<std::streamsize>(a_capo + 1));
    out << rientro;
    resto.remove_prefix(a_capo + 1);
  }
  out.write(resto.data(), static_cast<std::streamsize>(resto.size()));
}

// An array member of the top object, one element at a time: `elemento(i)`
// writes element i at depth 2.
template <typename Elemento>
void scrivi_lista(std::ostream& out, std::size_t quanti, Elemento&& elemento) {
  for (std::size_t i = 0; i < quanti && out; ++i) {
    out << "  ";
    elemento(i);
    out << (i + 1 < quanti ? ",\n" : "\n");
  }
}

}  // namespace

void scrivi_json_celle(std::ostream& out, const std::vector<Cella>& celle) {
  out << "{\n \"tipo\": \"celle\",\n \"celle\": [\n";
  scrivi_lista(out, celle.size(),
               [&](std::size_t i) { scrivi_annidato(out, cella_in_json(i, celle[i]), 2); });
  out << " ]\n}\n";
}

void scrivi_json_stazioni(std::ostream& out, const model::TabellaStazioni& stazioni) {
  out << "{\n \"tipo\": \"stazioni\",\n \"record\": [\n";
  scrivi_lista(out, stazioni.size(),
               [&](std::size_t i) { scrivi_annidato(out, record_in_json(i, stazioni[i]), 2); });
  out << " ],\n \"blocco_generale\": ";
  scrivi_annidato(out, blocco_generale_in_json(stazioni), 1);
  out << "\n}\n";
}

void scrivi_json_piano(std::ostream& out, const model::VistaPiano& piano) {
  out << "{\n \"tipo\": \"piano\",\n \"metri\": " << piano.metri() << ",\n \"righe\": [\n";
  for (int r = 0; r < 2 && out; ++r) {
    out << "  [\n";
    auto riga = piano.riga(r);
    while (!riga.finito() && out) {
      out << "   " << elemento_in_json(riga.prossimo()).dump() << (riga.finito() ? "\n" : ",\n");
    }
    out << (r == 0 ? "  ],\n" : "  ]\n");
  }
  out << " ]\n}\n";
}

}  // namespace scenario::tool
