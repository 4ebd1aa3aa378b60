// The mistakes an author makes that the compile takes silently, or that were
// told on the wrong line or without their cause: one table, one edit of the
// built-in texts each, with the diagnostic it must give (text, line, column,
// name or code, the cause in its message) and, where there is one obvious
// remedy, the remedy, which applied must compile to what the author meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "diagnostics/controllo.h"
#include "diagnostics/correzioni.h"
#include "diagnostics/diagnostica.h"
#include "testing/compila_testi.h"

namespace scenario::tool {
namespace {

using model::Testo;

// One row drives both parameterised tests below: `testi_di` makes the edited texts from it,
// `trovata` looks for the diagnostic it names, and the remaining fields say what must hold for the
// remedy. Rows are filled by position, so a new field belongs at the end, with a default, or the
// existing rows shift their values.
struct Classe {
  // Also becomes the test's name, with each character that is not alphanumeric turned into `_`, so
  // two rows must not differ only in spaces or punctuation.
  const char* nome;
  Testo testo;        // the text edited
  // Only the first occurrence is replaced, so the string must be long enough to pick out the line
  // meant.
  const char* cerca;  // nullptr: the whole text
  std::string metti;  // what replaces it
  // Counted from 1 in the text after the edit: a line inserted before `[curve]` takes number 10
  // itself and moves what follows down by one. The same number finds the line again in the
  // remedied text, so a remedy must not move it.
  std::size_t riga;   // 0: the text as a whole
  // Counted from 1, and not compared when `riga` is 0. In the Tarsio station's line the name
  // starts at column 73, so the 74 of the UTF-8 row is the first of the two bytes that replace its
  // second letter.
  std::size_t colonna;
  // Compared whole with what `id_regola` gives, unlike `causa` and `nota`, which need only be
  // contained in the message.
  const char* regola;  // the warning's name or "codice-N"
  const char* causa;   // in the message
  // The line `riga` after the remedy is applied; nullptr when there is no
  // remedy. The remedied texts must compile to the built-in scenario's files
  // unless `inteso` says what the author meant instead (an edit of the same
  // text).
  const char* corretta = nullptr;
  // Set together with `inteso_metti` or not at all: once this one is set the other is turned into
  // a std::string, which cannot be built from a null pointer. The UTF-8 row needs the pair because
  // its author wanted an accented name, which the built-in text does not have.
  const char* inteso_cerca = nullptr;
  const char* inteso_metti = nullptr;
  // A row with a note but no remedy has to spell out three nullptr values first, for `corretta`
  // and the two `inteso` fields.
  const char* nota = nullptr;  // in one of its notes, when the cause is said there
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `Classe`. Without it a failure would print the parameter as raw bytes.
void PrintTo(const Classe& c, std::ostream* os) { *os << c.nome; }

// Replaces the first occurrence only. When `cosa` is absent the text comes back unedited and
// nothing reports it here, so a row whose search string no longer matches the built-in text is
// tested on that text as it stands.
std::string sostituisci(std::string testo, const std::string& cosa, const std::string& con) {
  const auto at = testo.find(cosa);
  if (at == std::string::npos) return testo;
  return testo.replace(at, cosa.size(), con);
}

// Writes the little-endian byte order mark, then each byte followed by a zero: `A` becomes 41 00.
// One byte per character is enough because the first 256 Unicode code points are those of Latin-1;
// UTF-8 input would come out wrong. The braces matter: they make a string of two characters, where
// parentheses would mean a count and a character.
std::string utf16(std::string_view testo) {
  std::string r = "\xff\xfe";
  for (const char c : testo) r += std::string{c, '\0'};
  return r;
}

std::string solo_cr(std::string testo) {
  std::string r;
  for (const char c : testo) {
    if (c != '\n') r += c;
  }
  return r;
}

// These two must stay above `classi`: objects of one file are initialised in the order they are
// defined, and the table's rows call `utf16` and `solo_cr` on them while it is being built.
const std::string linea_predefinita = testing::testo_linea_predefinito();
const std::string servizio_predefinito = testing::testo_servizio_predefinito();

const Classe classi[] = {
    // 1. How the text was saved.
    {"testo in UTF-8", Testo::servizio, ", Tarsio", ", T\xc3\xa0rsio", 23, 74, "testo-utf8",
     "il testo sembra scritto in UTF-8: `\xc3\xa0` è scritto in 2 byte",
     "stazione,   12750, 27,  300,  0, 0, 0,  0,0,0,  0,0,0,   30,  10,10, 0, T\xe0rsio", ", Tarsio",
     ", T\xe0rsio"},
    {"testo in UTF-16", Testo::servizio, nullptr, utf16(servizio_predefinito), 1, 1, "testo-utf16",
     "UTF-16 (little-endian)"},
    {"fini di riga di solo CR", Testo::linea, nullptr, solo_cr(linea_predefinita), 1, 11, "fine-riga-cr",
     "un CR da solo", "[generale]"},
    // 3. Meaning changed without a word.
    {"curva destra con una s", Testo::linea, "curvad2,  500", "curva destra 2,  500", 11, 1, "lato-curva",
     "contiene una s (in `destra`)", "curvad2,  500,  300"},
    {"intestazione con una parola chiave", Testo::linea, "[pendenze]", "[pendenza]", 37, 1,
     "intestazione-letta", "è letto come riga `pendenza`", "[pendenze]"},
    {"intestazione stazione", Testo::servizio, "[stazioni]", "[stazione]", 19, 1, "intestazione-letta",
     "è letto come riga `stazione`", "[stazioni]"},
    {"righe dopo [fine]", Testo::servizio, "[fine]\r\n", "[fine]\r\nsabbia, 100\r\n", 46, 1, "dopo-fine",
     "[fine] non ferma la lettura"},
    {"seconda riga orologio", Testo::servizio, "[aderenze]", "orologio, 10 0 0\r\n[aderenze]", 6, 1,
     "riga-ripetuta", "seconda riga `orologio`"},
    {"seconda lunghezza", Testo::linea, "[curve]", "lunghezza percorso, 20000\r\n[curve]", 10, 1,
     "riga-ripetuta", "seconda riga `lunghezza percorso`"},
    {"fermata sulla cella di un segnale", Testo::servizio, "[stazioni]",
     "segnale,    4700,   1, 3, 1,  0, 0,    1,  3,1,0, 0\r\n[stazioni]", 21, 14, "membro-sovrascritto",
     "il punto di fermata prende la cella 95"},
    {"spazi in fondo al nome", Testo::servizio, ", Tarsio", ", Tarsio  ", 23, 73, "spazi-finali",
     "il nome della stazione finisce con 2 spazi",
     "stazione,   12750, 27,  300,  0, 0, 0,  0,0,0,  0,0,0,   30,  10,10, 0, Tarsio"},
    {"opzione della prima stazione", Testo::servizio, "4,  500,  1, 0, 1", "4,  500,  1, 1, 1", 20, 34,
     "opzione-persa", "opzione_b 1 non è conservata: la prima stazione non la tiene"},
    {"tempo del segnale sotto il minimo", Testo::servizio, "2,  2,1,1, 230", "2,  2,1,1, 30", 37, 51,
     "tempo-segnale", "tempo 30 è sotto il minimo di 101: tempo_segnale conserva 101"},
    {"due stazioni con un nome", Testo::servizio, ", Tarsio", ", Borgo Tavella", 23, 73, "stazione-doppia",
     "una stazione di nome `Borgo Tavella` c'è già, nel record 3"},
    // 4. The timetable.
    {"orario che torna indietro", Testo::servizio, "10,10, 0, Tarsio", "10, 1, 0, Tarsio", 23, 63,
     "orario-indietro",
     "il treno arriva alle 10:00:30, prima di partire dalla stazione precedente lungo la linea (10:07:00)"},
    {"orario che non esiste", Testo::servizio, "10,10, 0, Tarsio", "25,70, 0, Tarsio", 23, 63,
     "orario-impossibile",
     "l'orario 25:70:00 non è un'ora del giorno: orario conserva 94200 s, cioè 26:10:00"},
    {"orologio oltre le 24", Testo::servizio, "orologio,    9 ", "orologio,    25 ", 5, 14,
     "orario-impossibile", "l'orologio 25:54:30 non è un'ora del giorno"},
    // 5. Blamed on the right line.
    {"velocità che non sta nel byte", Testo::servizio, "velocita,    7150,   105",
     "velocita,    7150,   1300", 16, 22, "codice-25", "limite_velocita"},
    {"una seconda lunghezza e gli oggetti oltre", Testo::linea, "[curve]",
     "lunghezza percorso, 20000\r\n[curve]", 32, 11, "codice-15", "il percorso finisce a 20000 m", nullptr,
     nullptr, nullptr, "la lunghezza di 20000 m viene da questa seconda riga `lunghezza percorso`"},
    {"ultima velocità che non sta nel byte", Testo::servizio, "velocita,   24950,   110",
     "velocita,   24950,   1300", 18, 22, "codice-25", "limite_velocita"},
    {"[ generale ] nella linea", Testo::linea, "[generale]", "[ generale ]", 1, 1, "intestazione-generale",
     "non apre la sezione generale", "[generale]"},
    {"il codice 102 dice dove", Testo::linea, "[generale]", "[ generale ]", 0, 0, "codice-102",
     "nessun campo contiene [generale]", nullptr, nullptr, nullptr,
     "questa intestazione non è [generale]: ha spazi fra le parentesi"},
    {"testo della linea in UTF-16", Testo::linea, nullptr, utf16(linea_predefinita), 1, 1, "testo-utf16",
     "UTF-16 (little-endian)"},
    {"parola chiave della linea nel servizio", Testo::servizio, "[codici]", "[codici]\r\npendenza, 0, 5", 45,
     1, "campo-ignorato", "le righe `pendenza` vanno nel testo della linea"},
    {"due stazioni con un nome in maiuscole", Testo::servizio, ", Tarsio", ", BORGO TAVELLA", 23, 73,
     "stazione-doppia", "una stazione di nome `BORGO TAVELLA` c'è già, nel record 3"},
    {"codici di un segnale sopra quelli di una stazione", Testo::servizio, "[codici]",
     "segnale,    4750,   1, 3, 1,  0, 0,    1,  3,1,0, 0\r\n[codici]", 44, 13, "membro-sovrascritto",
     "il segnale scrive il codice di ripetizione", nullptr, nullptr, nullptr,
     "la cella 94 era stata scritta da questa riga"},
    {"[ generale ] con gli spazi", Testo::servizio, "[generale]", "[ generale ]", 1, 1,
     "intestazione-generale", "non apre la sezione generale", "[generale]"},
    // 6. The cause named.
    {"commento con #", Testo::servizio, "[codici]", "# codici", 44, 1, "commento-sbagliato",
     "comincia con `#`, ma nei testi è un commento un campo che contiene \"-\"", "- codici"},
    {"trattino nella parola chiave", Testo::servizio, "percentuale massa frenata",
     "percentuale massa-frenata", 3, 1, "trattino-in-chiave",
     "è un commento, saltato, e non la riga `percentuale massa frenata`",
     "percentuale massa frenata,    120"},
    {"parola chiave del servizio nella linea", Testo::linea, "[montagne]", "[montagne]\r\nvelocita, 0, 30",
     52, 1, "campo-ignorato", "le righe `velocita` vanno nel testo del servizio"},
    {"maiuscole dove contano", Testo::linea, "progressiva chilometrica uno", "Progressiva chilometrica uno",
     3, 1, "campo-ignorato", "in `progressiva chilometrica uno` le maiuscole contano",
     "progressiva chilometrica uno,    0,    0,    0"},
    {"virgola decimale", Testo::linea, "pendenza,  5000,   5", "pendenza,  5000,   5,5", 39, 22,
     "virgola-decimale", "il valore letto è 5 e `5` è un campo in più", "pendenza,  5000,   5"},
    {"valori senza virgole", Testo::servizio, "sabbia,    150", "sabbia    150", 4, 1, "senza-virgole",
     "non ha una virgola dopo la parola chiave", "sabbia, 150"},
    {"punti e virgola per virgole", Testo::servizio, "velocita,    7150,   105", "velocita;    7150;   105",
     16, 1, "senza-virgole", "(il punto e virgola non separa i campi)", "velocita, 7150, 105"},
    {"un orario con i due punti", Testo::servizio, "10,10, 0, Tarsio", "10:10:00, Tarsio", 23, 63,
     "codice-25", "un'ora si scrive in tre numeri (ore, minuti, secondi), senza i due punti"},
    {"un numero con il punto decimale", Testo::linea, "pendenza,  5000,   5", "pendenza,  5000,   5.5", 39,
     20, "codice-25", "i numeri dei testi sono interi, senza punto decimale"},
    {"un numero con l'unità", Testo::servizio, "velocita,    7150,   105", "velocita,    7150,   105km/h", 16,
     22, "codice-25", "l'unità non si scrive"},
    {"una virgola nel nome di una stazione", Testo::servizio, ", Tarsio", ", Tarsio, Alta", 23, 81,
     "campo-ignorato",
     "un testo finisce alla prima virgola, e `nome_stazione` ne conserva solo la parte prima"},
    {"una virgola nel testo di un cartello", Testo::linea, "(CIPPO KM)( 24.929 )", "(CIPPO KM), ( 24.929 )",
     62, 44, "campo-ignorato", "`cartello_indicatore`: un testo finisce alla prima virgola"},
    {"uno spazio indivisibile prima di un numero", Testo::servizio, "velocita,    7150,   105",
     "velocita,    7150,\xa0"
     "105",
     16, 19, "codice-25", "uno spazio indivisibile (U+00A0)"},
    {"testo del servizio vuoto", Testo::servizio, nullptr, "", 1, 1, "codice-25",
     "il testo del servizio è vuoto"},
    {"testo del servizio di righe vuote", Testo::servizio, nullptr, "\r\n\r\n", 0, 0, "testo-vuoto",
     "il testo del servizio è vuoto"},
    {"testo della linea vuoto", Testo::linea, nullptr, "\r\n\r\n", 0, 0, "codice-102", "il testo è vuoto"},
    {"parola chiave scritta male", Testo::servizio, "stazione,   12750", "stazone,   12750", 23, 1,
     "campo-ignorato", "forse `stazione`?",
     "stazione,   12750, 27,  300,  0, 0, 0,  0,0,0,  0,0,0,   30,  10,10, 0, Tarsio"},
    // 7. What a message says is stored is what the files hold.
    {"velocità di un indicatore", Testo::linea, "indicatori_vmax,  7400,  100,  105",
     "indicatori_vmax,  7400,  100,  108", 54, 32, "valore-arrotondato",
     "vbs 108 km/h e vbd 0 km/h vanno insieme in valore_2 a passi di 5 km/h: (108 × 100 + 0) / 5 arrotondato "
     "è "
     "2160, che si legge vbs 105 km/h e vbd 300 km/h"},
};

// Gives the line text first and the service text second, whichever was edited; the callers unpack
// the pair in that order. The text not edited stays the built-in one, so what differs from a
// normal compile comes from the row alone.
std::pair<TestoAutore, TestoAutore> testi_di(const Classe& c) {
  TestoAutore linea{"LINEA", linea_predefinita};
  TestoAutore servizio{"SERVIZIO", servizio_predefinito};
  auto& testo = c.testo == Testo::linea ? linea : servizio;
  // With no search string the replacement is the whole text, which is how the rows for empty texts
  // and other encodings are made.
  testo.contenuto = c.cerca ? sostituisci(*testo.contenuto, c.cerca, c.metti) : c.metti;
  return {linea, servizio};
}

// The diagnostic of that name at that place; of several there, the one
// whose message names the cause.
const Diagnostica* trovata(const Controllo& controllo, const Classe& c) {
  // The fallback when no message at the place names the cause. Returning it instead of null lets
  // the test fail with the message that was actually given.
  const Diagnostica* primo = nullptr;
  for (const auto& d : controllo.raccolta.diagnostiche()) {
    if (id_regola(d) != c.regola || d.punto.testo != c.testo) continue;
    // A diagnostic about the text as a whole carries the start offset of `senza_riga` in place of
    // a real one, so it must not be turned into a line and column.
    const bool senza_luogo = d.punto.campo.inizio == model::senza_riga.inizio;
    bool qui = c.riga == 0 && senza_luogo;
    if (c.riga != 0 && !senza_luogo) {
      const Posizione p = controllo.raccolta.posizione(d.punto.testo, d.punto.campo.inizio);
      qui = p.riga == c.riga && p.colonna == c.colonna;
    }
    if (!qui) continue;
    // The result points at an element of the collection, so the caller keeps `controllo` alive for
    // as long as it uses it.
    if (d.messaggio.find(c.causa) != std::string::npos) return &d;
    if (!primo) primo = &d;
  }
  return primo;
}

// The fixture holds no state; it exists to hand each row to the two tests below.
class ClassiDiSbagli : public ::testing::TestWithParam<Classe> {};

// Checks the diagnostic first and the remedy after. The remedy is judged by its effect: it is
// applied to the edited text, the line is compared, and the result is compiled beside the text the
// author meant.
TEST_P(ClassiDiSbagli, AreToldAtTheirPlaceWithTheirCause) {
  const Classe& c = GetParam();
  const auto [linea, servizio] = testi_di(c);
  OpzioniControllo o;
  o.verifica_correzioni = true;
  const auto controllo = controlla_testi(linea, servizio, o);
  const Diagnostica* d = trovata(*controllo, c);
  // An assertion that ends the test, since the pointer is dereferenced from here on. On failure it
  // prints the diagnostics collected.
  ASSERT_TRUE(d) << in_testo(controllo->raccolta, {});
  // Not implied by the search above, which may have returned a diagnostic of the right name and
  // place with another message.
  EXPECT_NE(d->messaggio.find(c.causa), std::string::npos) << d->messaggio;
  if (c.nota) {
    EXPECT_TRUE(std::any_of(d->note.begin(), d->note.end(), [&](const model::Nota& n) {
      return n.messaggio.find(c.nota) != std::string::npos;
    })) << in_testo(controllo->raccolta, {});
  }
  // No `corretta` means that no remedy may be offered, not that it goes unchecked. The call to
  // `front()` is evaluated only when the expectation fails, and then the list is not empty.
  if (!c.corretta) {
    EXPECT_TRUE(d->correzioni.empty()) << d->correzioni.front().descrizione;
    return;
  }
  // The remedy offered, applied, gives the line meant and compiles to what
  // the author meant.
  ASSERT_EQ(d->correzioni.size(), 1u) << "no remedy held";
  const auto& autore = c.testo == Testo::linea ? linea : servizio;
  const std::string corretto = applica(*autore.contenuto, c.testo, d->correzioni[0].modifiche);
  const auto inizio = [&](std::size_t riga) {
    std::size_t at = 0;
    for (std::size_t r = 1; r < riga; ++r) at = corretto.find('\n', at) + 1;
    return at;
  };
  EXPECT_EQ(riga_di(corretto, inizio(c.riga)), c.corretta);
  const std::string& predefinito = c.testo == Testo::linea ? linea_predefinita : servizio_predefinito;
  // `inteso` edits the built-in text, not the mistaken one, so it describes the wanted result
  // independently of the remedy.
  const std::string inteso =
      c.inteso_cerca ? sostituisci(predefinito, c.inteso_cerca, c.inteso_metti) : predefinito;
  // Each compile needs both texts, so the one the row does not touch is the built-in one on both
  // sides.
  const auto con_correzione = testing::compila(c.testo == Testo::linea ? corretto : linea_predefinita,
                                               c.testo == Testo::servizio ? corretto : servizio_predefinito);
  const auto voluto = testing::compila(c.testo == Testo::linea ? inteso : linea_predefinita,
                                       c.testo == Testo::servizio ? inteso : servizio_predefinito);
  EXPECT_EQ(con_correzione.file_scritti, voluto.file_scritti);
  // The error codes are compared too, since equal files alone would not show that both compiles
  // ended the same way.
  EXPECT_EQ(con_correzione.dati.codice_errore, voluto.dati.codice_errore);
}

// The diagnostics only listen: each mistake compiles to the same bytes
// without them.
TEST_P(ClassiDiSbagli, ChangeNoByte) {
  const Classe& c = GetParam();
  const auto [linea, servizio] = testi_di(c);
  std::map<std::string, std::string> con_raccolta;
  // Runs the check with default options and collects the files it writes in the map, to set
  // against a plain compile of the same edited texts. Rows whose mistake stops the compile are
  // held to this as well.
  controlla_testi(linea, servizio, {}, testing::scrivi_in(con_raccolta));
  const auto senza = testing::compila(*linea.contenuto, *servizio.contenuto);
  EXPECT_EQ(con_raccolta, senza.file_scritti);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// `[ generale ] nella linea` becomes `__generale___nella_linea`.
INSTANTIATE_TEST_SUITE_P(Tabella, ClassiDiSbagli, ::testing::ValuesIn(classi), [](const auto& info) {
  std::string nome;
  for (const char c : std::string(info.param.nome))
    nome += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return nome;
});

}  // namespace
}  // namespace scenario::tool
