#include "anteprima/server_anteprima.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <string>

namespace scenario::anteprima {
namespace {

// What the server answers to a request made by hand: the status, or -1 when
// it did not answer at all, and the body.
std::pair<int, std::string> chiedi(int porta, const std::string& percorso, const std::string& ospite = "") {
  httplib::Client client("127.0.0.1", porta);
  httplib::Headers intestazioni;
  if (!ospite.empty()) intestazioni.emplace("Host", ospite);
  const auto risposta = client.Get(percorso, intestazioni);
  if (!risposta) return {-1, ""};
  return {risposta->status, risposta->body};
}

// Only the token's address by this machine's own names gets the page and the
// data; everything else gets nothing at all.
TEST(ServerAnteprima, ServesThePageAndTheDataOnlyBehindItsTokenAndToThisHost) {
  ServerAnteprima server(0);
  server.pubblica(1, "<html>pagina</html>", "{\"versione\":1}");
  const std::string radice = "/" + server.gettone() + "/";
  ASSERT_EQ(server.indirizzo(), "http://127.0.0.1:" + std::to_string(server.porta()) + radice);
  EXPECT_EQ(chiedi(server.porta(), radice), (std::pair<int, std::string>{200, "<html>pagina</html>"}));
  EXPECT_EQ(chiedi(server.porta(), radice + "dati"), (std::pair<int, std::string>{200, "{\"versione\":1}"}));
  EXPECT_EQ(chiedi(server.porta(), radice, "localhost:" + std::to_string(server.porta())).first, 200);

  std::string sbagliato = server.gettone();
  sbagliato.back() = sbagliato.back() == '0' ? '1' : '0';
  const std::pair<std::string, std::string> rifiutate[] = {
      {"/", ""},
      {"/dati", ""},
      {"/" + sbagliato + "/", ""},
      {"/" + server.gettone(), ""},
      {radice, "esempio.invalid"},
      {radice, "127.0.0.1:1"},
  };
  for (const auto& [percorso, ospite] : rifiutate) {
    const auto [stato, corpo] = chiedi(server.porta(), percorso, ospite);
    EXPECT_EQ(stato, 404) << percorso << " as " << ospite;
    EXPECT_EQ(corpo, "") << percorso << " as " << ospite;
  }
  EXPECT_EQ(server.gettone().size(), 32u);
  EXPECT_NE(server.gettone(), ServerAnteprima(0).gettone());
}

// The stream of events tells each new compile, the one there is first.
TEST(ServerAnteprima, TheEventsTellEachNewCompile) {
  ServerAnteprima server(0);
  server.pubblica(1, "p1", "d1");
  httplib::Client client("127.0.0.1", server.porta());
  std::string ricevuto;
  bool seconda = false;
  const auto risposta = client.Get("/" + server.gettone() + "/eventi", [&](const char* dati, std::size_t n) {
    ricevuto.append(dati, n);
    if (!seconda && ricevuto.find("data: 1\n\n") != std::string::npos) {
      seconda = true;
      server.pubblica(2, "p2", "d2");
    }
    return ricevuto.find("data: 2\n\n") == std::string::npos;  // then the client hangs up
  });
  EXPECT_EQ(ricevuto, "event: versione\ndata: 1\n\nevent: versione\ndata: 2\n\n");
  EXPECT_EQ(chiedi(server.porta(), "/" + server.gettone() + "/dati").second, "d2");
}

TEST(ServerAnteprima, APortAlreadyHeldIsAnErrorThatNamesIt) {
  ServerAnteprima primo(0);
  try {
    ServerAnteprima secondo(primo.porta());
    FAIL() << "the port was had twice";
  } catch (const ErrorePorta& errore) {
    EXPECT_NE(std::string(errore.what()).find("la porta " + std::to_string(primo.porta())), std::string::npos)
        << errore.what();
  }
}

}  // namespace
}  // namespace scenario::anteprima
