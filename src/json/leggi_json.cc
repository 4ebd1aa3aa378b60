#include "json/leggi_json.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <type_traits>

#include <fmt/format.h>

#include "json/formato_json.h"
#include "model/limiti_file.h"
#include "textio/cp1252.h"

namespace scenario::tool {
namespace {

using json = nlohmann::ordered_json;

// Inside a cell, a record or the general block values go no deeper than
// this ("oggetto", "ora", "orologio" are the deepest).
constexpr std::size_t profondita_massima = 3;

// At most `massimo` bytes of `t`, cut where a UTF-8 character begins.
std::string accorciato(const std::string& t, std::size_t massimo, bool dalla_fine) {
  if (t.size() <= massimo) return t;
  std::size_t taglio = dalla_fine ? t.size() - massimo + 3 : massimo - 3;
  while (taglio > 0 && taglio < t.size() && (static_cast<unsigned char>(t[taglio]) & 0xC0) == 0x80) {
    taglio += dalla_fine ? 1 : -1;
  }
  return dalla_fine ? "..." + t.substr(taglio) : t.substr(0, taglio) + "...";
}

std::string in_testo(const json& valore) {
  return accorciato(valore.dump(-1, ' ', false, json::error_handler_t::replace), 60, false);
}

// A piece of the text as it stands, its control characters escaped.
std::string leggibile(const std::string& pezzo) {
  const std::string t = json(pezzo).dump(-1, ' ', false, json::error_handler_t::replace);
  return t.substr(1, t.size() - 2);
}

// One step of a JSON path.
struct Passo {
  bool in_array = false;
  std::size_t indice = 0;  // the element being read
  bool iniziato = false;   // an element of this array has begun
  std::string chiave;      // the member being read
};

std::string segmento(const Passo& p) {
  if (p.in_array) return fmt::format("[{}]", p.indice);
  const bool semplice =
      !p.chiave.empty() && p.chiave.find_first_not_of(
                               "abcdefghijklmnopqrstuvwxyz"
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos;
  if (semplice) return fmt::format(".{}", p.chiave);
  return fmt::format("[{}]", json(p.chiave).dump(-1, ' ', false, json::error_handler_t::replace));
}

// A member of a given integer type from a tree: present, an integer, and in
// range.
template <typename T>
T intero(const json& oggetto, const char* nome, const std::string& percorso) {
  const std::string dove = percorso + "." + nome;
  const auto i = oggetto.find(nome);
  if (i == oggetto.end()) throw ErroreJson(dove, "manca");
  if (!i->is_number_integer()) throw ErroreJson(dove, fmt::format("{}: atteso un intero", in_testo(*i)));
  const bool senza_segno = i->is_number_unsigned();
  const auto massimo = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  if ((senza_segno && i->get<std::uint64_t>() > massimo) ||
      (!senza_segno && (i->get<std::int64_t>() < std::numeric_limits<T>::min() ||
                        i->get<std::int64_t>() > std::numeric_limits<T>::max()))) {
    throw ErroreJson(dove, fmt::format("{} non sta in {} (da {} a {})", in_testo(*i),
                                       std::is_signed_v<T> ? fmt::format("{} bit", 8 * sizeof(T)) : "un byte",
                                       std::numeric_limits<T>::min() + 0, std::numeric_limits<T>::max() + 0));
  }
  return static_cast<T>(i->get<std::int64_t>());
}

// The tree the JSON has against the one its raw values make: every member
// there, nothing else, every value the same.
void uguale(const json& letto, const json& atteso, const std::string& percorso) {
  if (atteso.is_object()) {
    if (!letto.is_object()) throw ErroreJson(percorso, fmt::format("{}: atteso un oggetto", in_testo(letto)));
    for (const auto& [chiave, valore] : letto.items()) {
      Passo p;
      p.chiave = chiave;
      if (!atteso.contains(chiave)) throw ErroreJson(percorso + segmento(p), "chiave sconosciuta");
    }
    for (const auto& [chiave, valore] : atteso.items()) {
      Passo p;
      p.chiave = chiave;
      if (!letto.contains(chiave)) throw ErroreJson(percorso + segmento(p), "manca");
      uguale(letto.at(chiave), valore, percorso + segmento(p));
    }
    return;
  }
  // 70 and 70.0 are the same number; a text or null is not a number.
  const bool stesso_tipo = letto.is_number() == atteso.is_number() &&
                           letto.is_string() == atteso.is_string() && letto.is_null() == atteso.is_null();
  if (!stesso_tipo || letto != atteso) {
    throw ErroreJson(percorso,
                     fmt::format("{}, ma i valori grezzi danno {}", in_testo(letto), in_testo(atteso)));
  }
}

class Lettore : public nlohmann::json_sax<json> {
 public:
  explicit Lettore(std::string_view testo) : testo_(testo) {}

  FileDaJson risultato() {
    if (!tipo_) throw ErroreJson("$.tipo", "manca");
    const std::string& tipo = *tipo_;
    const std::set<std::string> attese = tipo == "celle" ? std::set<std::string>{"tipo", "celle"}
                                         : tipo == "stazioni"
                                             ? std::set<std::string>{"tipo", "record", "blocco_generale"}
                                             : std::set<std::string>{"tipo", "metri", "righe"};
    for (const auto& c : chiavi_radice_) {
      if (!attese.count(c))
        throw ErroreJson("$." + c, fmt::format("non fa parte di un file di tipo \"{}\"", tipo));
    }
    for (const auto& c : attese) {
      if (!chiavi_radice_.count(c)) throw ErroreJson("$." + c, "manca");
    }
    if (tipo == "celle") {
      if (f_.celle.empty()) throw ErroreJson("$.celle", "nessuna cella: un file di celle ne ha almeno una");
      f_.tipo = model::TipoFile::celle;
    } else if (tipo == "stazioni") {
      if (record_letti_ != model::numero_record) {
        throw ErroreJson("$.record",
                         fmt::format("{} record, un file delle stazioni ne ha 87", record_letti_));
      }
      uguale(*blocco_, blocco_generale_in_json(f_.stazioni), "$.blocco_generale");
      f_.tipo = model::TipoFile::stazioni;
    } else {
      const auto& r = f_.piano.righe;
      if (righe_lette_ != 2)
        throw ErroreJson("$.righe", fmt::format("{} righe, il piano ne ha 2", righe_lette_));
      if (r[0].size() != r[1].size()) {
        throw ErroreJson("$.righe[1]", fmt::format("{} metri, la riga 0 ne ha {}", r[1].size(), r[0].size()));
      }
      if (r[0].empty()) throw ErroreJson("$.righe[0]", "nessun metro: il piano ne ha almeno uno");
      if (metri_ != r[0].size())
        throw ErroreJson("$.metri", fmt::format("{}, ma le righe hanno {} metri", metri_, r[0].size()));
      f_.tipo = model::TipoFile::piano;
    }
    return std::move(f_);
  }

  bool null() override { return scalare(json(nullptr)); }
  bool boolean(bool v) override { return scalare(json(v)); }
  bool number_integer(number_integer_t v) override { return scalare(json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return scalare(json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return scalare(json(v)); }
  bool string(string_t& v) override { return scalare(json(v)); }
  bool binary(binary_t&) override { throw ErroreJson(percorso(), "valore binario"); }

  bool start_object(std::size_t) override {
    inizia_valore();
    if (!dom_.empty()) return apri_dom(json::object());
    const std::size_t d = percorso_.size();
    if (d == 0) {
      percorso_.push_back({});
      return true;
    }
    if (d == 1 && chiave_radice() == "blocco_generale") return inizia_dom(Albero::blocco);
    if (d == 2 && chiave_lista() == "celle") return inizia_dom(Albero::cella);
    if (d == 2 && chiave_lista() == "record") return inizia_dom(Albero::record);
    throw ErroreJson(percorso(), "un oggetto dove va " + atteso_qui());
  }

  bool key(string_t& chiave) override {
    auto& p = percorso_.back();
    p.chiave = chiave;
    if (!dom_.empty()) {
      if (dom_.back()->contains(chiave)) throw ErroreJson(percorso(), "chiave ripetuta");
      return true;
    }
    if (percorso_.size() == 1) {
      static const std::set<std::string> note = {"tipo",  "celle", "record", "blocco_generale",
                                                 "metri", "righe"};
      if (!note.count(chiave)) throw ErroreJson(percorso(), "chiave sconosciuta");
      if (!chiavi_radice_.insert(chiave).second) throw ErroreJson(percorso(), "chiave ripetuta");
    }
    return true;
  }

  bool end_object() override {
    percorso_.pop_back();
    if (!dom_.empty()) return chiudi_dom();
    return true;
  }

  bool start_array(std::size_t) override {
    inizia_valore();
    if (!dom_.empty()) return apri_dom(json::array());
    const std::size_t d = percorso_.size();
    const bool lista =
        d == 1 && (chiave_radice() == "celle" || chiave_radice() == "record" || chiave_radice() == "righe");
    if (!lista && !(d == 2 && chiave_lista() == "righe")) {
      throw ErroreJson(percorso(), "un array dove va " + atteso_qui());
    }
    if (d == 2) {
      if (percorso_.back().indice >= 2) throw ErroreJson(percorso(), "una terza riga: il piano ne ha 2");
      righe_lette_ = percorso_.back().indice + 1;
    }
    Passo p;
    p.in_array = true;
    percorso_.push_back(p);
    return true;
  }

  bool end_array() override {
    percorso_.pop_back();
    if (!dom_.empty()) return chiudi_dom();
    return true;
  }

  bool parse_error(std::size_t posizione, const std::string& ultimo,
                   const nlohmann::detail::exception&) override {
    // The parser counts from 1 and stands past the token it stopped at.
    const std::size_t byte = std::min(posizione > 0 ? posizione - 1 : 0, testo_.size());
    std::size_t riga = 1, colonna = 1;
    for (std::size_t i = 0; i < byte; ++i) {
      colonna = testo_[i] == '\n' ? 1 : colonna + 1;
      riga += testo_[i] == '\n';
    }
    const std::string vicino = accorciato(ultimo, 30, true);
    throw ErroreJson(
        percorso(),
        ultimo.empty() || byte >= testo_.size()
            ? fmt::format("JSON non valido alla riga {}, colonna {}: il testo finisce a metà", riga, colonna)
            : fmt::format("JSON non valido alla riga {}, colonna {}, dopo «{}»", riga, colonna,
                          leggibile(vicino)));
  }

 private:
  enum class Albero { cella, record, blocco };

  std::string percorso() const {
    std::string p = "$";
    for (std::size_t i = 1; i < percorso_.size(); ++i) p += segmento(percorso_[i - 1]);
    if (!percorso_.empty() &&
        (percorso_.back().in_array ? percorso_.back().iniziato : !percorso_.back().chiave.empty())) {
      p += segmento(percorso_.back());
    }
    return p;
  }
  std::string chiave_radice() const { return percorso_[0].chiave; }
  // The top member a list element is in ("celle" for $.celle[3]).
  std::string chiave_lista() const { return percorso_.size() >= 2 ? percorso_[0].chiave : ""; }
  std::string atteso_qui() const {
    const std::size_t d = percorso_.size();
    if (d == 1) {
      const auto& k = chiave_radice();
      if (k == "tipo") return "\"celle\", \"stazioni\" o \"piano\"";
      if (k == "metri") return "un intero";
      if (k == "blocco_generale") return "un oggetto";
      return "un array";
    }
    if (d == 2 && chiave_lista() == "righe") return "un array di elementi";
    if (d == 3) return "un elemento del piano (null, un intero, un numero o \"0x...\")";
    return "un oggetto";
  }

  // Moves an array's index on as its next element begins.
  void inizia_valore() {
    if (percorso_.empty()) return;
    auto& p = percorso_.back();
    if (!p.in_array) return;
    if (p.iniziato) ++p.indice;
    p.iniziato = true;
  }

  bool scalare(json valore) {
    inizia_valore();
    if (!dom_.empty()) {
      aggiungi(std::move(valore));
      return true;
    }
    const std::size_t d = percorso_.size();
    if (d == 0) throw ErroreJson("$", "atteso un oggetto");
    if (d == 1 && chiave_radice() == "tipo") {
      if (!valore.is_string() || (valore != "celle" && valore != "stazioni" && valore != "piano")) {
        throw ErroreJson(percorso(), in_testo(valore) + ": atteso \"celle\", \"stazioni\" o \"piano\"");
      }
      tipo_ = valore.get<std::string>();
      return true;
    }
    if (d == 1 && chiave_radice() == "metri") {
      if (!valore.is_number_unsigned())
        throw ErroreJson(percorso(), in_testo(valore) + ": atteso un intero positivo");
      metri_ = valore.get<std::uint64_t>();
      // The rows are as long, if the JSON is right: no growing by halves.
      if (metri_ <= model::ultimo_metro_massimo + 1) {
        for (auto& riga : f_.piano.righe) riga.reserve(metri_);
      }
      return true;
    }
    if (d == 3 && chiave_lista() == "righe") return elemento_piano(valore);
    throw ErroreJson(percorso(), in_testo(valore) + " dove va " + atteso_qui());
  }

  bool elemento_piano(const json& j) {
    const std::size_t riga = percorso_[1].indice;
    auto& elementi = f_.piano.righe[riga];
    if (elementi.size() >= model::ultimo_metro_massimo + 1) {
      throw ErroreJson(percorso(), fmt::format("più di {} metri: il piano più lungo ne ha tanti",
                                               model::ultimo_metro_massimo + 1));
    }
    model::ElementoPiano e;
    if (j.is_null()) {
      e = {0, 0};
    } else if (j.is_number_integer()) {
      const bool fuori = j.is_number_unsigned()
                             ? j.get<std::uint64_t>() > 32767
                             : j.get<std::int64_t>() < -32768 || j.get<std::int64_t>() > 32767;
      if (fuori)
        throw ErroreJson(percorso(),
                         in_testo(j) + " non sta in un intero del piano (16 bit, da -32768 a 32767)");
      e = {2, static_cast<double>(j.get<std::int64_t>())};
    } else if (j.is_number_float()) {
      e = {5, j.get<double>()};
    } else if (j.is_string() && esadecimale(j.get<std::string>())) {
      e = {5, std::bit_cast<double>(std::stoull(j.get<std::string>().substr(2), nullptr, 16))};
    } else {
      throw ErroreJson(percorso(),
                       in_testo(j) + ": atteso null, un intero, un numero o \"0x\" e 16 cifre esadecimali");
    }
    elementi.push_back(e);
    return true;
  }

  static bool esadecimale(const std::string& t) {
    return t.size() == 18 && t.rfind("0x", 0) == 0 &&
           t.find_first_not_of("0123456789abcdef", 2) == std::string::npos;
  }

  // A small tree, kept only while it is read and checked.
  bool inizia_dom(Albero albero) {
    albero_ = albero;
    dom_radice_ = json::object();
    dom_.push_back(&dom_radice_);
    percorso_dom_ = percorso();
    percorso_.push_back({});
    return true;
  }
  bool apri_dom(json contenitore) {
    if (dom_.size() >= profondita_massima) throw ErroreJson(percorso(), "troppo annidato");
    json* nuovo = aggiungi(std::move(contenitore));
    dom_.push_back(nuovo);
    Passo p;
    p.in_array = nuovo->is_array();
    percorso_.push_back(p);
    return true;
  }
  json* aggiungi(json valore) {
    json& c = *dom_.back();
    if (c.is_array()) {
      c.push_back(std::move(valore));
      return &c.back();
    }
    return &(c[percorso_.back().chiave] = std::move(valore));
  }
  bool chiudi_dom() {
    dom_.pop_back();
    if (!dom_.empty()) return true;
    switch (albero_) {
      case Albero::cella: cella(percorso_.back().indice); break;
      case Albero::record: record(percorso_.back().indice); break;
      case Albero::blocco: blocco_ = std::move(dom_radice_); break;
    }
    dom_radice_ = nullptr;
    return true;
  }

  void cella(std::size_t i) {
    if (i > model::ultima_cella_massima) {
      throw ErroreJson(percorso_dom_, fmt::format("più di {} celle: il percorso più lungo ne ha tante",
                                                  model::ultima_cella_massima + 1));
    }
    model::Cella c;
    model::membri_cella([&](const char* nome, auto membro) {
      c.*membro = intero<std::remove_reference_t<decltype(c.*membro)>>(dom_radice_, nome, percorso_dom_);
    });
    uguale(dom_radice_, cella_in_json(i, c), percorso_dom_);
    f_.celle.push_back(c);
  }

  void record(std::size_t i) {
    if (i >= model::numero_record) throw ErroreJson(percorso_dom_, "più di 87 record");
    auto& r = f_.stazioni[i];
    model::membri_record([&](const char* nome, auto membro) {
      using T = std::remove_reference_t<decltype(r.*membro)>;
      if constexpr (std::is_same_v<T, std::string>) {
        const std::string dove = percorso_dom_ + "." + nome;
        const auto t = dom_radice_.find(nome);
        if (t == dom_radice_.end()) throw ErroreJson(dove, "manca");
        if (!t->is_string()) throw ErroreJson(dove, in_testo(*t) + ": atteso un testo");
        const auto cp1252 = textio::try_to_cp1252(t->get<std::string>());
        if (!cp1252) throw ErroreJson(dove, "un carattere che la code page 1252 non ha");
        if (cp1252->size() > model::lunghezza_massima_testo) {
          throw ErroreJson(dove, fmt::format("{} caratteri: un testo ne ha al più 65535", cp1252->size()));
        }
        r.*membro = *cp1252;
      } else {
        r.*membro = intero<T>(dom_radice_, nome, percorso_dom_);
      }
    });
    uguale(dom_radice_, record_in_json(i, r), percorso_dom_);
    record_letti_ = i + 1;
  }

  std::string_view testo_;
  std::vector<Passo> percorso_;
  std::vector<json*> dom_;
  json dom_radice_;
  Albero albero_ = Albero::cella;
  std::string percorso_dom_;
  std::set<std::string> chiavi_radice_;
  std::optional<std::string> tipo_;
  std::size_t metri_ = 0;
  std::size_t righe_lette_ = 0;
  std::size_t record_letti_ = 0;
  std::optional<json> blocco_;
  FileDaJson f_;
};

}  // namespace

FileDaJson leggi_json(std::string_view testo) {
  Lettore lettore(testo);
  json::sax_parse(testo.begin(), testo.end(), &lettore);
  return lettore.risultato();
}

void codifica_file(const FileDaJson& f, platform::ByteSink& out) {
  switch (f.tipo) {
    case model::TipoFile::celle: model::codifica_celle(f.celle, out); break;
    case model::TipoFile::stazioni: model::codifica_stazioni(f.stazioni, out); break;
    case model::TipoFile::piano: model::codifica_piano(f.piano, out); break;
  }
}

}  // namespace scenario::tool
