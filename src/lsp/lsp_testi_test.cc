/*
 * Checks the text conversion, the place and offset mappings, the URI conversions and the file name
 * rules against literal values. The cases favour edges: characters without a code page byte, mixed
 * line ends, places outside the text, malformed URIs and names that nearly match. The tests share
 * no state, and their loops run under SCOPED_TRACE, so a failure names its entry.
 */
#include "lsp/lsp_testi.h"

#include <gtest/gtest.h>

#include "lsp/lsp_server.h"

namespace scenario::tool::lsp {
namespace {

TEST(InCp1252, OneBytePerUtf16CodeUnit) {
  // "à" and "€" are in the code page; "→" is not; "😀" is two code units.
  const TestoConvertito t = in_cp1252("a\xC3\xA0\xE2\x82\xAC\xE2\x86\x92\xF0\x9F\x98\x80z");
  EXPECT_EQ(t.byte, "a\xE0\x80?\?\?z");
  ASSERT_EQ(t.sostituiti.size(), 2u);
  EXPECT_EQ(t.sostituiti[0].offset, 3u);
  EXPECT_EQ(t.sostituiti[0].lunghezza, 1u);
  EXPECT_EQ(t.sostituiti[0].carattere, 0x2192u);
  // Offsets count converted bytes: a, E0, 80 and the first '?' fill 0 to 3, so the pair starts at
  // 4.
  EXPECT_EQ(t.sostituiti[1].offset, 4u);
  EXPECT_EQ(t.sostituiti[1].lunghezza, 2u);
  EXPECT_EQ(t.sostituiti[1].carattere, 0x1F600u);
  // The five bytes the code page leaves undefined come back as themselves.
  EXPECT_EQ(in_cp1252("\xC2\x81\xC2\x9D").byte, "\x81\x9D");
  EXPECT_TRUE(in_cp1252("\xC2\x81").sostituiti.empty());
}

TEST(IndiceRighe, LinesEndAtLfCrLfAndALoneCr) {
  // A named string, because the index only views it. Its lines start at 0, 4, 7, 9 and 12; the
  // last is empty, since the text ends with a line end.
  const std::string testo = "ab\r\ncd\ne\rf\r\n";
  const IndiceRighe i(testo);
  EXPECT_EQ(i.righe(), 5u);
  EXPECT_EQ(i.riga(0), "ab");
  EXPECT_EQ(i.riga(1), "cd");
  EXPECT_EQ(i.riga(2), "e");
  EXPECT_EQ(i.riga(3), "f");
  EXPECT_EQ(i.riga(4), "");
  // Offset 3 is the LF of the first CR LF and falls back to column 2, the end of "ab"; 99 is
  // clamped to 12, the start of the empty last line.
  const struct {
    std::size_t offset;
    PosizioneLsp p;
  } casi[] = {{0, {0, 0}}, {2, {0, 2}}, {3, {0, 2}},  {4, {1, 0}},  {6, {1, 2}},
              {7, {2, 0}}, {9, {3, 0}}, {10, {3, 1}}, {12, {4, 0}}, {99, {4, 0}}};
  for (const auto& c : casi) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(i.posizione(c.offset), c.p);
  }
  EXPECT_EQ(i.offset({1, 1}), 5u);
  EXPECT_EQ(i.offset({1, 50}), 6u);  // past the line's end: its end
  EXPECT_EQ(i.offset({9, 0}), testo.size());
  EXPECT_EQ(i.offset({-1, -1}), 0u);
}

TEST(OffsetUtf8, CountsUtf16CodeUnitsAlongTheLine) {
  // By bytes: x at 0, CR LF at 1, à at 3, 😀 at 5, y at 9, LF at 10, z at 11.
  const std::string testo = "x\r\n\xC3\xA0\xF0\x9F\x98\x80y\nz";  // "à😀y": à 1 unit, 😀 2 units
  EXPECT_EQ(offset_utf8(testo, {0, 1}), 1u);
  EXPECT_EQ(offset_utf8(testo, {0, 9}), 1u);
  EXPECT_EQ(offset_utf8(testo, {1, 0}), 3u);
  EXPECT_EQ(offset_utf8(testo, {1, 1}), 5u);
  EXPECT_EQ(offset_utf8(testo, {1, 3}), 9u);
  EXPECT_EQ(offset_utf8(testo, {1, 2}), 9u);  // inside the pair: after the character
  EXPECT_EQ(offset_utf8(testo, {1, 4}), 10u);
  EXPECT_EQ(offset_utf8(testo, {2, 1}), 12u);
  EXPECT_EQ(offset_utf8(testo, {7, 0}), testo.size());
}

TEST(Uri, FilePathsBothWays) {
  EXPECT_EQ(percorso_da_uri("file:///tmp/a%20b/Vela_Colle%20Ombra_linea.txt"),
            "/tmp/a b/Vela_Colle Ombra_linea.txt");
  EXPECT_EQ(percorso_da_uri("file://localhost/x/y.txt"), "/x/y.txt");
  EXPECT_EQ(percorso_da_uri("FILE:///x"), "/x");
  EXPECT_EQ(percorso_da_uri("file:///c%3A/dir/a.txt"), "c:/dir/a.txt");
  EXPECT_EQ(percorso_da_uri("file:///C:/dir/a.txt"), "C:/dir/a.txt");
  EXPECT_EQ(percorso_da_uri("file:///x%C3%A0"), "/x\xC3\xA0");
  // Refused in turn: a foreign scheme, a foreign host, a cut escape, a non-hex escape, an encoded
  // zero byte, a path without a leading slash, an empty string and another scheme.
  for (const char* cattivo : {"untitled:Untitled-1", "file://altro/x", "file:///x%2", "file:///x%zz",
                              "file:///x%00y", "file:relativo", "", "http://x/y"}) {
    SCOPED_TRACE(cattivo);
    EXPECT_EQ(percorso_da_uri(cattivo), std::nullopt);
  }
  EXPECT_EQ(uri_da_percorso("/tmp/a b/Vela_Colle Ombra_linea.txt"),
            "file:///tmp/a%20b/Vela_Colle%20Ombra_linea.txt");
  // As SARIF names a text given by a relative path: a relative reference.
  EXPECT_EQ(uri_da_percorso("testi/a b.txt"), "testi/a%20b.txt");
  EXPECT_EQ(uri_da_percorso("C:/Progetti/a b.txt"), "file:///C:/Progetti/a%20b.txt");
  // '#' and '%' matter here: left bare in a URI they would begin a fragment or an escape, and the
  // path would not come back.
  for (const char* percorso : {"/a/b c/d#e%f.txt", "/x\xC3\xA0/y", "/", "C:/a"}) {
    SCOPED_TRACE(percorso);
    EXPECT_EQ(percorso_da_uri(uri_da_percorso(percorso)), percorso);
  }
}

TEST(NomeTesto, WhatAFileNameSaysItIs) {
  // The last underscore divides scenario from suffix, so A_B_7-.txt yields A_B and 7. The suffix
  // is case-sensitive, and an unrecognised name still reports its folder.
  const struct {
    const char* percorso;
    Genere genere;
    const char* cartella;
    const char* scenario;
    const char* treno;
  } casi[] = {
      {"/d/Vela_Colle Ombra_linea.txt", Genere::linea, "/d", "Vela_Colle Ombra", ""},
      {"/d/Vela_Colle Ombra_40318-.txt", Genere::servizio, "/d", "Vela_Colle Ombra", "40318"},
      {"/d/A_B_7-.txt", Genere::servizio, "/d", "A_B", "7"},
      {"/d/_linea.txt", Genere::linea, "/d", "", ""},
      {"/d/X_-.txt", Genere::servizio, "/d", "X", ""},
      {"/d/linea.txt", Genere::sconosciuto, "/d", "", ""},
      {"/d/X_linea.TXT", Genere::sconosciuto, "/d", "", ""},
      {"/d/X-.txt", Genere::sconosciuto, "/d", "", ""},
      {"/d/note.txt", Genere::sconosciuto, "/d", "", ""},
      {"/X_linea.txt", Genere::linea, "/", "X", ""},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.percorso);
    const NomeTesto n = nome_testo(c.percorso);
    EXPECT_EQ(n.genere, c.genere);
    EXPECT_EQ(n.cartella, c.cartella);
    EXPECT_EQ(n.scenario, c.scenario);
    EXPECT_EQ(n.treno, c.treno);
  }
  EXPECT_EQ(unisci_percorso("/", "X_linea.txt"), "/X_linea.txt");
  EXPECT_EQ(unisci_percorso("/d", "X_linea.txt"), "/d/X_linea.txt");
}

}  // namespace
}  // namespace scenario::tool::lsp
