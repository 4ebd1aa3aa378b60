/*
 * Turns cells, station records and plan rows into JSON text, and builds them again from a parsed
 * JSON tree. On the way out a small tree is made for one cell or record at a time, dumped,
 * indented to its depth and written, so the whole output is never held as one tree. The outer
 * braces, list names and commas are written by hand around these pieces. On the way back the raw
 * members are fetched by name through the same member visitors that wrote them, and integers are
 * checked against the width of their field.
 */
#include "tool/formato_json.h"

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "textio/cp1252.h"

namespace scenario::tool {
namespace {

using json = nlohmann::ordered_json;
using model::Cella;
using model::RecordStazione;

// Stores a value, refusing one its width cannot hold.
template <typename T>
void leggi_intero(std::int64_t v, const char* nome, T& membro) {
  // The comparison is made in 64 bits, before the cast could drop any: 40000 for a signed 16-bit
  // member throws, and membro keeps its old value.
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
    throw std::invalid_argument(fmt::format("{} = {} non sta nella sua larghezza", nome, v));
  }
  membro = static_cast<T>(v);
}

template <typename T>
void leggi_membro(const json& oggetto, const char* nome, T& membro) {
  leggi_intero(oggetto.at(nome).get<std::int64_t>(), nome, membro);
}

// The JSON type carries the tag, since elemento_da_json has nothing else to tell it from: a value
// of 70 prints as 70 with tag 2 and as 70.0 with tag 5. A tag other than 2 and 5 becomes null.
json elemento_in_json(const model::ElementoPiano& e) {
  if (e.tag == 2) return static_cast<std::int64_t>(e.valore);
  if (e.tag != 5) return nullptr;
  if (std::isfinite(e.valore)) return e.valore;
  // dump() would print a non-finite number as null, which reads back as tag 0. Its bits go out as
  // text instead: positive infinity is 0x7ff0000000000000.
  return fmt::format("0x{:016x}", std::bit_cast<std::uint64_t>(e.valore));
}

model::ElementoPiano elemento_da_json(const json& j) {
  if (j.is_null()) return {0, 0};
  if (j.is_number_integer()) {
    // v has no value until leggi_intero stores one; a number outside 16 bits throws before v is
    // read.
    std::int16_t v;
    leggi_intero(j.get<std::int64_t>(), "elemento intero del piano", v);
    return {2, static_cast<double>(v)};
  }
  if (j.is_number_float()) return {5, j.get<double>()};
  const auto testo = j.get<std::string>();
  // Two characters of prefix and sixteen digits, each standing for 4 of the double's 64 bits, make
  // 18.
  if (testo.size() != 18 || testo.rfind("0x", 0) != 0) {
    throw std::invalid_argument("elemento del piano non riconosciuto: " + testo);
  }
  return {5, std::bit_cast<double>(std::stoull(testo.substr(2), nullptr, 16))};
}

// The number is used directly as the index, counted from 0, and is not checked here, so it must
// lie inside the table.
const RecordStazione& record(const model::TabellaStazioni& s, int numero) {
  return s[static_cast<std::size_t>(numero)];
}

}  // namespace

const std::vector<MembroGenerale>& membri_generali() {
  // These records reuse the station fields for other values: inizio_stazione is a braking
  // percentage in record 84 and the start of a repetition in record 86. The table ties each name
  // to its record and field, and its order is the order of the keys in the JSON. It is built on
  // the first call and lives until the program ends, so the reference stays valid.
  static const std::vector<MembroGenerale> membri = {
      {"progressiva_tre.inizio", 81,
       [](const RecordStazione& r) -> std::int64_t { return r.inizio_stazione; }},
      {"progressiva_tre.fine", 81, [](const RecordStazione& r) -> std::int64_t { return r.fine_stazione; }},
      {"progressiva_tre.posizione", 81,
       [](const RecordStazione& r) -> std::int64_t { return r.posizione_stazione; }},
      {"progressiva_due.inizio", 82,
       [](const RecordStazione& r) -> std::int64_t { return r.inizio_stazione; }},
      {"progressiva_due.fine", 82, [](const RecordStazione& r) -> std::int64_t { return r.fine_stazione; }},
      {"progressiva_due.posizione", 82,
       [](const RecordStazione& r) -> std::int64_t { return r.posizione_stazione; }},
      {"progressiva_uno.inizio", 83,
       [](const RecordStazione& r) -> std::int64_t { return r.inizio_stazione; }},
      {"progressiva_uno.fine", 83, [](const RecordStazione& r) -> std::int64_t { return r.fine_stazione; }},
      {"progressiva_uno.posizione", 83,
       [](const RecordStazione& r) -> std::int64_t { return r.posizione_stazione; }},
      {"percentuale_massa_frenata", 84,
       [](const RecordStazione& r) -> std::int64_t { return r.inizio_stazione; }},
      {"lunghezza_percorso", 84, [](const RecordStazione& r) -> std::int64_t { return r.fine_stazione; }},
      {"numero_vetture", 84, [](const RecordStazione& r) -> std::int64_t { return r.posizione_stazione; }},
      {"sfondo_uno", 85, [](const RecordStazione& r) -> std::int64_t { return r.inizio_stazione; }},
      {"sfondo_tre", 85, [](const RecordStazione& r) -> std::int64_t { return r.fine_stazione; }},
      {"sfondo_due", 85, [](const RecordStazione& r) -> std::int64_t { return r.posizione_stazione; }},
      {"timbro_stazioni", 85, [](const RecordStazione& r) -> std::int64_t { return r.terna_a1; }},
      {"codice_gara_st", 85, [](const RecordStazione& r) -> std::int64_t { return r.orario; }},
      {"inizio_ripetizione", 86, [](const RecordStazione& r) -> std::int64_t { return r.inizio_stazione; }},
      {"fine_ripetizione", 86, [](const RecordStazione& r) -> std::int64_t { return r.fine_stazione; }},
      {"codici_ripetizione", 86,
       [](const RecordStazione& r) -> std::int64_t { return r.posizione_stazione; }},
      {"sabbia_treno", 86, [](const RecordStazione& r) -> std::int64_t { return r.terna_a1; }},
      {"orologio_ore", 86, [](const RecordStazione& r) -> std::int64_t { return r.terna_b1; }},
      {"orologio_minuti", 86, [](const RecordStazione& r) -> std::int64_t { return r.terna_b2; }},
      {"orologio_secondi", 86, [](const RecordStazione& r) -> std::int64_t { return r.terna_b3; }},
  };
  return membri;
}

namespace {

// `valore` as dump(1) lays it out `livello` levels down, its first line not
// indented (the caller has put the indent there).
void scrivi_annidato(std::ostream& out, const json& valore, int livello) {
  // Line breaks inside strings are escaped by dump, so each raw newline found below belongs to the
  // layout and can be followed by the indent. At livello 2 a member that dump put 1 space in ends
  // up 3 spaces in, and the closing brace 2.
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
  // The comma goes after each element but the last: three elements get two commas. With none,
  // nothing is written between the brackets. The test of `out` ends a long list soon after a
  // failed write.
  for (std::size_t i = 0; i < quanti && out; ++i) {
    out << "  ";
    elemento(i);
    out << (i + 1 < quanti ? ",\n" : "\n");
  }
}

json cella_in_json(std::size_t i, const Cella& c) {
  json j;
  j["cella"] = i;
  const char* nome = model::nome_tipo_cella(c.tipo_cella);
  // A type without a name gives a null pointer, which must not reach the string constructor of
  // json.
  j["nome_tipo"] = nome ? nome : "sconosciuto";
  model::membri_cella(
      [&](const char* membro, auto puntatore) { j[membro] = static_cast<std::int64_t>(c.*puntatore); });
  return j;
}

json record_in_json(std::size_t i, const RecordStazione& r) {
  json j;
  j["record"] = i;
  model::membri_numerici_record(
      [&](const char* membro, auto puntatore) { j[membro] = static_cast<std::int64_t>(r.*puntatore); });
  // dump throws on text that is not valid UTF-8, so the code page bytes have to be converted
  // before they enter the tree.
  j["nome_stazione"] = textio::from_cp1252(r.nome_stazione);
  return j;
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
  // The general block repeats values already present in records, under names that tell their use.
  // ordered_json keeps insertion order, so the two texts come after the numeric members.
  json generale;
  for (const auto& m : membri_generali()) generale[m.nome] = m.valore(record(stazioni, m.record));
  generale["nome_scenario"] = textio::from_cp1252(record(stazioni, model::record_sfondi).nome_stazione);
  generale["numero_treno"] = textio::from_cp1252(record(stazioni, model::record_servizio).nome_stazione);
  out << " ],\n \"blocco_generale\": ";
  scrivi_annidato(out, generale, 1);
  out << "\n}\n";
}

void scrivi_json_piano(std::ostream& out, const model::VistaPiano& piano) {
  out << "{\n \"tipo\": \"piano\",\n \"righe\": [\n";
  for (int r = 0; r < 2 && out; ++r) {
    out << "  [\n";
    auto riga = piano.riga(r);
    while (!riga.finito() && out) {
      // The stream operands are evaluated left to right, so prossimo() has already moved on when
      // finito() chooses between comma and plain newline. Swapping them would put a comma after
      // the last element.
      out << "   " << elemento_in_json(riga.prossimo()).dump() << (riga.finito() ? "\n" : ",\n");
    }
    out << (r == 0 ? "  ],\n" : "  ]\n");
  }
  out << " ]\n}\n";
}

std::vector<Cella> celle_da_json(const json& j) {
  std::vector<Cella> celle;
  // Just the raw members are read; the position in the array gives the cell its place, and "cella"
  // and "nome_tipo" are not looked at.
  for (const auto& oggetto : j.at("celle")) {
    Cella c;
    model::membri_cella(
        [&](const char* membro, auto puntatore) { leggi_membro(oggetto, membro, c.*puntatore); });
    celle.push_back(c);
  }
  return celle;
}

model::TabellaStazioni stazioni_da_json(const json& j) {
  const auto& lista = j.at("record");
  // The table has a fixed size, so the count is settled before lista is indexed in the loop below.
  if (lista.size() != model::numero_record) {
    throw std::invalid_argument(fmt::format("{} record invece di 87", lista.size()));
  }
  model::TabellaStazioni stazioni{};
  for (std::size_t i = 0; i < stazioni.size(); ++i) {
    auto& r = stazioni[i];
    model::membri_numerici_record(
        [&](const char* membro, auto puntatore) { leggi_membro(lista[i], membro, r.*puntatore); });
    // A UTF-8 character that the code page lacks yields no result, and the whole read is given up
    // rather than storing an altered name.
    const auto testo = textio::try_to_cp1252(lista[i].at("nome_stazione").get<std::string>());
    if (!testo) throw std::invalid_argument(fmt::format("record {}: testo fuori dalla code page 1252", i));
    r.nome_stazione = *testo;
  }
  return stazioni;
}

model::PianoDecodificato piano_da_json(const json& j) {
  const auto& righe = j.at("righe");
  if (righe.size() != 2) throw std::invalid_argument("il piano ha due righe");
  model::PianoDecodificato piano;
  // Row 0 of the JSON fills row 0 of the plan and row 1 the other, in array order.
  for (int r = 0; r < 2; ++r) {
    for (const auto& e : righe[static_cast<std::size_t>(r)]) piano.righe[r].push_back(elemento_da_json(e));
  }
  return piano;
}

}  // namespace scenario::tool
