// What a kind of line of a description text is: how its keyword is
// recognised and which fields follow it. Each half of the compile keeps one
// table of these; the compile reads lines with it, and the diagnostics, the
// reference documentation, the editor support and `spiega` describe lines
// from the same table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "model/sorgente.h"
#include "textio/lettore_campi.h"

namespace scenario::model {

// How a field is read.
enum class Formato { byte8, intero16, intero32, testo };

struct DescrizioneCampo {
  const char* nome;         // the member it fills, as the line names it
  Formato formato;          // its width
  const char* unita;        // "m", "km/h", "" ...
  const char* descrizione;  // one line, Italian
};

// The section of a text a keyword is recognised in.
enum class Sezione {
  generale,  // the route text's general section
  oggetti,   // the route text's object part
  servizio,  // anywhere after "[generale]" in the service text
};

// What a line is in an editor's outline of the text.
enum class Simbolo { nessuno, proprieta, numero, evento, testo, funzione, oggetto, classe };

struct TipoRiga {
  const char* nome;  // "segnale", "progressiva chilometrica tre" ...
  Testo testo;       // linea or servizio
  Sezione sezione;
  const char* scritta;               // the keyword as the built-in texts write it
  std::array<const char*, 2> pezzi;  // the keyword field must contain both (the second may be null)
  bool maiuscole;                    // whether letter case counts in the test
  std::span<const DescrizioneCampo> campi;
  const char* descrizione;         // one line, Italian
  bool separati_da_spazi = false;  // its values are written separated by blanks
  // A paragraph, Italian: what the line places and where it is stored.
  // `scenario spiega` and the editor's hover show it.
  const char* spiegazione = nullptr;
  Simbolo simbolo = Simbolo::nessuno;  // every kind names one (a test holds it)
};

// Does `campo` pass the kind's keyword test?
bool riconosce(const TipoRiga& tipo, std::string_view campo);

// Does a field contain `pezzo`, comparing ASCII letters without regard to case?
bool contiene_senza_maiuscole(std::string_view campo, std::string_view pezzo);
inline bool contiene(std::string_view campo, std::string_view pezzo) {
  return campo.find(pezzo) != std::string_view::npos;
}

// A field of a line struct: its member and how it is described.
template <typename Riga, typename T>
struct Campo {
  T Riga::*membro;
  DescrizioneCampo descrizione;
};

template <typename T>
constexpr Formato formato_di() {
  if constexpr (std::is_same_v<T, std::uint8_t>) return Formato::byte8;
  if constexpr (std::is_same_v<T, std::int16_t>) return Formato::intero16;
  if constexpr (std::is_same_v<T, std::int32_t>) return Formato::intero32;
  if constexpr (std::is_same_v<T, std::string>) return Formato::testo;
}

// A field whose width comes from its member's type.
template <typename Riga, typename T>
constexpr Campo<Riga, T> campo(T Riga::*membro, const char* nome, const char* unita,
                               const char* descrizione) {
  return {membro, {nome, formato_di<T>(), unita, descrizione}};
}

// A field stored as read in a member of another table (a station line's
// fields in its record): the member is named beside the field.
template <typename Riga, typename T, typename Tabella>
struct CampoIn : Campo<Riga, T> {
  T Tabella::*destinazione;
};

template <typename Riga, typename T, typename Tabella>
constexpr CampoIn<Riga, T, Tabella> campo_in(T Riga::*membro, T Tabella::*destinazione, const char* nome,
                                             const char* unita, const char* descrizione) {
  return {{membro, {nome, formato_di<T>(), unita, descrizione}}, destinazione};
}

// The index of the field that fills `membro`.
template <typename M, typename... C>
constexpr std::size_t indice_campo(const std::tuple<C...>& campi, M membro) {
  std::size_t indice = sizeof...(C);
  std::size_t i = 0;
  std::apply(
      [&](const auto&... c) {
        (
            [&] {
              if constexpr (std::is_same_v<decltype(c.membro), M>) {
                if (c.membro == membro) indice = i;
              }
              ++i;
            }(),
            ...);
      },
      campi);
  return indice;
}

// The descriptions of a tuple of fields, for a TipoRiga.
template <typename... C>
constexpr std::array<DescrizioneCampo, sizeof...(C)> descrizioni(const std::tuple<C...>& campi) {
  return std::apply(
      [](const auto&... c) { return std::array<DescrizioneCampo, sizeof...(C)>{c.descrizione...}; }, campi);
}

}  // namespace scenario::model
