/*
 * Looks at the raw bytes of one text for signs that it was not saved in code page 1252 with LF or
 * CR LF line ends, and turns each finding into a warning, with edits that repair the text where
 * these can be worked out. UTF-16 is tested first and ends the examination; the UTF-8 and lone CR
 * tests then run one after the other and may both report. A separate entry point reports, as
 * errors, the characters that a conversion made beforehand could not keep.
 */
#include "diagnostics/codifica_testi.h"

#include <algorithm>

#include <fmt/format.h>

#include "textio/cp1252.h"

namespace scenario::tool {
namespace {

using model::Testo;

Diagnostica avviso_a(model::CodiceAvviso codice, Testo testo, std::size_t da, std::size_t a,
                     std::string messaggio) {
  Diagnostica d;
  d.gravita = Gravita::avviso;
  d.avviso = codice;
  d.punto = {testo, {da, a}};
  d.messaggio = std::move(messaggio);
  return d;
}

bool utf16(std::string_view b) {
  if (b.size() >= 2 && ((b[0] == '\xff' && b[1] == '\xfe') || (b[0] == '\xfe' && b[1] == '\xff')))
    return true;
  // Without a byte order mark, a NUL in the first 4096 bytes decides: ASCII letters in UTF-16 each
  // carry one, as in 41 00 for `A`.
  return b.substr(0, 4096).find('\0') != std::string_view::npos;
}

const char* ordine_utf16(std::string_view b) {
  if (b.size() >= 2 && b[0] == '\xfe' && b[1] == '\xff') return "big-endian";
  if (b.size() >= 2 && b[0] == '\xff' && b[1] == '\xfe') return "little-endian";
  // With no mark the first byte settles it: 00 41 is `A` in big-endian, 41 00 in little-endian.
  return b.size() >= 2 && b[0] == '\0' ? "big-endian" : "little-endian";
}

// UTF-8 when every byte above 127 is part of a whole sequence and there is
// at least one; the edits that convert each sequence to its byte, when the
// code page holds every character.
bool sembra_utf8(std::string_view b, std::size_t& primo, std::vector<model::Modifica>& modifiche, Testo testo,
                 bool& convertibile) {
  bool trovato = false;
  convertibile = true;
  for (std::size_t i = 0; i < b.size();) {
    if (static_cast<unsigned char>(b[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::string_view s = textio::sequenza_utf8(b, i);
    const auto convertito = textio::in_cp1252(s);
    if (std::any_of(convertito.sostituiti.begin(), convertito.sostituiti.end(),
                    [](const textio::Sostituito& x) { return x.non_valido; })) {
      // One invalid sequence rules out UTF-8 for the whole text. `primo` and `modifiche` may then
      // be partly filled, so they count only when the result is true.
      return false;
    }
    if (!trovato) primo = i;
    trovato = true;
    if (i == 0 && s == "\xef\xbb\xbf") {
      modifiche.push_back({{testo, {0, 3}}, ""});  // the byte order mark
    } else if (convertito.sostituiti.empty()) {
      // For example `è`, C3 A8 at offset 10, gives the edit {10, 12} with the single byte E8.
      modifiche.push_back({{testo, {i, i + s.size()}}, convertito.byte});
    } else {
      // The scan goes on, because a later invalid sequence can still show that the text is not
      // UTF-8.
      convertibile = false;
    }
    i += s.size();
  }
  return trovato;
}

}  // namespace

void esamina_codifica(Raccolta& raccolta, Testo testo, std::string_view byte) {
  if (utf16(byte)) {
    raccolta.aggiungi(avviso_a(
        model::CodiceAvviso::testo_utf16, testo, 0, 0,
        fmt::format("il testo è scritto in UTF-16 ({}): ogni carattere ha un byte nullo accanto, e la "
                    "compilazione non riconosce nessuna parola; salvalo in code page 1252 (Windows-1252)",
                    ordine_utf16(byte))));
    // The CR test below would take every UTF-16 CR for a lone one, since the byte after it is a
    // NUL and not LF.
    return;
  }
  std::size_t primo = 0;
  std::vector<model::Modifica> modifiche;
  bool convertibile = false;
  if (sembra_utf8(byte, primo, modifiche, testo, convertibile)) {
    const std::string_view s = textio::sequenza_utf8(byte, primo);
    const bool bom = primo == 0 && s == "\xef\xbb\xbf";
    Diagnostica d = avviso_a(
        model::CodiceAvviso::testo_utf8, testo, primo, primo + s.size(),
        bom ? std::string(
                  "il testo comincia con il segno BOM di UTF-8 (EF BB BF), che la compilazione legge come "
                  "tre caratteri del primo campo; --codifica utf-8 legge il testo come UTF-8")
            : fmt::format(
                  "il testo sembra scritto in UTF-8: `{}` è scritto in {} byte, che la code page 1252 "
                  "legge `{}`; --codifica utf-8 legge il testo come UTF-8",
                  std::string(s), s.size(), textio::from_cp1252(s)));
    if (convertibile) d.correzioni.push_back({"converti il testo in code page 1252", std::move(modifiche)});
    raccolta.aggiungi(std::move(d));
  }
  for (std::size_t i = byte.find('\r'); i != std::string_view::npos; i = byte.find('\r', i + 1)) {
    if (i + 1 < byte.size() && byte[i + 1] == '\n') continue;
    Diagnostica d =
        avviso_a(model::CodiceAvviso::fine_riga_cr, testo, i, i + 1,
                 "una riga finisce con un CR da solo: il lettore prende per fine di riga solo LF o CR LF, "
                 "e le righe fino al prossimo LF sono lette come una sola");
    model::Correzione c{"scrivi CR LF alla fine di ogni riga", {}};
    // One warning stands for all lone CRs and its remedy mends them together: in `a\rb\r\nc\r` the
    // CRs at 1 and 6 get an LF inserted at 2 and 7, while the pair at 3 is left alone.
    for (std::size_t k = i; k != std::string_view::npos; k = byte.find('\r', k + 1)) {
      if (k + 1 < byte.size() && byte[k + 1] == '\n') continue;
      c.modifiche.push_back({{testo, {k + 1, k + 1}}, "\n"});
    }
    d.correzioni.push_back(std::move(c));
    raccolta.aggiungi(std::move(d));
    break;
  }
}

bool caratteri_convertiti(Raccolta& raccolta, Testo testo, const textio::TestoConvertito& convertito) {
  for (const auto& s : convertito.sostituiti) {
    Diagnostica d;
    d.gravita = Gravita::errore;
    d.regola = regola_carattere;
    d.punto = {testo, {s.offset, s.offset + s.lunghezza}};
    // The code point is padded to four hex digits, so `ć` is shown as U+0107.
    d.messaggio = s.non_valido ? std::string("un byte che non è UTF-8: il testo non è tutto in UTF-8")
                               : fmt::format(
                                     "U+{:04X} non è nella code page 1252 dei testi: il file compilato non "
                                     "lo può conservare",
                                     s.carattere);
    raccolta.aggiungi(std::move(d));
  }
  return convertito.sostituiti.empty();
}

}  // namespace scenario::tool
