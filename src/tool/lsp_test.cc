// The server on streams, as an editor starts it: frames in, frames out, the
// exit status at the end. A pipe of the tests' own delivers frames in pieces
// and lets the test wait for what comes back.
#include "tool/lsp.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "lsp/lsp_prova.h"
#include "testing/compila_testi.h"
#include "testing/tubo.h"
#include "textio/cp1252.h"
#include "tool/esegui_prova.h"

namespace scenario::tool::lsp {
namespace {

using nlohmann::json;

const std::string percorso_servizio = "/v/Vela_Colle Ombra_40318-.txt";
const std::string uri_linea = "file:///v/Vela_Colle%20Ombra_linea.txt";

std::string cornice(const json& m) { return incornicia(m); }

json richiesta(int id, const std::string& metodo, const json& parametri = json::object()) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", metodo}, {"params", parametri}};
}
json notifica_di(const std::string& metodo, const json& parametri = json::object()) {
  return {{"jsonrpc", "2.0"}, {"method", metodo}, {"params", parametri}};
}

std::string testo_con_errore() {
  const std::string l = testing::testo_linea_predefinito();
  return textio::from_cp1252(l.substr(0, l.find("pendenza,  5000")) + "pendenzza" +
                             l.substr(l.find("pendenza,  5000") + 8));
}

json apertura(int versione = 1) {
  return notifica_di("textDocument/didOpen", {{"textDocument",
                                               {{"uri", uri_linea},
                                                {"languageId", "scenario"},
                                                {"version", versione},
                                                {"text", testo_con_errore()}}}});
}

json hover_di(int id, int riga, int colonna) {
  return richiesta(
      id, "textDocument/hover",
      {{"textDocument", {{"uri", uri_linea}}}, {"position", {{"line", riga}, {"character", colonna}}}});
}

// Every frame in a server's output, checked to be well formed.
std::vector<json> cornici(const std::string& uscita) {
  std::istringstream in(uscita);
  LettoreMessaggi lettore(*in.rdbuf());
  std::vector<json> messaggi;
  for (;;) {
    const Letto l = lettore.leggi();
    if (l.tipo == Letto::Tipo::fine) return messaggi;
    EXPECT_EQ(l.tipo, Letto::Tipo::messaggio) << l.spiegazione;
    messaggi.push_back(l.corpo);
  }
}

struct Esito {
  int stato;
  std::vector<json> messaggi;
};

Esito servi_tutto(const std::string& ingresso) {
  DiscoInMemoria disco;
  disco.file[percorso_servizio] = testing::testo_servizio_predefinito();
  std::istringstream in(ingresso);
  std::ostringstream out;
  const int stato = servi(in, out, disco, {}, true);
  return {stato, cornici(out.str())};
}

// What a sequence of messages is, in short: "r1" a response to id 1, "e1"
// an error answer to it, "e-" an error answer with a null id, "p" a
// publication of diagnostics.
std::vector<std::string> in_breve(const std::vector<json>& messaggi) {
  std::vector<std::string> b;
  for (const auto& m : messaggi) {
    if (m.value("method", "") == "textDocument/publishDiagnostics") {
      b.push_back("p");
    } else if (m.contains("id")) {
      const std::string id = m["id"].is_null() ? "-" : m["id"].dump();
      b.push_back((m.contains("error") ? "e" : "r") + id);
    } else {
      b.push_back(m.value("method", "?"));
    }
  }
  return b;
}

TEST(Servi, AWholeSessionInOneBufferAndItsExitStatus) {
  const std::string inizio = cornice(richiesta(1, "initialize")) + cornice(notifica_di("initialized"));
  const struct {
    const char* nome;
    std::string resto;
    int stato;
    std::vector<std::string> attesi;
  } casi[] = {
      {"shutdown ed exit",
       cornice(apertura()) + cornice(hover_di(2, 38, 1)) + cornice(richiesta(3, "shutdown")) +
           cornice(notifica_di("exit")) + cornice(richiesta(4, "shutdown")),
       0,
       {"r1", "p", "p", "r2", "r3"}},
      {"exit senza shutdown", cornice(notifica_di("exit")), 1, {"r1"}},
      {"l'ingresso finisce senza exit", cornice(richiesta(2, "textDocument/references")), 1, {"r1", "e2"}},
      {"l'ingresso finisce dopo shutdown", cornice(richiesta(2, "shutdown")), 0, {"r1", "r2"}},
      {"cornici rotte in mezzo",
       "Content-Length: x\r\n\r\n{}" + std::string("\r\n") + cornice(richiesta(2, "shutdown")) +
           "Content-Length: 5\r\n\r\n{nope" + cornice(richiesta(3, "shutdown")) +
           cornice(notifica_di("exit")),
       0,
       {"r1", "e-", "r2", "e-", "e3"}},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    const Esito e = servi_tutto(inizio + c.resto);
    EXPECT_EQ(e.stato, c.stato);
    EXPECT_EQ(in_breve(e.messaggi), c.attesi);
  }
}

TEST(Servi, TheHoverAnswerComesAfterTheDiagnosticsOfTheSameText) {
  const Esito e =
      servi_tutto(cornice(richiesta(1, "initialize")) + cornice(apertura(7)) + cornice(hover_di(2, 38, 1)) +
                  cornice(richiesta(3, "shutdown")) + cornice(notifica_di("exit")));
  ASSERT_EQ(in_breve(e.messaggi), (std::vector<std::string>{"r1", "p", "p", "r2", "r3"}));
  const auto& linea = e.messaggi[1]["params"]["uri"] == uri_linea ? e.messaggi[1] : e.messaggi[2];
  EXPECT_EQ(linea["params"]["version"], 7);
  EXPECT_EQ(linea["params"]["diagnostics"][0]["range"]["start"], json({{"line", 38}, {"character", 0}}));
  EXPECT_NE(e.messaggi[3]["result"]["contents"]["value"].get<std::string>().find("campo che nessuna parola"),
            std::string::npos);
}

class SuUnTubo : public ::testing::Test {
 protected:
  void avvia(std::chrono::milliseconds attesa) {
    disco_.file[percorso_servizio] = testing::testo_servizio_predefinito();
    server_ = std::thread(
        [this, attesa] { stato_ = servi(ingresso_.ingresso(), uscita_.uscita(), disco_, {attesa}, true); });
  }
  void TearDown() override {
    ingresso_.chiudi();
    if (server_.joinable()) server_.join();
  }
  // Waits for a message the server wrote that satisfies `cerca`.
  json aspetta(const std::function<bool(const json&)>& cerca) {
    json trovato;
    const bool ok = uscita_.aspetta([&](const std::string& tutto) {
      for (const auto& m : cornici_complete(tutto)) {
        if (cerca(m)) {
          trovato = m;
          return true;
        }
      }
      return false;
    });
    EXPECT_TRUE(ok) << "never came; the server wrote:\n" << uscita_.tutto();
    return trovato;
  }
  std::vector<json> messaggi() { return cornici_complete(uscita_.tutto()); }

  static std::vector<json> cornici_complete(const std::string& byte) {
    std::istringstream in(byte);
    LettoreMessaggi lettore(*in.rdbuf());
    std::vector<json> m;
    for (Letto l = lettore.leggi(); l.tipo == Letto::Tipo::messaggio; l = lettore.leggi())
      m.push_back(l.corpo);
    return m;
  }

  testing::Tubo ingresso_;
  testing::Tubo uscita_;
  DiscoInMemoria disco_;
  std::thread server_;
  int stato_ = -1;
};

TEST_F(SuUnTubo, AFrameInPiecesIsAnsweredOnceWhole) {
  avvia(std::chrono::milliseconds(150));
  const std::string f = cornice(richiesta(1, "initialize"));
  ingresso_.scrivi(f.substr(0, 10));
  ingresso_.scrivi(f.substr(10, 20));
  ingresso_.scrivi(f.substr(30));
  const json r = aspetta([](const json& m) { return m.contains("id") && m["id"] == 1; });
  EXPECT_TRUE(r.contains("result"));
  ingresso_.scrivi(cornice(richiesta(2, "shutdown")) + cornice(notifica_di("exit")));
  ingresso_.chiudi();
  server_.join();
  EXPECT_EQ(stato_, 0);
  EXPECT_EQ(in_breve(messaggi()), (std::vector<std::string>{"r1", "r2"}));
}

TEST_F(SuUnTubo, ABurstOfEditsIsCompiledAtItsLastVersion) {
  avvia(std::chrono::milliseconds(100));
  ingresso_.scrivi(cornice(richiesta(1, "initialize")) + cornice(apertura(1)));
  const auto pubblicata = [](int versione) {
    return [versione](const json& m) {
      return m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri_linea &&
             m["params"].value("version", -1) == versione;
    };
  };
  EXPECT_EQ(aspetta(pubblicata(1))["params"]["diagnostics"].size(), 1u);
  // Line 38 is "pendenzza,  5000,   5": mended at version 4.
  std::string raffica;
  for (int v = 2; v <= 4; ++v) {
    const json cambio = {
        {"range", {{"start", {{"line", 38}, {"character", 7}}}, {"end", {{"line", 38}, {"character", 8}}}}},
        {"text", v == 4 ? "" : "z"}};
    raffica +=
        cornice(notifica_di("textDocument/didChange", {{"textDocument", {{"uri", uri_linea}, {"version", v}}},
                                                       {"contentChanges", {cambio}}}));
  }
  ingresso_.scrivi(raffica);
  EXPECT_EQ(aspetta(pubblicata(4))["params"]["diagnostics"], json::array());
  ingresso_.scrivi(cornice(richiesta(2, "shutdown")) + cornice(notifica_di("exit")));
  ingresso_.chiudi();
  server_.join();
  EXPECT_EQ(stato_, 0);
}

TEST(Lsp, HelpSaysWhatItOffersAndItsExitStatuses) {
  const auto e = testing::scenario({"lsp", "--help"});
  EXPECT_EQ(e.stato, 0);
  for (const char* pezzo :
       {"Language Server Protocol 3.17", "Content-Length", "NOME_linea.txt", "NOME_TRENO-.txt",
        "diagnostiche", "hover", "simboli", "completamento", "--attesa", "--stdio"}) {
    EXPECT_NE(e.out.find(pezzo), std::string::npos) << pezzo << "\n" << e.out;
  }
  EXPECT_EQ(testing::scenario({"lsp", "--attesa", "-1"}).stato, 64);
}

}  // namespace
}  // namespace scenario::tool::lsp
