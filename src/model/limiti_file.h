// The largest compiled files a compile can write: those of the longest route
// a route text is accepted with (1,000,000 m). The tool reads no more of a
// file than this, so a file that only claims to be a compiled one cannot make
// it run out of memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "model/file_compilati.h"
#include "model/tabelle.h"

namespace scenario::model {

inline constexpr std::size_t percorso_massimo = 1'000'000;
// Metres 0 to E, E = route length + 7000.
inline constexpr std::size_t ultimo_metro_massimo = percorso_massimo + 7000;
// Cells 0 to N, N = E / 50 rounded (exact here: 20140).
inline constexpr std::size_t ultima_cella_massima = ultimo_metro_massimo / 50;
static_assert(ultimo_metro_massimo % 50 == 0);

// 15 bytes a cell: 302,115 bytes.
inline constexpr std::size_t byte_massimi_celle = byte_per_cella * (ultima_cella_massima + 1);
// Two rows of E + 1 elements, at most a tag and a double (10 bytes) each:
// 20,140,020 bytes.
inline constexpr std::size_t byte_massimo_elemento_piano = 10;
inline constexpr std::size_t byte_massimi_piano =
    2 * (ultimo_metro_massimo + 1) * byte_massimo_elemento_piano;
// 87 records, each with the longest text its 16-bit length allows: 5,704,503
// bytes.
inline constexpr std::size_t byte_massimi_stazioni =
    static_cast<std::size_t>(numero_record) * (byte_record_senza_testo + lunghezza_massima_testo);

enum class TipoFile { celle, stazioni, piano };

// The kind of compiled file a name gives: ".sim" the stations,
// "_linea.dat" the plan, any other ".dat" the cells.
std::optional<TipoFile> tipo_dal_nome(const std::string& percorso);

// The most bytes a file of the kind may have.
std::size_t byte_massimi(TipoFile tipo);

// Why a file of more bytes than that is no file of the kind.
std::string troppo_grande(TipoFile tipo);

}  // namespace scenario::model
